#include "game/crowd/BotTeleporter.h"

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"

namespace Quorvi::Trundle {

void BotTeleporter::Update() {
    const PlayerTracker* t = tracker.Get();
    if (t && !t->playerIsFront()) return;
    if (t && activateDistance > t->distanceToPlayer()) return;
    Teleport();
}

void BotTeleporter::Teleport() {
    PlayerTracker* t = tracker.Get();
    CarModifiers* car = bot.Get();
    PusherSpawner* spawner = dudeSpawner.Get();
    if (!t || !car || !spawner) {
        if (!reported_)
            engine::Log::Error("BotTeleporter on \"" + gameObject()->name() +
                               "\": no tracker, bot or dude spawner set; the bot is never teleported");
        reported_ = true;
        return;
    }
    // No player, no place to go: the tracker's (0, 0, 0) is not a position.
    if (!t->HasPlayer()) return;

    const engine::Quaternion r = engine::math::LookRotation(GetTrackDirectionVector());
    MoveCar(car, t->playerPosition() - r * relativeTeleportPoint, r);
    const int missing = t->playerDudesCount() - car->DudesCount();
    if (missing >= 0) spawner->Add(missing + advantageAfterTeleport);
    car->SpeedUpCar(boostTime);
    ++teleportCount;
}

void BotTeleporter::MoveCar(CarModifiers* car, const engine::Vector3& position, const engine::Quaternion& rotation) {
    engine::Transform* t = car->transform();
    const engine::Vector3 from = t->position();
    const engine::Quaternion turn = rotation * glm::inverse(t->rotation());
    PhysicsContainer* pc = car->physContainer.Get();
    engine::RigidBody* rb = pc ? pc->rb.Get() : nullptr;
    engine::Transform* bodyT = rb ? rb->transform() : nullptr;
    // A body elsewhere than on the car's object or under it keeps its place relative to the car.
    const bool bodyApart = bodyT && !bodyT->IsChildOf(t);
    const engine::Vector3 bodyOffset = bodyApart ? bodyT->position() - from : engine::Vector3(0);
    const engine::Quaternion bodyRotation = bodyApart ? bodyT->rotation() : engine::math::Identity();

    // The dudes gripping the car are under its pusher container, so they
    // come along; physics sees the moved transforms as a teleport at its
    // next step, joints included.
    t->SetPositionAndRotation(position, rotation);
    if (bodyApart) bodyT->SetPositionAndRotation(position + turn * bodyOffset, turn * bodyRotation);
    if (rb) {
        // The car drives on along its new heading at the speed it had.
        rb->SetVelocity(turn * rb->velocity());
        rb->SetAngularVelocity(turn * rb->angularVelocity());
    }
}

engine::Vector3 BotTeleporter::GetTrackDirectionVector() const { return engine::math::Normalized(trackDirection); }

void BotTeleporter::ExposeState(engine::Json& out) const { out["teleportCount"] = teleportCount; }

void BotTeleporter::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("tracker", &BotTeleporter::tracker)
        .Add("bot", &BotTeleporter::bot)
        .Add("dudeSpawner", &BotTeleporter::dudeSpawner)
        .Add("advantageAfterTeleport", &BotTeleporter::advantageAfterTeleport)
        .Add("relativeTeleportPoint", &BotTeleporter::relativeTeleportPoint)
        .Add("activateDistance", &BotTeleporter::activateDistance)
        .Add("boostTime", &BotTeleporter::boostTime)
        .Add("trackDirection", &BotTeleporter::trackDirection);
}

}  // namespace Quorvi::Trundle
