/*
 * Runs a dude from the road to a car and off it again. Touching a connector reserves a push point
 * and ends the roaming; Grip then pins the hands to the point's joints after each physics step
 * until LetGo. The ways of leaving share LeaveCar, which takes the dude off the car and saves the
 * car's velocity, and finish in DestroyDude, where the ragdoll takes over from the animator.
 * Culling runs alongside in Update and must not undo what those stages switched off.
 */
#include "game/crowd/Dudes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/CoinTrigger.h"
#include "game/crowd/MaterialPresets.h"
#include "game/crowd/Movement.h"
#include "game/crowd/PusherPoint.h"

using Quorvi::Trundle::PusherPoint;

namespace {
// Beyond this many metres ahead of or behind the camera a road dude is out
// of view: it is not animated and does not roam.
constexpr float kShownDistance = 70.f;
constexpr float kTwinLimpSeconds = 3.f;  // limp on the road before sinking away
constexpr float kSinkDepth = 2.f;        // metres into the ground before it is gone

const char* StateName(JointHolder::State s) {
    switch (s) {
        case JointHolder::State::Free: return "free";
        case JointHolder::State::Joining: return "joining";
        case JointHolder::State::Attached: return "attached";
        case JointHolder::State::Leaving: return "leaving";
    }
    return "free";
}
}  // namespace

// ---- ColorPusherChanger ----

void ColorPusherChanger::SetColor(Quorvi::Trundle::Enums::MaterialColorType preset) {
    // Recorded even when there are no presets, so currentColor tells what was asked for, not what
    // the skins show.
    currentColor = preset;
    Quorvi::Trundle::MaterialPresets* p = presets.Get();
    if (!p) return;
    engine::Material* m = p->GetMaterial(preset);
    for (auto& r : skins)
        if (engine::MeshRenderer* skin = r.Get()) skin->sharedMaterial = m;
}

void ColorPusherChanger::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("presets", &ColorPusherChanger::presets).Add("skins", &ColorPusherChanger::skins);
}

// ---- JointHolder: joining ----

void JointHolder::ExecuteConnection(MobsConnector* connector, bool firstExecution) {
    if (isConnected || !connector) return;
    CarModifiers* car = connector->modifiers.Get();
    Quorvi::Trundle::CharacterData* racer = car ? car->charData.Get() : nullptr;
    if (!racer) return;  // no car model or racer: stays free
    // This is the step that takes a point, so it follows the car and racer checks: a refusal by
    // them leaves no point occupied. The dude's own flags change only after it succeeds.
    if (!connector->ConnectMob(this, firstExecution)) return;  // no free point: stays free

    if (engine::Animator* a = animator.Get()) a->SetTrigger("Run");
    free = false;
    isConnected = true;
    modifiers = car;
    StopRoaming();
    // A connected dude never joins again: its joining trigger goes off rather
    // than ride along with the car as one more physics object every step.
    for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>())
        if (c->isTrigger) c->SetEnabled(false);
    if (ColorPusherChanger* c = colorChanger.Get()) c->SetColor(connector->carColor);
    if (racer->isPlayer) {
        // The coin flies to the HUD through the level's effect queue (or is
        // paid at once without one, or with coin collection switched off).
        if (auto* coin = coinTrigger.Get()) coin->PayForJoin();
    }
}

void JointHolder::StopRoaming() {
    // Both are switched off, because from here the flight to the point places the dude and roaming
    // must not pull it elsewhere. Cull leaves them off, as it toggles roaming in the Free state
    // alone.
    if (auto* brain = mobBrain.Get()) brain->Toggle(false);
    if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(false);
}

void JointHolder::SetPosition(const engine::Vector3& position) { transform()->SetPosition(position); }

void JointHolder::SetLocalRotation(const engine::Quaternion& rotation) { transform()->SetLocalRotation(rotation); }

void JointHolder::SetHandsPosition(const std::vector<engine::Ref<engine::ConfigurableJoint>>& joints) {
    if (joints.size() < 2) return;
    // Hands and joints are paired by index up to the shorter list, and a pair with either side
    // missing is skipped. Three joints and two hands place two hands.
    for (size_t i = 0; i < hands.size() && i < joints.size(); ++i) {
        engine::RigidBody* hand = hands[i].Get();
        engine::ConfigurableJoint* joint = joints[i].Get();
        if (hand && joint) hand->transform()->SetPosition(PusherPoint::GripPosition(*joint));
    }
}

