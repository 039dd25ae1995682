#pragma once
// The race the race benchmarks run: the player's car and five bots from the
// shipped prefabs, each with 30 gripping pushers, 300 road dudes (a third
// roaming), 10 tumbling ragdoll twins, the level's racer register, gates,
// the finish far ahead, and coin icons flying to the HUD. `scale` 2 doubles
// every count. RaceBench.cpp describes what each benchmark times.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/Allocations.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Assets.h"
#include "engine/render/RenderComponents.h"
#include "game/Components.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/Characters.h"
#include "game/crowd/BotTeleporter.h"
#include "game/crowd/CoinTrigger.h"
#include "game/crowd/Dudes.h"
#include "game/crowd/EffectPipeline.h"
#include "game/crowd/Finish.h"
#include "game/crowd/GameStateModule.h"
#include "game/crowd/MultiplierGate.h"
#include "game/crowd/PusherSpawner.h"
#include "game/crowd/StupidAiCarBrain.h"
#include "game/flow/GameManager.h"
#include "game/screens/HUD.h"
#include "game/ui/UIManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "game/persistence/DataDistributor.h"


namespace race_bench {

using namespace engine;


using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;
constexpr int kPushersPerCar = 30;
constexpr int kKickEvery = 90;  // frames between two throws of one limp dude
constexpr int kCoinsInFlight = 100;
constexpr float kCoinFlight = 2.f;  // seconds an icon takes to reach the counter

using Quorvi::Trundle::ProjectSpecific::GameplayContent::CoinTrigger;

struct Race {
    World world;
    std::vector<GameObject*> cars;
    std::vector<std::vector<RigidBody*>> limp;  // each limp dude's twin bodies
    std::vector<Quorvi::Trundle::StupidAiCarBrain*> brains;
    std::vector<Quorvi::Trundle::BotTeleporter*> teleporters;
    Quorvi::Trundle::ProjectSpecific::EffectPipeline* pipeline = nullptr;
    std::vector<CoinTrigger*> coins;  // unused ones, taken in order
    size_t nextCoin = 0, firstFlying = 0;
    int coinsWanted = 0;
    double physicsSeconds = 0;
    Clock::time_point stepStart;
    int steps = 0;
    int frame = 0;

    GameObject* Spawn(const char* prefab, const Vector3& at) {
        GameObject* p = Assets::LoadPrefab(prefab);
        if (!p) return nullptr;
        GameObject* g = Instantiate(p);
        g->transform()->SetPosition(at);
        return g;
    }

    bool Build(int scale, std::string& why) {
        Time::fixedDeltaTime = kFrame;
        // The road: 120 m wide, long enough for any run; the dudes' part of it walkable.
        GameObject* road = GameObject::Create("Road");
        road->transform()->SetPosition({0, -0.5f, 1900});
        road->AddComponent<BoxCollider>()->size = {120, 1, 4000};
        GameObject* walk = GameObject::Create("Walkable");
        walk->transform()->SetPosition({0, 0, 330});
        auto* surface = walk->AddComponent<NavMeshSurface>();
        surface->shape = NavMeshSurfaceShape::Plane;
        surface->size = {40, 0, 640};

        if (!BuildLevel(scale, why)) return false;
        const int carCount = 6 * scale;
        for (int i = 0; i < carCount; ++i) {
            const char* prefab = i == 0 ? "prefabs/Car.json" : "prefabs/BotCar.json";
            GameObject* car = Spawn(prefab, {(i - (carCount - 1) / 2.f) * 5.f, 0.8f, 0});
            if (!car) return why = std::string(prefab) + " does not load", false;
            car->SetName(i == 0 ? "Player" : "Bot" + std::to_string(i));
            cars.push_back(car);
            if (i == 0) continue;
            // A bot: its brain decides every frame.
            auto* brain = car->GetComponent<Quorvi::Trundle::StupidAiCarBrain>();
            if (!brain) return why = "prefabs/BotCar.json has no StupidAiCarBrain", false;
            brain->timeDelay = 0;
            brains.push_back(brain);
            teleporters.push_back(car->GetComponent<Quorvi::Trundle::BotTeleporter>());
        }

        Random::InitState(7);
        std::vector<JointHolder*> limpDudes;
        for (int i = 0; i < 300 * scale; ++i) {
            Vector3 at(Random::Range(-18.f, 18.f), 0, Random::Range(20.f, 640.f));
            if (!Spawn(i % 3 == 0 ? "prefabs/RoamingDude.json" : "prefabs/RoadDude.json", at))
                return why = "the road dude prefabs do not load", false;
        }
        for (int i = 0; i < 10 * scale; ++i) {
            GameObject* g = Spawn("prefabs/RoadDude.json", {i % 2 ? 50.f : -50.f, 0, 4.f * i});
            if (!g) return why = "prefabs/RoadDude.json does not load", false;
            limpDudes.push_back(g->GetComponent<JointHolder>());
        }
        world.Frame(kFrame);  // every Start: pools made, twins switched off

        for (GameObject* car : cars) {
            car->GetComponent<Quorvi::Trundle::PusherSpawner>()->Add(kPushersPerCar);
            car->GetComponent<CarModifiers>()->SetIsMoving(true);  // the race is on
        }
        for (JointHolder* d : limpDudes) {
            // As a dude knocked off a car: the animation stops, the twin goes limp.
            if (Animator* a = d->animator.Get()) a->SetEnabled(false);
            Ragdoll* r = d->Puppet();
            if (!r) return why = "the dude prefab has no ragdoll", false;
            r->Activate({0, 3, 0});
            r->Kill();
            limp.push_back(r->twin->GetComponentsInChildren<RigidBody>());
        }
        for (int i = 0; i < 60; ++i) Frame();  // flights done, everyone gripping and running

        int gripping = 0;
        for (JointHolder* d : FindObjectsOfType<JointHolder>()) gripping += d->state() == JointHolder::State::Attached;
        if (gripping != carCount * kPushersPerCar)
            return why = std::to_string(gripping) + " dudes grip the cars, not " + std::to_string(carCount * kPushersPerCar), false;

        coinsWanted = kCoinsInFlight * scale;
        for (int i = 0; i < 8; ++i) Frame();  // the first icons out of the pool, the queue's ring sized
        world.AddSystem(Stage::FixedStep, [this] { stepStart = Clock::now(); });
        world.AddSystem(Stage::AfterFixedStep, [this] {
            physicsSeconds += std::chrono::duration<double>(Clock::now() - stepStart).count();
            ++steps;
        });
        return true;
    }

