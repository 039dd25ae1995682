/*
 * Works out how fast a car may go and how sharply it may steer from its dude count and two
 * countdown timers. Tick moves the stored top speed towards the cap and then runs the timers down,
 * while FixedUpdate turns a running boost into a push on the body. Top-speed changes made here
 * pass through SetTopSpeed, which asks MaxSpeed for the cap at that moment. Start has to run
 * before the boost push can work, because it caches the body that FixedUpdate uses.
 */
#include "game/crowd/CarModifiers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/Views.h"

using Quorvi::Trundle::Enums::CarModifiersEffect;

namespace {
// Low bound first, as the speed rules expect: a value below `lo` gives `lo`
// even when `hi` is smaller.
template <typename T>
T ClampLowFirst(T v, T lo, T hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
// The elapsed share of a timer; a zero-length timer counts as just started.
float Elapsed(float total, float left) { return total != 0 ? (total - left) / total : 0.f; }
}  // namespace

// Changing the count leaves topSpeed alone; the new cap takes hold at the next SetTopSpeed,
// normally in the following Tick.
void CarModifiers::SetDudesCount(int value) { dudesCount = ClampLowFirst(value, minDudesCount, maxDudesCount); }

void CarModifiers::SetTopSpeed(float value) { topSpeed = ClampLowFirst(value, minSpeed, MaxSpeed()); }

// Only the dude share is slowed, not the base: with minSpeed 40, speedPerDude 2 and 10 dudes the
// cap is 60, and a multiplier of 0.5 makes it 50. A running boost is tested first, so it overrides
// any slow-down.
float CarModifiers::MaxSpeed() const {
    if (speedUpTimeLeft > 0) return 10000.f;
    return minSpeed + (speedPerDude * static_cast<float>(dudesCount)) * SlowDownMultiplier();
}

// The curve is read by elapsed share: slowDownTime 2 with 0.5 left gives 0.75. With an increase of
// 0.4 and a curve value of 0.5 there, the multiplier is 0.8.
float CarModifiers::SlowDownMultiplier() const {
    if (slowDownTimeLeft <= 0) return 1.f;
    return 1.f - slowDownMultiplierIncrease * slowDownCurve.Evaluate(Elapsed(slowDownTime, slowDownTimeLeft));
}

float CarModifiers::SpeedUpForce() const {
    if (speedUpTimeLeft <= 0) return 0.f;
    return speedUpForce * speedUpCurve.Evaluate(Elapsed(speedUpTime, speedUpTimeLeft));
}

// With a maximum of 30 and 0.5 per dude, 20 dudes give 20 degrees; larger crowds stop at
// minSteerAngle.
float CarModifiers::SteerAngle() const {
    float a = maxSteerAngle - steerAnglePerDude * static_cast<float>(dudesCount);
    return ClampLowFirst(a, minSteerAngle, maxSteerAngle);
}

void CarModifiers::Tick(float deltaTime) {
    // Walked on a copy (kept between frames, so a tick allocates nothing).
    tickDudes_.assign(dudeslist.begin(), dudeslist.end());
    // The dudes and side views are given the top speed from before this tick's change.
    for (auto& dude : tickDudes_)
        if (JointHolder* d = dude.Get()) d->ChangeAnimationSpeed(topSpeed);
    for (auto& view : sideDudes)
        if (AnimatorView* v = view.Get()) v->UpdateAnimationSpeed(topSpeed);
    // A car that is not moving restarts from 0 each tick, so it doesn't build up speed while it
    // waits. This runs before the timers drop, so the cap still counts a boost or slow-down that
    // ends in this tick.
    SetTopSpeed((isMoving ? topSpeed : 0.f) + acceleration * deltaTime);
    if (speedUpTimeLeft > 0) speedUpTimeLeft -= deltaTime;
    if (slowDownTimeLeft > 0) slowDownTimeLeft -= deltaTime;
}

// A factor of 0.5 takes a moving car from 80 to 40 if the bounds allow it. The cut lasts only
// until Tick accelerates the car again, and no timer is started.
void CarModifiers::SlowTheCarImmediately(float speedReductionFactor) {
    SetTopSpeed((isMoving ? topSpeed : 0.f) * speedReductionFactor);
}

void CarModifiers::AddDude(JointHolder* dude) { dudeslist.emplace_back(dude); }

// Removes the first matching entry only, and does nothing if there is none. dudesCount is kept
// separately and must be changed through SetDudesCount.
void CarModifiers::RemoveDude(JointHolder* dude) {
    auto it = std::find_if(dudeslist.begin(), dudeslist.end(), [&](const engine::Ref<JointHolder>& r) { return r.Get() == dude; });
    if (it != dudeslist.end()) dudeslist.erase(it);
}

// The body is looked up on every call, unlike in FixedUpdate; without a container or body the
// force is dropped silently.
void CarModifiers::AddForce(const engine::Vector3& force, engine::ForceMode mode) {
    if (PhysicsContainer* pc = physContainer.Get())
        if (engine::RigidBody* rb = pc->rb.Get()) rb->AddForce(force, mode);
}

void CarModifiers::AddTorque(const engine::Vector3& torque, engine::ForceMode mode) {
    if (PhysicsContainer* pc = physContainer.Get())
        if (engine::RigidBody* rb = pc->rb.Get()) rb->AddTorque(torque, mode);
}

void CarModifiers::PlayEffect(CarModifiersEffect effectType) {
    FeedbackPlayer* player = nullptr;
    switch (effectType) {
        case CarModifiersEffect::Squash: player = squashFeedbacks.Get(); break;
        case CarModifiersEffect::SquashEasy: player = squashEasyFeedbacks.Get(); break;
        case CarModifiersEffect::ReduceSizeFast: player = reduceSizeFastFeedbacks.Get(); break;
    }
    // An effect with no feedback assigned is skipped silently.
    if (player) player->PlayFeedbacks();
}

float CarModifiers::GetVelocityMPS() const {
    PhysicsContainer* pc = physContainer.Get();
    engine::RigidBody* rb = pc ? pc->rb.Get() : nullptr;
    return rb ? engine::math::Magnitude(rb->velocity()) : 0.f;
}

// For example, 10 m/s gives 36.
float CarModifiers::GetVelocityMPH() const { return GetVelocityMPS() * 3.6f; }

void CarModifiers::Start() {
    Quorvi::Trundle::CharacterData* data = charData.Get();
    if (data && data->isPlayer) {
        // An unset std::function throws when called, so it is tested before use. Bots skip this
        // block, and a failed lookup still lets the body be cached below.
        IRacerRegistry* r = registry ? registry() : nullptr;
        if (r) r->RegisterPlayer(this);
        else engine::Log::Error("GameManager instance or GameManager.GameStateModule is null");
    }
    PhysicsContainer* pc = physContainer.Get();
    body_ = pc ? pc->rb.Get() : nullptr;
    bodyObject_ = body_ ? body_->transform() : nullptr;
}

void CarModifiers::FixedUpdate() {
    // The boost push: forward by the boost curve, and down onto the road.
    if (speedUpTimeLeft <= 0) return;
    engine::RigidBody* rb = body_.Get();
    engine::Transform* t = bodyObject_.Get();
    if (!rb || !t) return;
    // Only the forward part is scaled by the step: force 2000 at curve value 1 with a 0.02 s step
    // adds 40 m/s, while the downward part is added whole each step. VelocityChange ignores mass,
    // so heavy and light cars gain the same speed.
    engine::Vector3 push = t->forward() * SpeedUpForce() * engine::Time::fixedDeltaTime + engine::math::Down * speedUpPushDownForce;
    rb->AddForce(push, engine::ForceMode::VelocityChange);
}

void CarModifiers::ExposeState(engine::Json& out) const {
    out["topSpeed"] = topSpeed;
    out["TopSpeed"] = TopSpeed();  // what the car may reach now: 0 while it is not moving
    out["isMoving"] = isMoving;
    out["DudesCount"] = dudesCount;
    engine::Json dudes = engine::Json::array();
    // Empty references are skipped, so this list can be shorter than dudeslist and need not match
    // DudesCount.
    for (const auto& r : dudeslist)
        if (JointHolder* d = r.Get()) dudes.push_back(d->gameObject()->name());
    out["dudeslist"] = dudes;
    out["speedUpTimeLeft"] = speedUpTimeLeft;
    out["slowDownTimeLeft"] = slowDownTimeLeft;
    out["velocityKmh"] = GetVelocityMPH();
}

void CarModifiers::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("physContainer", &CarModifiers::physContainer)
        .Add("charData", &CarModifiers::charData)
        .Add("speedPerDude", &CarModifiers::speedPerDude)
        .Add("acceleration", &CarModifiers::acceleration)
        .Add("minSpeed", &CarModifiers::minSpeed)
        .Add("minDudesCount", &CarModifiers::minDudesCount)
        .Add("maxDudesCount", &CarModifiers::maxDudesCount)
        .Add("dudesCount", &CarModifiers::dudesCount)
        .Add("minSteerAngle", &CarModifiers::minSteerAngle)
        .Add("maxSteerAngle", &CarModifiers::maxSteerAngle)
        .Add("steerAnglePerDude", &CarModifiers::steerAnglePerDude)
        .Add("speedUpForce", &CarModifiers::speedUpForce)
        .Add("speedUpTime", &CarModifiers::speedUpTime)
        .Add("speedUpPushDownForce", &CarModifiers::speedUpPushDownForce)
        .Add("speedUpCurve", &CarModifiers::speedUpCurve)
        .Add("slowDownMultiplierIncrease", &CarModifiers::slowDownMultiplierIncrease)
        .Add("slowDownTime", &CarModifiers::slowDownTime)
        .Add("slowDownCurve", &CarModifiers::slowDownCurve)
        .Add("squashFeedbacks", &CarModifiers::squashFeedbacks)
        .Add("squashEasyFeedbacks", &CarModifiers::squashEasyFeedbacks)
        .Add("reduceSizeFastFeedbacks", &CarModifiers::reduceSizeFastFeedbacks)
        .Add("sideDudes", &CarModifiers::sideDudes);
}
