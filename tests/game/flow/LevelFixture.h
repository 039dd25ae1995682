#pragma once
// A level built in code: a catalogue with one level "L1" (loaded, so the
// level manager knows it), the screens, analytics, the player's car with a
// view that counts its switches, a progress module from z = 0 to z = 100,
// and the level's game manager.
#include <string>

#include "engine/core/SceneManager.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ProgressModule.h"
#include "game/ui/UIManager.h"
#include "tests/game/flow/FlowFixture.h"

namespace flow_test {

class CountingView : public Quorvi::GameplayFramework::Core::GameCharacterViewBase {
public:
    int on = 0, off = 0;
    void Toggle(bool state) override { ++(state ? on : off); }
};

class LevelTest : public FlowTest {
protected:
    void BuildLevel(bool withCar = true) {
        AddFile("data/Levels.json", R"({"type": "LevelSequenceData", "fields": {
            "levels": [{"number": 7, "name": "Canyon_L1"}]}})");
        AddFile("scenes/Canyon_L1.json", R"({"objects": []})");
        levels = MakeWith<Quorvi::SDK::Systems::LevelManager>("LevelManager");
        engine::DontDestroyOnLoad(levels->gameObject());
        levels->levels = engine::Assets::Load<Quorvi::SDK::LevelsDistribution::Data::LevelSequenceData>("data/Levels.json");
        levels->LoadCurrent(false);
        Step();

        MakeAnalytics(true, false);
        ui = MakeWith<QuorviLab::UIBuilder::Core::UIManager>("[UI]");
        finish = MakeWith<Quorvi::Scripts::UITrundle::FinishScreen>("Finish");
        lose = MakeWith<Quorvi::Scripts::UITrundle::LoseScreen>("Lose");
        race = MakeWith<Quorvi::Scripts::UITrundle::GameScreen>("Race");
        ui->screens = {finish, lose, race};

        auto* start = Make("Start");
        auto* end = Make("Finish line");
        end->transform()->SetPosition({0, 0, 100});
        auto* progressObject = Make("Progress");
        progressObject->SetActive(false);
        progress = progressObject->AddComponent<Quorvi::Trundle::ProgressModule>();
        progress->start = start;
        progress->finish = end;
        progressObject->SetActive(true);  // wakes: measures the line

        gm = MakeWith<Quorvi::SDK::Systems::GameManager>("GameManager");
        gm->progressModule = progress;
        if (withCar) {
            car = Make("Car");
            view = car->AddComponent<CountingView>();
            auto* character = car->AddComponent<Quorvi::SDK::VizuDide::GameCharacter>();
            character->characterView = view;
            auto* controller = car->AddComponent<Quorvi::SDK::VizuDide::PlayerController>();
            controller->character = character;
            gm->playerController = controller;
        }
        Step();  // first frame: the manager sets up the screens
    }

    void PlaceCar(float z) {
        car->transform()->SetPosition({3, 0, z});
        Step();  // progress is published every frame
    }

    Quorvi::SDK::Systems::LevelManager* levels = nullptr;
    QuorviLab::UIBuilder::Core::UIManager* ui = nullptr;
    Quorvi::Scripts::UITrundle::FinishScreen* finish = nullptr;
    Quorvi::Scripts::UITrundle::LoseScreen* lose = nullptr;
    Quorvi::Scripts::UITrundle::GameScreen* race = nullptr;
    Quorvi::Trundle::ProgressModule* progress = nullptr;
    Quorvi::SDK::Systems::GameManager* gm = nullptr;
    engine::GameObject* car = nullptr;
    CountingView* view = nullptr;
};

}  // namespace flow_test
