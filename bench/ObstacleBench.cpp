// The race of RaceBench.cpp with a track full of obstacles, built from the
// shipped obstacle prefabs: 200 moving hazards beside the road (hammers on
// both kinds of swing, presses, pistons, spinners, patrolling walls,
// grinders, bouncers), all moving every frame, and 40 hazard zones. Ten of
// the zones hold racing cars all the time: a strip of sand along each car's
// path (it slows the car every physics step) and lava under four of them
// (a dude sinks every 3 s); the other thirty (kickers, boost pads, washing
// stations, brick walls) wait off the cars' paths.
//
// BM_ObstacleRace times the whole frame, physics included, at 480 dudes
// with these obstacles (frame_ms, physics_ms as in BM_FullRace).
//
// BM_ObstacleCode times the obstacles' own per-frame work on the same race,
// called as the frame calls it: every obstacle behaviour's physics step,
// per-frame and after-frame steps, each zone's stay report for every car
// inside it, and the tweens that swing the hammers and presses (the coins
// are grounded for this one, so the tweens advanced are the obstacles').
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/Allocations.h"
#include "bench/RaceFixture.h"
#include "game/obstacles/Lava.h"
#include "game/obstacles/MoveUpDown.h"
#include "game/obstacles/SandBarrier.h"

using namespace engine;
using namespace race_bench;

namespace {

constexpr int kMovingHazards = 200;
constexpr int kZones = 40;

struct ObstacleTrack {
    std::vector<GameObject*> roots;            // every obstacle's root object
    std::vector<Behaviour*> code;              // the obstacles' behaviours, physics and drawing aside
    std::vector<std::pair<Behaviour*, Collider*>> stays;  // a zone's behaviour and a car's collider inside it
    int zones = 0, moving = 0;

    GameObject* Place(Race& race, const std::string& kind, const Vector3& at, float yaw = 0) {
        GameObject* g = race.Spawn(("prefabs/obstacles/" + kind + ".json").c_str(), at);
        if (!g) return nullptr;
        g->transform()->SetRotation(math::Euler(0, yaw, 0));
        roots.push_back(g);
        return g;
    }

    bool Build(Race& race, std::string& why) {
        // Moving hazards in two rows beyond the road's driven part, every 6 m.
        const char* movers[] = {"Hammer", "HammerTwoSides", "Press", "Piston", "Spinner", "PatrolWall", "Grinder",
                                "Bouncer"};
        for (int i = 0; i < kMovingHazards; ++i) {
            const std::string kind = movers[i % 8];
            const float x = (i % 2 ? 1.f : -1.f) * (32.f + 12.f * ((i / 2) % 2));
            GameObject* g = Place(race, kind, {x, 0, 6.f * (i / 4)});
            if (!g) return why = "prefabs/obstacles/" + kind + ".json does not load", false;
            if (auto* piston = g->GetComponent<Quorvi::Tumbleway::Utility::MoveUpDown>()) piston->Play();
            ++moving;
        }
        // Zones with cars in them: sand along every car's path, lava under four.
        for (size_t c = 0; c < race.cars.size(); ++c) {
            const float x = race.cars[c]->transform()->position().x;
            if (!Strip(race, "Sand", x, why)) return false;
            if (c < 4 && !Strip(race, "Lava", x, why)) return false;
        }
        // The rest wait off the cars' paths.
        const char* idle[] = {"Kicker", "Boost", "Washing", "BrickWall"};
        for (int i = 0; zones < kZones; ++i) {
            const std::string kind = idle[i % 4];
            if (!Place(race, kind, {(i % 2 ? 1.f : -1.f) * 52.f, 0, 20.f * i}))
                return why = "prefabs/obstacles/" + kind + ".json does not load", false;
            ++zones;
        }
        for (GameObject* root : roots)
            for (Behaviour* b : root->GetComponentsInChildren<Behaviour>(true))
                if (!dynamic_cast<Collider*>(b) && !dynamic_cast<RigidBody*>(b) && !dynamic_cast<MeshRenderer*>(b))
                    code.push_back(b);
        return true;
    }

    // A zone stretched 400 m along the road, 4 m wide, centred on a car's path.
    bool Strip(Race& race, const std::string& kind, float x, std::string& why) {
        GameObject* g = Place(race, kind, {x, 0, 200});
        if (!g) return why = "prefabs/obstacles/" + kind + ".json does not load", false;
        auto* box = g->GetComponent<BoxCollider>();
        if (!box) return why = kind + " has no trigger box", false;
        box->size = {4, 2, 400};
        box->SetDirty();
        Behaviour* zone = g->GetComponent<Quorvi::Trundle::Obstacles::SandBarrier>();
        if (auto* lava = g->GetComponent<Quorvi::Trundle::Obstacles::Lava>()) {
            lava->timeBeforeDeath = 3;
            zone = lava;
        }
        if (!zone) return why = kind + " has no zone component", false;
        for (GameObject* car : race.cars)
            if (std::abs(car->transform()->position().x - x) < 1.f)
                stays.emplace_back(zone, car->GetComponent<BoxCollider>());
        ++zones;
        return true;
    }

    void Code() {
        for (Behaviour* b : code)
            if (b->isActiveAndEnabled()) b->FixedUpdate();
        for (auto& [zone, car] : stays) zone->OnTriggerStay(car);
        for (Behaviour* b : code)
            if (b->isActiveAndEnabled()) b->Update();
        for (Behaviour* b : code)
            if (b->isActiveAndEnabled()) b->LateUpdate();
        TweenManager::Get().Update();
    }
};

std::unique_ptr<Race> BuildRace(ObstacleTrack& track, benchmark::State& state) {
    Log::SetStderrEnabled(false);
    RegisterGameTypes();
    Quorvi::SDK::Systems::DataDistributor::ResetForTests();
    auto race = std::make_unique<Race>();
    std::string why;
    if (!race->Build(1, why) || !track.Build(*race, why)) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    for (int i = 0; i < 30; ++i) race->Frame();  // every obstacle started and moving
    return race;
}

void BM_ObstacleRace(benchmark::State& state) {
    ObstacleTrack track;
    auto race = BuildRace(track, state);
    if (!race) return;
    TimeFrames(*race, state);
    state.counters["moving_hazards"] = track.moving;
    state.counters["zones"] = track.zones;
    state.counters["cars_in_zones"] = static_cast<double>(track.stays.size());
    state.counters["bodies"] = Physics::BodyCount();
    state.counters["active_bodies"] = Physics::ActiveBodyCount();
    state.counters["player_z"] = race->cars[0]->transform()->position().z;
    race.reset();
    Time::Reset();
}
BENCHMARK(BM_ObstacleRace)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_ObstacleCode(benchmark::State& state) {
    ObstacleTrack track;
    auto race = BuildRace(track, state);
    if (!race) return;
    race->coinsWanted = 0;
    for (int i = 0; i < 150; ++i) race->Frame();  // the coins already flying have landed
    const long long allocationsBefore = AllocationCount();
    int calls = 0;
    for (auto _ : state) {
        track.Code();
        ++calls;
    }
    state.counters["allocs_per_call"] = calls ? double(AllocationCount() - allocationsBefore) / calls : 0;
    state.counters["behaviours"] = static_cast<double>(track.code.size());
    state.counters["stay_reports"] = static_cast<double>(track.stays.size());
    race.reset();
    Time::Reset();
}
BENCHMARK(BM_ObstacleCode)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