    // One frame; each limp dude is thrown up again now and then, so the
    // twins keep tumbling instead of going to sleep on the road.
    // The level around the race: its game manager with the racer register
    // and the coin queue, the HUD the coins fly to, gates across the road
    // and the finish far ahead.
    bool BuildLevel(int scale, std::string& why) {
        GameObject* level = GameObject::Create("GameManager");
        auto* manager = level->AddComponent<Quorvi::SDK::Systems::GameManager>();
        manager->gameStateModule = level->AddComponent<Quorvi::Trundle::Core::GameStateModule>();

        GameObject* ui = GameObject::Create("HUD");
        auto* rect = ui->AddComponent<RectTransform>();
        auto* canvas = ui->AddComponent<Canvas>();
        auto* hud = ui->AddComponent<HUD>();
        hud->CG = ui->AddComponent<CanvasGroup>();
        hud->Rect = rect;
        hud->ShowOnInit = true;
        hud->Ignore = true;
        hud->container = canvas;
        GameObject* icon = GameObject::Create("Counter Icon");
        auto* iconRect = icon->AddComponent<RectTransform>();
        icon->transform()->SetParent(ui->transform(), false);
        iconRect->anchorMin = iconRect->anchorMax = {1, 1};
        iconRect->sizeDelta = {96, 96};
        iconRect->anchoredPosition = {-90, -150};
        hud->counterImageTransform = iconRect;
        GameObject* flying = GameObject::Create("Flying Coin");
        flying->AddComponent<RectTransform>()->sizeDelta = {80, 80};
        auto* coinImage = flying->AddComponent<Image>();
        flying->transform()->SetParent(ui->transform(), false);
        flying->SetActive(false);
        GameObject* uiManager = GameObject::Create("[UI]");
        uiManager->AddComponent<QuorviLab::UIBuilder::Core::UIManager>()->screens.emplace_back(hud);

        GameObject* effects = GameObject::Create("Coin Effects");
        pipeline = effects->AddComponent<Quorvi::Trundle::ProjectSpecific::EffectPipeline>();
        pipeline->coinTemplate = coinImage;
        pipeline->poolSize = kCoinsInFlight * scale + 16;
        pipeline->effectsPerFrame = 8;
        manager->effectPipeline = pipeline;

        // The coins: enough triggers for every icon the timed frames start.
        const int needed = kCoinsInFlight * scale * (1 + static_cast<int>(700 * kFrame / kCoinFlight) + 1);
        for (int i = 0; i < needed; ++i) {
            GameObject* g = GameObject::Create("Coin");
            auto* c = g->AddComponent<CoinTrigger>();
            c->coinPerDude = 1;
            c->duration = kCoinFlight;
            c->delay = kCoinFlight * 0.75f;
            c->fade = 0.3f;
            c->scaleDuration = 0.2f;
            coins.push_back(c);
        }

        // Gates across the whole road: +3 and x2 (nothing for a full car), -2, then +5 to refill.
        struct GateSpec {
            float z;
            Quorvi::Trundle::Enums::GateActionType type;
            int value;
        };
        using Quorvi::Trundle::Enums::GateActionType;
        for (const GateSpec& g : {GateSpec{40, GateActionType::Add, 3}, GateSpec{80, GateActionType::Multiply, 2},
                                  GateSpec{120, GateActionType::Remove, 2}, GateSpec{150, GateActionType::Add, 5}}) {
            GameObject* gate = GameObject::Create("Gate");
            gate->transform()->SetPosition({0, 1.5f, g.z});
            auto* box = gate->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = {120, 3, 0.6f};
            GameObject* label = GameObject::Create("Label");
            label->transform()->SetParent(gate->transform(), false);
            auto* gateComponent = gate->AddComponent<Quorvi::Trundle::MultiplierGate>();
            gateComponent->gateText = label->AddComponent<TextMesh>();
            gateComponent->gateType = g.type;
            gateComponent->actionValue = g.value;
            gateComponent->actionChars = {"+", "-", "x"};
        }
        GameObject* finish = GameObject::Create("Finish");
        finish->transform()->SetPosition({0, 3, 1000});
        auto* line = finish->AddComponent<BoxCollider>();
        line->isTrigger = true;
        line->size = {120, 6, 1};
        finish->AddComponent<Quorvi::Trundle::Finish>();
        if (!pipeline || !manager) return why = "the level's managers cannot be made", false;
        return true;
    }

