#pragma once
// BotTeleporter: brings a bot that has fallen far behind back into the race.
// Once the player is ahead of the bot by `activateDistance` or more, the bot
// is put ahead of the player (at `relativeTeleportPoint` turned along the
// track, subtracted from the player's position), topped up to the player's
// dude count plus `advantageAfterTeleport` and boosted for `boostTime`.
//
// The car moves as one: its body keeps its speed along its new heading, and
// the dudes gripping it (under its pusher container) come along. Without a
// registered player, or without its tracker, car or spawner, it does nothing.
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/PlayerTracker.h"
#include "game/crowd/PusherSpawner.h"

namespace Quorvi::Trundle {

class BotTeleporter : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<PlayerTracker> tracker;
    engine::Ref<CarModifiers> bot;
    engine::Ref<PusherSpawner> dudeSpawner;
    int advantageAfterTeleport = 0;                 // dudes beyond the player's count
    engine::Vector3 relativeTeleportPoint{0, 0, 0};  // metres, along the track, subtracted from the player's position
    float activateDistance = 0;                      // metres behind the player
    float boostTime = 0;                             // seconds of boost after a teleport
    engine::Vector3 trackDirection{0, 0, 1};         // the way the track runs (need not be normalised)

    // ---- runtime ----
    int teleportCount = 0;

    void Update() override;
    void Teleport();
    // `trackDirection` normalised; zero for a zero direction.
    engine::Vector3 GetTrackDirectionVector() const;

    // "teleportCount".
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f);

private:
    // The car and its body to `position`, turned to `rotation`.
    void MoveCar(CarModifiers* car, const engine::Vector3& position, const engine::Quaternion& rotation);
    bool reported_ = false;  // a missing reference is logged once
};

}  // namespace Quorvi::Trundle