void JointHolder::SetHandsRotation(const std::vector<engine::Ref<engine::ConfigurableJoint>>& joints) {
    if (joints.size() < 2) return;
    for (size_t i = 0; i < hands.size() && i < joints.size(); ++i) {
        engine::RigidBody* hand = hands[i].Get();
        engine::ConfigurableJoint* joint = joints[i].Get();
        if (hand && joint) hand->transform()->SetRotation(joint->transform()->rotation());
    }
}

void JointHolder::Grip(PusherPoint* point) {
    // The dude counts as attached even if the checks below find no animator or too few joints; it
    // then rides without its hands being held.
    state_ = State::Attached;
    gripPoint_ = point;
    engine::Animator* a = animator.Get();
    if (!a || !point || point->Joints().size() < 2) return;
    a->SetIKWeight(engine::IKGoal::LeftHand, 1);
    a->SetIKWeight(engine::IKGoal::RightHand, 1);
    // Placed once right away, since the routine first waits for a physics step and the hands would
    // have no grip target until then.
    PlaceGrips();
    grips_ = engine::StartRoutine(this, HoldGrips());
}

void JointHolder::PlaceGrips() {
    engine::Animator* a = animator.Get();
    PusherPoint* p = gripPoint_.Get();
    if (!a || !p) return;
    const auto& joints = p->Joints();
    // The index doubles as the IK goal's numeric value, so the order of the point's joints decides
    // which hand goes where.
    for (size_t i = 0; i < 2 && i < joints.size(); ++i)
        if (engine::ConfigurableJoint* j = joints[i].Get())
            a->SetIKPosition(static_cast<engine::IKGoal>(i), PusherPoint::GripPosition(*j));
}

engine::Routine JointHolder::HoldGrips() {
    // The car moves in the physics step, before the animator's Update: the
    // grips are read again after every step so the hands never trail.
    for (;;) {
        co_await engine::WaitForFixedUpdate();
        PlaceGrips();
    }
}

void JointHolder::LetGo() {
    // The handle is tested because a dude may be let go without having started the routine, for
    // instance when its point had fewer than two joints.
    if (grips_) engine::StopRoutine(this, grips_);
    grips_ = {};
    gripPoint_ = nullptr;
    if (engine::Animator* a = animator.Get()) {
        a->SetIKWeight(engine::IKGoal::LeftHand, 0);
        a->SetIKWeight(engine::IKGoal::RightHand, 0);
    }
    state_ = State::Leaving;
}

// ---- JointHolder: leaving ----

void JointHolder::LeaveCar() {
    // Works for a dude without a car too: it is marked as leaving, and leaveVelocity_ keeps its
    // earlier value. Clearing modifiers at the end means a second call does not remove it from the
    // car again.
    state_ = State::Leaving;
    if (CarModifiers* car = modifiers.Get()) {
        // The twin takes over at the car's speed, so a dude knocked off a
        // moving car does not stop dead.
        PhysicsContainer* pc = car->physContainer.Get();
        engine::RigidBody* body = pc ? pc->rb.Get() : nullptr;
        leaveVelocity_ = body ? body->velocity() : engine::Vector3(0);
        car->RemoveDude(this);
        modifiers = nullptr;
    }
}

void JointHolder::FallDown() {
    LeaveCar();
    // DestroyDude's argument is the length of the final slide, not of the limp before it. With
    // fallDownTime at 1, the dude is gone about 3 + 1 = 4 s after falling.
    engine::StartRoutine(this, DestroyDude(fallDownTime));
}

void JointHolder::Sink() {
    LeaveCar();
    // Must follow LeaveCar, which has just stored the car's velocity; otherwise the sunken dude's
    // twin would be thrown forward when DestroyDude activates it.
    leaveVelocity_ = engine::Vector3(0);
    if (engine::Ragdoll* p = puppet.Get()) p->Deactivate();
    engine::Ref<JointHolder> self = this;
    // The offset is subtracted, so an endPosition of (0, 2, 0) lowers the dude by 2. With the
    // default sankTime the whole exit lasts about 1 s sinking, 3 s limp and 3 s sliding.
    engine::tweens::LocalMove(transform(), transform()->localPosition() - endPosition, sankTime).OnComplete([self] {
        if (JointHolder* d = self.Get()) engine::StartRoutine(d, d->DestroyDude(3));
    });
}

void JointHolder::WashAway(const engine::Vector3& /*direction*/) {
    // The washing station pushes the limp twin itself.
    LeaveCar();
    engine::StartRoutine(this, DestroyDude(3));
}