    // Keeps the wanted number of coin icons flying: the flights end in the
    // order they start, so the oldest still flying is the first to check.
    void KeepCoinsFlying() {
        while (firstFlying < nextCoin && !coins[firstFlying]->Flying()) ++firstFlying;
        while (static_cast<int>(nextCoin - firstFlying) < coinsWanted && nextCoin < coins.size())
            coins[nextCoin++]->CollectCoin(Vector3(640, 500, 0));
    }
    int CoinsInFlight() const {
        int n = 0;
        for (size_t i = firstFlying; i < nextCoin; ++i) n += coins[i]->Flying();
        return n;
    }

    // The race's own per-frame work, called as the frame calls it; adds the
    // seconds of each part to `parts` (brains, teleporters, coin queue, tweens).
    void RaceCode(double parts[4]) {
        auto t0 = Clock::now();
        for (auto* b : brains) b->Decide();
        auto t1 = Clock::now();
        for (auto* t : teleporters)
            if (t) t->Update();
        auto t2 = Clock::now();
        KeepCoinsFlying();
        pipeline->Update();
        auto t3 = Clock::now();
        TweenManager::Get().Update();
        auto t4 = Clock::now();
        parts[0] += std::chrono::duration<double>(t1 - t0).count();
        parts[1] += std::chrono::duration<double>(t2 - t1).count();
        parts[2] += std::chrono::duration<double>(t3 - t2).count();
        parts[3] += std::chrono::duration<double>(t4 - t3).count();
    }

    void Frame() {
        if (coinsWanted) KeepCoinsFlying();
        for (size_t i = 0; i < limp.size(); ++i)
            if ((frame + static_cast<int>(i) * 9) % kKickEvery == 0)
                for (RigidBody* b : limp[i]) b->SetVelocity({0, 5, 1});
        ++frame;
        world.Frame(kFrame);
    }
};

// Runs one race frame per benchmark iteration and writes the counters every
// race benchmark shows: frame_ms (the whole frame), physics_ms (the fixed
// step: every FixedUpdate, the Bullet step, the reports) and
// allocs_per_frame (heap allocations).
inline void TimeFrames(Race& race, benchmark::State& state) {
    race.physicsSeconds = 0;
    race.steps = 0;
    double frameSeconds = 0;
    int frames = 0;
    const long long allocationsBefore = AllocationCount();
    for (auto _ : state) {
        auto t0 = Clock::now();
        race.Frame();
        frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(AllocationCount() - allocationsBefore) / frames : 0;
    state.counters["frame_ms"] = frames ? frameSeconds * 1e3 / frames : 0;
    state.counters["physics_ms"] = race.steps ? race.physicsSeconds * 1e3 / race.steps : 0;
}

}  // namespace race_bench
