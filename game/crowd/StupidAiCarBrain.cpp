/*
 * Drives a bot by running a decision routine that writes two axis values, which the car reads
 * through the axis getters. Each decision gathers the nearby colliders once, sets a base steering
 * from dudes or heading, then lets the two player rules overwrite it. The rules share only the
 * collider list and the steering output, so their call order is their priority. The throttle is
 * set once at the start and no decision touches it.
 */
#include "game/crowd/StupidAiCarBrain.h"

#include <limits>

#include "engine/physics/Physics.h"
#include "game/crowd/Obstacle.h"

namespace Quorvi::Trundle {

namespace {
// A position on the ground plane (height 0).
engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

void StupidAiCarBrain::Start() {
    outputYJoystickAxis = 1;
    loop_ = engine::StartRoutine(this, Loop());
}

// The wait comes before the decision, so the first steering value appears only after one period or
// one frame, and until then the output keeps its initial value.
engine::Routine StupidAiCarBrain::Loop() {
    for (;;) {
        // A period of 0 or less would never let a frame pass: one decision a frame then.
        if (timeDelay > 0)
            co_await engine::WaitForSeconds(timeDelay);
        else
            co_await engine::NextFrame();
        Decide();
    }
}

// Clearing the handle makes a second call do nothing.
void StupidAiCarBrain::StopLoop() {
    if (loop_) engine::StopRoutine(this, loop_);
    loop_ = {};
}

void StupidAiCarBrain::Decide() {
    std::vector<engine::Collider*>& colliders = around_;  // reused: a decision every frame allocates nothing
    engine::Physics::OverlapSphere(transform()->position(), sphereRadius, colliders);
    if (!SeekDudes(colliders)) {
        // There is no neutral value: with the default 0.07, a yaw of 30 gives -0.07 and a yaw of
        // exactly 0 gives +0.07, so a bot with nothing to chase keeps correcting its heading.
        const float yaw = transform()->eulerAngles().y;
        outputXJoystickAxis = (yaw > 0 && yaw < 90) ? -defaultSpeed : defaultSpeed;
    }
    PreventPlayerCollision();
    ConcedeLeadershipToPlayer(colliders);
}

// Writes the steering whenever a nearer candidate turns up, so the last write belongs to the
// nearest one. From (x 0, z 0), a dude at (3, 4) is 5 away and sets +0.1; one at (-1, 2) is about
// 2.2 away and replaces that with -0.1.
bool StupidAiCarBrain::SeekDudes(const std::vector<engine::Collider*>& colliders) {
    const engine::Vector3 self = transform()->position();
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (engine::Collider* c : colliders) {
        const JointHolder* dude = c->gameObject()->GetComponent<JointHolder>();
        if (!dude || !dude->Free()) continue;
        const engine::Vector3 at = dude->transform()->position();
        const float d = engine::math::Distance(Flat(self), Flat(at));
        // Ahead means a greater world z, whichever way the car faces. Both tests come before
        // `best` changes, so a close dude behind cannot hide one ahead, and at equal distance the
        // earlier collider stays.
        if (!(d < best) || !(self.z < at.z)) continue;
        found = true;
        outputXJoystickAxis = self.x < at.x ? dudeSearchSpeed : -dudeSearchSpeed;
        best = d;
    }
    return found;
}

const PlayerTracker* StupidAiCarBrain::TrackerWithPlayer() const {
    const PlayerTracker* t = playerTrackerComponent.Get();
    return t && t->HasPlayer() ? t : nullptr;
}

// Acts only with the player in front, while the concede rule acts only with the player not in
// front, so at most one of them changes the steering in a decision.
void StupidAiCarBrain::PreventPlayerCollision() {
    const PlayerTracker* t = TrackerWithPlayer();
    if (!t || !t->playerIsFront()) return;
    const float distance = t->distanceToPlayer();
    if (distance > minSensingDistance) return;
    const float sign = t->GetRelativePlayerPosition() == RelativePosition::Left ? 1.f : -1.f;
    // The limits are inclusive on the near side. With the defaults, 10 metres gives 0.5, 6 metres
    // gives 1, and anything above 10 has already returned.
    const float intensity = distance > maxSensingDistance ? minSensingTurnIntensity : maxSensingTurnIntensity;
    outputXJoystickAxis = sign * intensity;
}

void StupidAiCarBrain::ConcedeLeadershipToPlayer(const std::vector<engine::Collider*>& colliders) {
    const PlayerTracker* t = TrackerWithPlayer();
    if (!t || t->playerIsFront() || t->distanceToPlayer() > concedeActivateDistance) return;
    const engine::Transform* self = transform();
    const engine::Vector3 b = Flat(self->position());
    const engine::Vector3 forward = self->forward();
    const engine::Vector3 right = self->right();
    float best = std::numeric_limits<float>::max();
    for (engine::Collider* c : colliders) {
        if (!c->gameObject()->GetComponent<Obstacle>()) continue;
        const engine::Vector3 o = Flat(c->gameObject()->transform()->position());
        const float d = engine::math::Distance(b, o);
        const engine::Vector3 v = o - b;
        // An obstacle ahead always counts. One behind, beyond reach, is
        // skipped unless one at least as near was chosen before it.
        if (engine::math::Dot(v, forward) <= 0 && best > d && d > obstacleReactionDistance) continue;
        // Its signed sideways offset: the car controller limits the range.
        outputXJoystickAxis = engine::math::Dot(v, right);
        best = d;
    }
}

void StupidAiCarBrain::ExposeState(engine::Json& out) const {
    out["outputXJoystickAxis"] = outputXJoystickAxis;
    out["outputYJoystickAxis"] = outputYJoystickAxis;
    out["looping"] = Looping();
}

// The routine handle and the collider buffer are left out, being run-time state that Start and
// Decide fill.
void StupidAiCarBrain::Reflect(engine::Fields& f) {
    AiBrainBase::Reflect(f);
    f.Add("outputXJoystickAxis", &StupidAiCarBrain::outputXJoystickAxis)
        .Add("outputYJoystickAxis", &StupidAiCarBrain::outputYJoystickAxis)
        .Add("carModifiers", &StupidAiCarBrain::carModifiers)
        .Add("playerTrackerComponent", &StupidAiCarBrain::playerTrackerComponent)
        .Add("sphereRadius", &StupidAiCarBrain::sphereRadius)
        .Add("dudeSearchSpeed", &StupidAiCarBrain::dudeSearchSpeed)
        .Add("defaultSpeed", &StupidAiCarBrain::defaultSpeed)
        .Add("timeDelay", &StupidAiCarBrain::timeDelay)
        .Add("minSensingDistance", &StupidAiCarBrain::minSensingDistance)
        .Add("maxSensingDistance", &StupidAiCarBrain::maxSensingDistance)
        .Add("minSensingTurnIntensity", &StupidAiCarBrain::minSensingTurnIntensity)
        .Add("maxSensingTurnIntensity", &StupidAiCarBrain::maxSensingTurnIntensity)
        .Add("concedeActivateDistance", &StupidAiCarBrain::concedeActivateDistance)
        .Add("obstacleReactionDistance", &StupidAiCarBrain::obstacleReactionDistance);
}

}  // namespace Quorvi::Trundle
