#pragma once
// A level's screens for screen tests: a level manager with a three-level
// catalogue ("L1" number 7, "L2", "L3"; L1 loaded), a canvas with the UI
// manager, screens stretched over the canvas, buttons tapped through the
// UI's pointer routing, and, when a test asks, the game manager with a
// player's car whose view counts how often the race is held and released.
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/services/AnalyticsSink.h"
#include "game/crowd/Characters.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/persistence/DataDistributor.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/WidgetFixture.h"

namespace screens_test {

using QuorviLab::UIBuilder::AddOns::ButtonView;
using QuorviLab::UIBuilder::Core::UIManager;
using Quorvi::SDK::Systems::DataDistributor;
using Quorvi::SDK::Systems::GameManager;
using Quorvi::SDK::Systems::LevelManager;

class CountingView : public Quorvi::GameplayFramework::Core::GameCharacterViewBase {
public:
    int on = 0, off = 0;
    void Toggle(bool state) override { ++(state ? on : off); }
};

class ScreensTest : public widget_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        engine::AnalyticsSink::UseInMemory();
        DataDistributor::ResetForTests();
        levels = nullptr;
        ui = nullptr;
        gm = nullptr;
        view = nullptr;
    }
    // A new world and store within one test (for a table of cases).
    void SetUpFresh() {
        TearDown();
        SetUp();
    }
    void TearDown() override {
        WidgetTest::TearDown();
        engine::AnalyticsSink::UseInMemory();
    }

    // Loads L1 through a level manager that outlives scene loads; the
    // canvas and UI manager are made anew in the level's scene.
    LevelManager* MakeLevels() {
        AddFile("data/Levels.json", R"({"type": "LevelSequenceData", "fields": {
            "levels": [{"number": 7, "name": "L1"}, {"number": 8, "name": "L2"}, {"number": 9, "name": "L3"}]}})");
        for (const char* s : {"L1", "L2", "L3"})
            AddFile(std::string("scenes/") + s + ".json", R"({"objects": []})");
        levels = MakeWith<LevelManager>("LevelManager");
        engine::DontDestroyOnLoad(levels->gameObject());
        levels->levels = engine::Assets::Load<Quorvi::SDK::LevelsDistribution::Data::LevelSequenceData>(
            "data/Levels.json");
        levels->LoadCurrent(false);
        Step();
        canvas = MakeCanvas();
        MakeUI();
        return levels;
    }

    UIManager* MakeUI() {
        if (!ui) ui = MakeWith<UIManager>("[UI]");
        return ui;
    }

    // A screen over the whole canvas (it takes no taps itself), registered.
    template <typename S>
    S* MakeScreen(const std::string& name) {
        MakeUI();
        auto* rt = MakeRect(name, canvas->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* s = rt->gameObject()->AddComponent<S>();
        s->CG = rt->gameObject()->AddComponent<engine::CanvasGroup>();
        s->Rect = rt;
        ui->screens.push_back(s);
        return s;
    }

    // A 200 x 100 button `pos` from the parent's centre; At(pos) taps it.
    template <typename B = ButtonView>
    B* MakeButton(const std::string& name, engine::GameObject* parent, engine::Vector2 pos) {
        engine::Image* image = MakeImage(name, parent, pos, {200, 100});
        auto* b = image->gameObject()->AddComponent<B>();
        b->CG = image->gameObject()->AddComponent<engine::CanvasGroup>();
        b->Rect = image->gameObject()->GetComponent<engine::RectTransform>();
        return b;
    }
    engine::Vector2 At(engine::Vector2 pos) const { return {540 + pos.x, 960 - pos.y}; }

    engine::Text* MakeText(const std::string& name, engine::GameObject* parent) {
        auto* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
        return rt->gameObject()->AddComponent<engine::Text>();
    }

    // The loading screen, whose show takes 0.5 s before the level is replaced.
    Quorvi::Trundle::UI::Screens::LoadingScreen* MakeLoading() {
        auto* loading = MakeScreen<Quorvi::Trundle::UI::Screens::LoadingScreen>("Loading");
        loading->InAnimation = MakeFade(1, 0.5f);
        return loading;
    }

    // The level's game manager and the player's car.
    GameManager* MakeGameManager() {
        auto* car = Make("Car");
        view = car->AddComponent<CountingView>();
        auto* character = car->AddComponent<Quorvi::SDK::VizuDide::GameCharacter>();
        character->characterView = view;
        auto* controller = car->AddComponent<Quorvi::SDK::VizuDide::PlayerController>();
        controller->character = character;
        gm = MakeWith<GameManager>("GameManager");
        gm->playerController = controller;
        return gm;
    }

    static std::string StoredLevel() { return DataDistributor::CurrentLevel().Value(); }

    LevelManager* levels = nullptr;
    UIManager* ui = nullptr;
    GameManager* gm = nullptr;
    CountingView* view = nullptr;
};

}  // namespace screens_test
