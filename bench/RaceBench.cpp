// A whole race, headless, one frame of 1/60 s per iteration (one fixed step
// each): the player's car and five bots built from the shipped car prefab,
// each pushed by 30 gripping dudes added through the car's own spawner, 300
// dudes on the road (a third roaming the navigation mesh), 10 limp dudes
// whose ragdoll twins tumble, and the player's chase camera following. The
// bots are brainless: full throttle, never steering. `dudes` 960 doubles
// every count (cars, road dudes, limp dudes).
//
// Counters: frame_ms (the whole frame), physics_ms (the fixed step: every
// FixedUpdate, the Bullet step, the reports), active_bodies (dynamic bodies
// awake after the frame), bodies, animated (figures animated), Bullet's
// broadphase pairs and contact manifolds, and how far the player got.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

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
#include "game/crowd/Dudes.h"
#include "game/crowd/PusherSpawner.h"
#include "game/persistence/DataDistributor.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;
constexpr int kPushersPerCar = 30;
constexpr int kKickEvery = 90;  // frames between two throws of one limp dude

struct Race {
    World world;
    std::vector<GameObject*> cars;
    std::vector<std::vector<RigidBody*>> limp;  // each limp dude's twin bodies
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

        const int carCount = 6 * scale;
        for (int i = 0; i < carCount; ++i) {
            GameObject* car = Spawn("prefabs/Car.json", {(i - (carCount - 1) / 2.f) * 5.f, 0.8f, 0});
            if (!car) return why = "prefabs/Car.json does not load", false;
            car->SetName(i == 0 ? "Player" : "Bot" + std::to_string(i));
            cars.push_back(car);
            if (i == 0) continue;
            // A bot: no camera, no player input; a brain that never steers.
            car->GetComponent<Quorvi::Trundle::CharacterData>()->isPlayer = false;
            for (Camera* c : car->GetComponentsInChildren<Camera>()) c->SetEnabled(false);
            car->GetComponent<Quorvi::SDK::VizuDide::PlayerController>()->SetEnabled(false);
            auto* ai = car->AddComponent<Quorvi::GameplayFramework::Core::AiController>();
            ai->input = car->AddComponent<Quorvi::Trundle::CarBrain>();
            ai->character = car->GetComponent<Quorvi::Trundle::CarCharacter>();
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

        world.AddSystem(Stage::FixedStep, [this] { stepStart = Clock::now(); });
        world.AddSystem(Stage::AfterFixedStep, [this] {
            physicsSeconds += std::chrono::duration<double>(Clock::now() - stepStart).count();
            ++steps;
        });
        return true;
    }

    // One frame; each limp dude is thrown up again now and then, so the
    // twins keep tumbling instead of going to sleep on the road.
    void Frame() {
        for (size_t i = 0; i < limp.size(); ++i)
            if ((frame + static_cast<int>(i) * 9) % kKickEvery == 0)
                for (RigidBody* b : limp[i]) b->SetVelocity({0, 5, 1});
        ++frame;
        world.Frame(kFrame);
    }
};

void BM_FullRace(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    RegisterGameTypes();
    Quorvi::SDK::Systems::DataDistributor::ResetForTests();
    const int scale = static_cast<int>(state.range(0) / 480);
    auto race = std::make_unique<Race>();
    std::string why;
    if (!race->Build(scale, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    race->physicsSeconds = 0;
    race->steps = 0;
    double frameSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        race->Frame();
        frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
    }
    state.counters["frame_ms"] = frames ? frameSeconds * 1e3 / frames : 0;
    state.counters["physics_ms"] = race->steps ? race->physicsSeconds * 1e3 / race->steps : 0;
    state.counters["active_bodies"] = Physics::ActiveBodyCount();
    state.counters["bodies"] = Physics::BodyCount();
    int animated = 0;
    for (Animator* a : FindObjectsOfType<Animator>()) animated += a->isActiveAndEnabled();
    state.counters["animated"] = animated;  // figures animated in the latest frame
    btDiscreteDynamicsWorld* dyn = PhysicsWorld::Get().Dynamics();
    state.counters["pairs"] = dyn->getPairCache()->getNumOverlappingPairs();  // broadphase pairs
    state.counters["manifolds"] = dyn->getDispatcher()->getNumManifolds();
    Vector3 player = race->cars[0]->transform()->position();
    state.counters["player_z"] = player.z;  // metres driven: the race really runs
    race.reset();
    Time::Reset();
}
// A fixed 10 s of racing, so both sizes (and every repetition) time the same
// stretch of road: the first 200 m or so, through the road dudes.
BENCHMARK(BM_FullRace)->ArgName("dudes")->Arg(480)->Arg(960)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
