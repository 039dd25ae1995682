#pragma once
// A car with push points and the shipped pusher dude, built in code: the
// car is a free-floating body (no gravity) carrying a connector, a point
// manager, a pusher container and `points` push points in a row, each with
// two hand joints on the car's body and three flight markers.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Assets.h"
#include "engine/render/RenderComponents.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/CoinTrigger.h"
#include "game/crowd/Dudes.h"
#include "game/crowd/Movement.h"
#include "game/crowd/PusherPoint.h"
#include "game/crowd/PusherSpawner.h"
#include "game/persistence/DataDistributor.h"
#include "tests/support/Harness.h"

namespace crowd_test {

using Quorvi::Trundle::PusherPoint;
using Quorvi::Trundle::PusherPointManager;
using Quorvi::Trundle::PusherSpawner;
using Quorvi::Trundle::Enums::ObstacleType;

struct TestCar {
    engine::GameObject* root = nullptr;
    engine::RigidBody* body = nullptr;
    engine::BoxCollider* collider = nullptr;
    CarModifiers* modifiers = nullptr;
    Quorvi::Trundle::CharacterData* data = nullptr;
    MobsConnector* connector = nullptr;
    PusherPointManager* manager = nullptr;
    engine::Transform* container = nullptr;
    std::vector<PusherPoint*> points;
};

class CrowdTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Quorvi::SDK::Systems::DataDistributor::ResetForTests();
    }

    // Seconds of a whole join: the flight, then the turn.
    static constexpr float kFlight = 0.2f;
    static constexpr float kTurn = 0.1f;

    TestCar MakeCar(const std::string& name, bool isPlayer, int pointCount, engine::Vector3 at = {0, 0, 0}) {
        TestCar c;
        c.root = Make(name);
        c.root->transform()->SetPosition(at);
        c.body = c.root->AddComponent<engine::RigidBody>();
        c.body->useGravity = false;
        c.body->mass = 1000;
        c.collider = c.root->AddComponent<engine::BoxCollider>();
        c.collider->size = {2, 1, 4};
        c.data = c.root->AddComponent<Quorvi::Trundle::CharacterData>();
        c.data->isPlayer = isPlayer;
        c.modifiers = c.root->AddComponent<CarModifiers>();
        c.modifiers->charData = c.data;
        c.modifiers->maxDudesCount = 100;
        c.modifiers->dudesCount = 0;
        c.data->car = c.modifiers;
        c.container = Make("Pushers", c.root)->transform();
        c.container->SetLocalPosition({0, 0, -2.5f});
        c.manager = c.root->AddComponent<PusherPointManager>();
        for (int i = 0; i < pointCount; ++i) {
            float x = (i - (pointCount - 1) / 2.f) * 0.6f;
            engine::GameObject* p = Make("Point" + std::to_string(i), c.container->gameObject());
            p->transform()->SetLocalPosition({x, 0, 0});
            auto* point = p->AddComponent<PusherPoint>();
            point->pusherContainer = c.container;
            for (float side : {-1.f, 1.f}) {
                auto* j = c.root->AddComponent<engine::ConfigurableJoint>();
                j->anchor = engine::Vector3(x + side * 0.2f, 0.8f, -2.2f);  // car-local grip
                point->joints.emplace_back(j);
            }
            // Flight markers: the point, then the two Bezier controls.
            engine::Vector3 local[3] = {{x, 0, 0}, {x, 0, -3}, {x, 0, -1}};
            for (int m = 0; m < 3; ++m) {
                auto* marker = MakeWith<engine::MeshRenderer>("Marker", p);
                marker->transform()->SetPosition(c.container->TransformPoint(local[m]));
                point->animationPoints.emplace_back(marker);
            }
            point->Awake();  // sizes its scratch array for the markers just added
            c.manager->points.emplace_back(point);
            c.points.push_back(point);
        }
        c.connector = c.root->AddComponent<MobsConnector>();
        c.connector->modifiers = c.modifiers;
        c.connector->pusherPoints = c.manager;
        c.connector->pusherContainer = c.container;
        c.connector->connectDuration = kFlight;
        c.connector->dudeRotateDuradion = kTurn;
        c.connector->carColor = Quorvi::Trundle::Enums::MaterialColorType::Red;
        return c;
    }

    // The shipped pusher dude, standing at `at`.
    JointHolder* MakeDude(const std::string& name, engine::Vector3 at = {0, 0, 10}) {
        engine::GameObject* prefab = engine::Assets::LoadPrefab("prefabs/Pusher.json");
        EXPECT_NE(prefab, nullptr);
        engine::GameObject* g = engine::Instantiate(prefab);
        g->SetName(name);
        g->transform()->SetPosition(at);
        return g->GetComponent<JointHolder>();
    }

    // A dude joins as a car's touch makes it join.
    static void Touch(JointHolder* dude, const TestCar& car) { dude->OnTriggerEnter(car.collider); }

    // A dude that has flown to its point and turned.
    JointHolder* Attached(const std::string& name, const TestCar& car) {
        JointHolder* d = MakeDude(name);
        Step();
        Touch(d, car);
        StepSeconds(kFlight + kTurn + 0.05f);
        return d;
    }

    static engine::GameObject* Twin(JointHolder* d) { return d->Puppet()->twin.Get(); }

    // The car's pusher spawner: the shipped pusher prefab, a pool of
    // `poolSize`, dudes spawned 6 m behind the car.
    PusherSpawner* MakeSpawner(const TestCar& car, int poolSize = 3) {
        auto* s = car.root->AddComponent<PusherSpawner>();
        s->pusherTemplate = engine::Assets::LoadPrefab("prefabs/Pusher.json")->GetComponent<JointHolder>();
        s->connector = car.connector;
        s->points = car.manager;
        s->poolContainer = Make("Pool")->transform();
        s->poolSize = poolSize;
        s->spawnPoint = Make("Spawn")->transform();
        s->spawnPoint->SetPosition({0, 0, -6});
        return s;
    }
};

}  // namespace crowd_test
