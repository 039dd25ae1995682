#pragma once
// Hazard zones in tiny scenes: the crowd fixture's cars (given a physics
// container, so shoves reach their body, and a spawner with dudes already
// attached) and zones as trigger boxes placed on the track.
#include <string>

#include "engine/physics/Collider.h"
#include "engine/services/Haptics.h"
#include "game/crowd/PhysicsContainer.h"
#include "tests/game/crowd/CrowdFixture.h"

namespace hazard_test {

using namespace crowd_test;

struct HazardCar : TestCar {
    PusherSpawner* spawner = nullptr;
};

class HazardTest : public CrowdTest {
protected:
    // A car with `points` push points and `dudes` of them taken by spawned
    // dudes that have reached their points; its dude count matches them.
    HazardCar MakeCrowdedCar(const std::string& name, bool isPlayer, int dudes, engine::Vector3 at = {0, 0, 0},
                             int points = 6) {
        HazardCar c;
        static_cast<TestCar&>(c) = MakeCar(name, isPlayer, points, at);
        auto* container = c.root->AddComponent<PhysicsContainer>();
        container->rb = c.body;
        c.modifiers->physContainer = container;
        c.spawner = MakeSpawner(c, points);
        Step();
        c.spawner->Add(dudes);
        StepSeconds(kFlight + kTurn + 0.05f);
        return c;
    }

    // A zone of type T on a trigger box of `size` metres centred at `at`.
    template <typename T>
    T* MakeZone(const std::string& name, engine::Vector3 at, engine::Vector3 size = {6, 2, 2}) {
        engine::GameObject* g = Make(name);
        g->transform()->SetPosition(at);
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return g->AddComponent<T>();
    }

    static engine::Collider* Volume(engine::Behaviour* zone) { return zone->gameObject()->GetComponent<engine::Collider>(); }

    // Moves a car (and its body) to a place at once; the next step sees it there.
    static void Place(const TestCar& car, engine::Vector3 at) { car.root->transform()->SetPosition(at); }

    static int Medium() { return engine::Haptics::Count(engine::HapticImpact::Medium); }
    static int Heavy() { return engine::Haptics::Count(engine::HapticImpact::Heavy); }

    static engine::Json State(const engine::Component* c) {
        engine::Json out = engine::Json::object();
        c->ExposeState(out);
        return out;
    }
};

}  // namespace hazard_test