engine::Routine JointHolder::DestroyDude(float duration) {
    state_ = State::Leaving;
    // The animator stops before the twin starts, so the two do not both pose the figure.
    if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
    if (engine::Ragdoll* p = puppet.Get()) {
        p->Activate(leaveVelocity_);
        p->Kill();
    }
    co_await engine::WaitForSeconds(kTwinLimpSeconds);
    // The twin is switched off before the slide so that physics does not work against the tween
    // taking the figure into the ground.
    if (engine::Ragdoll* p = puppet.Get()) p->Deactivate();
    engine::Ref<engine::GameObject> self = gameObject();
    engine::tweens::Move(transform(), transform()->position() + engine::Vector3(0, -kSinkDepth, 0), duration).OnComplete([self] {
        if (engine::GameObject* g = self.Get()) engine::Destroy(g);
    });
}

void JointHolder::ChangeAnimationSpeed(float speed) {
    // A car speed of 30 plays the run at 1, and 15 at 0.5.
    if (engine::Animator* a = animator.Get()) a->SetFloat("RunSpeed", speed / 30.f);
}

// ---- JointHolder: lifecycle ----

void JointHolder::Start() {
    engine::Transform* t = transform();
    float yaw = engine::Random::Range(-50.f, 50.f);
    // A random turn of up to 50 degrees either way, multiplied on the left so that it is about the
    // parent's vertical axis however the dude was placed.
    t->SetLocalRotation(engine::math::AngleAxis(yaw, {0, 1, 0}) * t->localRotation());
    if (engine::Ragdoll* p = puppet.Get()) p->Deactivate();
    mainCamera = engine::Camera::main();
}

void JointHolder::Update() { Cull(); }

void JointHolder::Cull() {
    engine::Camera* cam = mainCamera.Get();
    if (!cam) return;
    engine::Ragdoll* p = puppet.Get();
    // Once the twin is dead, or without a twin once the dude is leaving, culling stops; otherwise
    // it would switch back on the animator that DestroyDude disabled.
    if (p ? p->state() == engine::RagdollState::Dead : state_ == State::Leaving) return;
    // Distance is measured along z alone. A dude at z 100 is shown with the camera at 40 (60 m)
    // but not at 30, since exactly 70 m counts as out of view.
    float ahead = transform()->position().z - cam->transform()->position().z;
    bool shown = std::fabs(ahead) < kShownDistance;
    if (engine::Animator* a = animator.Get(); a && a->enabled() != shown) a->SetEnabled(shown);
    // Past this point it is about roaming, which belongs to free dudes. As shown_ starts at -1,
    // the first pass applies the result whichever it is; later passes act only on a change.
    if (state_ != State::Free || shown_ == static_cast<int>(shown)) return;
    shown_ = shown;
    // With a brain the switch goes through it; the agent is set directly only when there is none.
    if (auto* brain = mobBrain.Get()) brain->Toggle(shown);
    else if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(shown);
}

void JointHolder::OnTriggerEnter(engine::Collider* other) {
    if (isConnected || !other) return;
    // The connector must sit on the same object as the collider that was touched. A dude the car
    // could not take stays unconnected, so a later touch can try again.
    if (MobsConnector* c = other->gameObject()->GetComponent<MobsConnector>()) ExecuteConnection(c, false);
}

void JointHolder::OnDestroy() {
    // Both tweens move this dude, so they are stopped before it goes.
    InRoadToCar.Kill(false);
    RotateAnimation.Kill(false);
}

void JointHolder::ExposeState(engine::Json& out) const {
    out["isConnected"] = isConnected;
    out["state"] = StateName(state_);
    // LeaveCar clears this handle, so a dude that has left its car reports null here.
    CarModifiers* car = modifiers.Get();
    out["car"] = car ? engine::Json(car->gameObject()->name()) : engine::Json(nullptr);
    engine::Ragdoll* p = puppet.Get();
    out["mappingWeight"] = p ? engine::Json(p->mappingWeight) : engine::Json(nullptr);
}

void JointHolder::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("hands", &JointHolder::hands)
        .Add("agent", &JointHolder::agent)
        .Add("puppet", &JointHolder::puppet)
        .Add("animator", &JointHolder::animator)
        .Add("mobBrain", &JointHolder::mobBrain)
        .Add("characterView", &JointHolder::characterView)
        .Add("colorChanger", &JointHolder::colorChanger)
        .Add("coinTrigger", &JointHolder::coinTrigger)
        .Add("endPosition", &JointHolder::endPosition)
        .Add("sankTime", &JointHolder::sankTime)
        .Add("fallDownTime", &JointHolder::fallDownTime)
        .Add("chest", &JointHolder::chest);
}
