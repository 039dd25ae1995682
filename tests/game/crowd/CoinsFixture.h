/*
 * Builds a coin-paying level in code and gives tests short ways to read it. Flags say which pieces
 * to make; they are put together in a fixed order, UI manager and HUD first so that the icon pool
 * has a parent when the pipeline wakes, and pointers come back with null for what was left out. A
 * test then makes dudes carrying coins, has them touch a car from the base fixture, steps frames,
 * and compares the shared coin balance with the icons under the HUD.
 */
#pragma once
// A race level's coin machinery on top of the crowd kit: a game manager
// holding the effect pipeline, a UI manager with the HUD (its canvas and
// counter icon), a race camera, and the HUD's coin counter. Each piece can be
// left out to see what happens without it.
#include "engine/render/Effects.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/crowd/EffectPipeline.h"
#include "game/flow/CameraController.h"
#include "game/flow/GameManager.h"
#include "game/screens/Counter.h"
#include "game/screens/HUD.h"
#include "game/ui/UIManager.h"
#include "tests/game/crowd/CrowdFixture.h"

namespace crowd_test {

using Quorvi::Trundle::ProjectSpecific::EffectPipeline;
using Quorvi::Trundle::ProjectSpecific::GameplayContent::CoinTrigger;
using Quorvi::Trundle::UI::UIElements::Counter;

// The defaults give a full level, so a case names just what it drops. Two flags depend on others:
// counterIcon counts for nothing without hud, and iconTemplate for nothing without pipeline.
struct LevelParts {
    bool gameManager = true;
    bool pipeline = true;
    bool iconTemplate = true;
    bool uiManager = true;
    bool hud = true;
    bool counterIcon = true;
    bool camera = true;
    int poolSize = 4;
    // Queued actions run per frame. A join queues two, the coin and then its text, so at 1 a join
    // needs two frames.
    int effectsPerFrame = 1;
};

// Plain pointers that own nothing: once a test destroys one of these objects, its pointer here
// must not be read again.
struct TestLevel {
    Quorvi::SDK::Systems::GameManager* gm = nullptr;
    QuorviLab::UIBuilder::Core::UIManager* ui = nullptr;
    HUD* hud = nullptr;
    engine::RectTransform* counterIcon = nullptr;
    EffectPipeline* pipeline = nullptr;
    engine::Image* iconTemplate = nullptr;
    engine::Camera* camera = nullptr;
    Counter* counter = nullptr;
    engine::Text* counterLabel = nullptr;
};

class CoinsTest : public CrowdTest {
protected:
    static constexpr engine::Vector2 kScreen{1280, 720};

    TestLevel MakeLevel(const LevelParts& parts = {}) {
        world().Service<engine::UiOverlay>().screenSize = kScreen;
        TestLevel l;
        if (parts.uiManager) l.ui = MakeWith<QuorviLab::UIBuilder::Core::UIManager>("UI");
        if (parts.hud) {
            engine::GameObject* go = Make("HUD");
            go->AddComponent<engine::RectTransform>();
            auto* scaler = go->AddComponent<engine::CanvasScaler>();
            // Equal to kScreen, so canvas units are pixels and the counter icon's centre sits at
            // 1280 - 100 = 1180 across and 720 - 50 = 670 up.
            scaler->referenceResolution = {1280, 720};
            auto* canvas = go->AddComponent<engine::Canvas>();
            l.hud = go->AddComponent<HUD>();
            l.hud->container = canvas;
            l.hud->ShowOnInit = true;
            l.hud->Ignore = true;
            if (parts.counterIcon) {
                // Top-right corner, as a coin counter sits.
                auto* icon = MakeWith<engine::RectTransform>("CounterIcon", go);
                icon->anchorMin = icon->anchorMax = {1, 1};
                icon->pivot = {0.5f, 0.5f};
                icon->anchoredPosition = {-100, -50};
                icon->sizeDelta = {60, 60};
                l.counterIcon = icon;
                l.hud->counterImageTransform = icon;
                // Made along with the icon, so counterIcon = false also leaves counter and
                // counterLabel null.
                auto* label = MakeWith<engine::RectTransform>("CounterLabel", go);
                l.counterLabel = label->gameObject()->AddComponent<engine::Text>();
                l.counter = l.counterLabel->gameObject()->AddComponent<Counter>();
                l.counter->counter = l.counterLabel;
            }
            if (l.ui) l.ui->screens.emplace_back(l.hud);
        }
        if (parts.pipeline) {
            if (parts.iconTemplate) {
                engine::GameObject* t = Make("CoinIconTemplate");
                t->SetActive(false);
                t->AddComponent<engine::RectTransform>()->sizeDelta = {50, 50};
                t->transform()->SetLocalScale({0, 0, 0});  // grows in at the start of a flight
                l.iconTemplate = t->AddComponent<engine::Image>();
            }
            engine::GameObject* p = Make("Effects");
            p->SetActive(false);  // fields first, as a scene file sets them before waking
            l.pipeline = p->AddComponent<EffectPipeline>();
            l.pipeline->coinTemplate = l.iconTemplate;
            l.pipeline->poolSize = parts.poolSize;
            l.pipeline->effectsPerFrame = parts.effectsPerFrame;
            p->SetActive(true);
        }
        if (parts.gameManager) {
            l.gm = MakeWith<Quorvi::SDK::Systems::GameManager>("GameManager");
            if (l.pipeline) l.gm->effectPipeline = l.pipeline;
        }
        if (parts.camera) {
            auto* cams = MakeWith<Quorvi::ProjectSpecific::CameraController>("Cameras");
            l.camera = MakeWith<engine::Camera>("RaceCamera");
            // A dude at {0, 0, 10} is 18 m ahead and 6 m below, about 18.4 degrees down, so a 20
            // degree pitch puts it near the middle of the screen.
            l.camera->transform()->SetPosition({0, 6, -8});
            l.camera->transform()->SetEulerAngles({20, 0, 0});
            cams->mainCamera = l.camera;
        }
        return l;
    }

    // A pusher dude worth `coins`, with a "+N" text above it.
    JointHolder* MakeCoinDude(const std::string& name, int coins = 5, engine::Vector3 at = {0, 0, 10}) {
        JointHolder* d = MakeDude(name, at);
        CoinTrigger* t = d->coinTrigger.Get();
        t->coinPerDude = coins;
        auto* text = MakeWith<engine::TextMesh>("CollectText", d->gameObject());
        text->transform()->SetLocalPosition({0, 2, 0});
        t->collectText = text;
        return d;
    }

    static CoinTrigger* Coin(JointHolder* d) { return d->coinTrigger.Get(); }
    // The balance is static state shared between tests; CrowdTest::SetUp resets it.
    static int Current() { return Quorvi::SDK::Systems::DataDistributor::CurrentCoins().Value(); }

    // The pipeline's lent icons that are still on screen.
    static int ShownIcons(const TestLevel& l) {
        if (!l.hud) return 0;
        int n = 0;
        for (engine::Transform* c : l.hud->transform()->children())
            if (c->gameObject()->GetComponent<engine::Image>() && c->gameObject()->activeSelf()) ++n;
        return n;
    }
};

}  // namespace crowd_test
