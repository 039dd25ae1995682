#pragma once
// Bot racers in a bare world: the game manager holding the racer register,
// the player's car (a crowd-test car that registers on its first frame), and
// bots assembled from the parts a test needs — a "head" (tracker and brain
// on one object, facing +z) or a whole car with a pusher spawner and a
// teleporter.
#include <string>

#include "engine/physics/Collider.h"
#include "game/crowd/BotTeleporter.h"
#include "game/crowd/GameStateModule.h"
#include "game/crowd/Obstacle.h"
#include "game/crowd/PlayerTracker.h"
#include "game/crowd/StupidAiCarBrain.h"
#include "game/flow/GameManager.h"
#include "tests/game/crowd/CrowdFixture.h"

namespace bots_test {

using crowd_test::PusherPoint;
using crowd_test::TestCar;
using Quorvi::Trundle::BotTeleporter;
using Quorvi::Trundle::Obstacle;
using Quorvi::Trundle::PlayerTracker;
using Quorvi::Trundle::RelativePosition;
using Quorvi::Trundle::StupidAiCarBrain;
using Quorvi::Trundle::Core::GameStateModule;

struct Head {
    engine::GameObject* root = nullptr;
    PlayerTracker* tracker = nullptr;
    StupidAiCarBrain* brain = nullptr;
};

struct BotCar {
    TestCar car;
    PlayerTracker* tracker = nullptr;
    Quorvi::Trundle::PusherSpawner* spawner = nullptr;
    BotTeleporter* teleporter = nullptr;
};

class BotsTest : public crowd_test::CrowdTest {
protected:
    // The game manager and its racer register, before any car starts.
    void MakeRegister() {
        gm = MakeWith<Quorvi::SDK::Systems::GameManager>("GameManager");
        racers = MakeWith<GameStateModule>("Racers");
        gm->gameStateModule = racers;
    }

    // The player's car, registered on the next frame.
    TestCar MakePlayer(engine::Vector3 at, int dudes = 0) {
        TestCar c = MakeCar("Player", true, 0, at);
        c.modifiers->SetDudesCount(dudes);
        return c;
    }

    // A tracker and a brain that decides only when a test asks it to.
    Head MakeHead(const std::string& name, engine::Vector3 at, bool withTracker = true) {
        Head h;
        h.root = Make(name);
        h.root->transform()->SetPosition(at);
        if (withTracker) h.tracker = h.root->AddComponent<PlayerTracker>();
        h.brain = h.root->AddComponent<StupidAiCarBrain>();
        h.brain->playerTrackerComponent = h.tracker;
        h.brain->timeDelay = 1000;
        return h;
    }

    // A whole bot car with `points` push points, a spawner and a teleporter.
    BotCar MakeBotCar(const std::string& name, engine::Vector3 at, int points) {
        BotCar b;
        b.car = MakeCar(name, false, points, at);
        b.tracker = b.car.root->AddComponent<PlayerTracker>();
        b.spawner = b.car.root->AddComponent<Quorvi::Trundle::PusherSpawner>();
        b.spawner->pusherTemplate = engine::Assets::LoadPrefab("prefabs/Pusher.json")->GetComponent<JointHolder>();
        b.spawner->connector = b.car.connector;
        b.spawner->points = b.car.manager;
        b.spawner->poolContainer = Make(name + " pool")->transform();
        b.spawner->poolSize = points;
        b.spawner->spawnPoint = Make(name + " spawn", b.car.root)->transform();
        b.spawner->spawnPoint->SetLocalPosition({0, 0, -6});
        auto* pc = b.car.root->AddComponent<PhysicsContainer>();
        pc->rb = b.car.body;
        b.car.modifiers->physContainer = pc;
        b.teleporter = b.car.root->AddComponent<BotTeleporter>();
        b.teleporter->tracker = b.tracker;
        b.teleporter->bot = b.car.modifiers;
        b.teleporter->dudeSpawner = b.spawner;
        return b;
    }

    // A track object a conceding bot steers into.
    engine::GameObject* MakeObstacle(const std::string& name, engine::Vector3 at) {
        engine::GameObject* o = Make(name);
        o->transform()->SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
        o->AddComponent<Obstacle>();
        return o;
    }

    static engine::Json State(const engine::Component* c) {
        engine::Json j;
        c->ExposeState(j);
        return j;
    }

    Quorvi::SDK::Systems::GameManager* gm = nullptr;
    GameStateModule* racers = nullptr;
};

}  // namespace bots_test
