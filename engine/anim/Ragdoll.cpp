/*
 * Moves poses between a figure's bones and the rigid bodies of its twin, in both directions. Awake
 * pairs bodies with bones by name and stores each body's offset from its bone; Activate places the
 * bodies by those offsets. From then on FixedUpdate pulls the bodies towards targets that
 * CaptureTargets took from the bones, and LateUpdate blends the bodies' poses back onto the bones.
 * Without a figure or twin at wake no links are made, and the later calls have nothing to move.
 */
#include "engine/anim/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace engine {

void Ragdoll::Awake() {
    MakeLinks();
    if (GameObject* t = twin.Get(); t && t->activeSelf()) t->SetActive(false);
}

void Ragdoll::MakeLinks() {
    linked_ = true;
    links_.clear();
    Figure* f = figure ? figure.Get() : GetComponent<Figure>();
    GameObject* t = twin.Get();
    if (!f || !t) {
        Log::WarningF("Ragdoll \"{}\": needs a figure and a twin", name());
        return;
    }
    f->EnsureBound();
    fig_ = f;
    // Offsets are taken in the pose everything has now, the bind pose.
    for (RigidBody* body : t->GetComponentsInChildren<RigidBody>(true)) {
        int bone = f->BoneIndex(body->gameObject()->name());
        if (bone < 0) {
            Log::WarningF("Ragdoll \"{}\": body \"{}\" matches no bone of the figure", name(), body->gameObject()->name());
            continue;
        }
        Transform* b = f->Bone(bone);
        Transform* bt = body->transform();
        Quaternion inv = glm::inverse(b->rotation());
        Link l{};
        l.bone = bone;
        l.body = body;
        // The body's pose seen from its bone: with an unrotated bone at height 1 and the body at
        // 1.2, offsetPos is 0.2 up, and Activate adds that to wherever the bone is by then.
        l.offsetRot = inv * bt->rotation();
        l.offsetPos = inv * (bt->position() - b->position());
        links_.push_back(l);
    }
    // Parents first, so mapping a bone sees its parent already placed.
    std::sort(links_.begin(), links_.end(), [](const Link& a, const Link& b) { return a.bone < b.bone; });
}

bool Ragdoll::IsActive() const {
    GameObject* t = twin.Get();
    return t && t->activeInHierarchy();
}

void Ragdoll::Activate(const Vector3& velocity) {
    GameObject* t = twin.Get();
    Figure* f = fig_.Get();
    if (!t || !f) return;
    if (t->transform()->parent()) t->transform()->SetParent(nullptr, true);
    for (Link& l : links_) {
        RigidBody* body = l.body.Get();
        Transform* bone = f->Bone(l.bone);
        if (!body || !bone) continue;
        Quaternion r = bone->rotation();
        // Bodies are placed while an inactive twin is still off, since its joints take their zero
        // from the poses at switch-on.
        body->transform()->SetPositionAndRotation(bone->position() + r * l.offsetPos, r * l.offsetRot);
        l.hasLastGoal = false;
    }
    bool wasActive = t->activeInHierarchy();
    t->SetActive(true);
    for (Link& l : links_)
        if (RigidBody* body = l.body.Get()) {
            if (wasActive) body->WakeUp();
            body->SetVelocity(velocity);
            body->SetAngularVelocity({0, 0, 0});
        }
    CaptureTargets();
}

void Ragdoll::Deactivate() {
    if (GameObject* t = twin.Get()) t->SetActive(false);
}

void Ragdoll::Kill() {
    state_ = RagdollState::Dead;
    for (Link& l : links_)
        if (RigidBody* b = l.body.Get(); b && IsActive()) b->WakeUp();
}

void Ragdoll::Resurrect() {
    state_ = RagdollState::Alive;
    // Goals are not tracked while dead, so an old one would read as a huge jump within a single
    // step.
    for (Link& l : links_) l.hasLastGoal = false;
}

RigidBody* Ragdoll::Body(std::string_view boneName) const {
    Figure* f = fig_.Get();
    if (!f) return nullptr;
    int bone = f->BoneIndex(boneName);
    for (const Link& l : links_)
        if (l.bone == bone) return l.body.Get();
    return nullptr;
}

void Ragdoll::CaptureTargets() {
    Figure* f = fig_.Get();
    if (!f) return;
    Transform* root = f->transform();
    Quaternion inv = glm::inverse(root->rotation());
    for (Link& l : links_)
        if (Transform* bone = f->Bone(l.bone)) {
            // Stored relative to the figure's root, so the goals travel with the figure between
            // animated frames.
            l.targetRot = inv * bone->rotation();
            l.targetPos = root->InverseTransformPoint(bone->position());
        }
    haveTargets_ = true;
}

void Ragdoll::FixedUpdate() {
    if (state_ == RagdollState::Dead || pinWeight <= 0 || !haveTargets_ || !IsActive() || !fig_) return;
    const float w = math::Clamp01(pinWeight);
    for (Link& l : links_) Pin(l, pinSpring * w, pinDamper * w);
}

void Ragdoll::Pin(Link& l, float k, float c) {
    RigidBody* body = l.body.Get();
    if (!body) return;
    Transform* root = fig_->transform();
    Quaternion boneRot = root->rotation() * l.targetRot;
    Vector3 goal = root->TransformPoint(l.targetPos) + boneRot * l.offsetPos;
    Quaternion goalRot = boneRot * l.offsetRot;
    const float dt = Time::fixedDeltaTime;
    // The goal's own motion is fed forward, so a twin on a moving car keeps up
    // instead of trailing by damper * speed / spring.
    Vector3 goalVel = l.hasLastGoal && dt > 0 ? (goal - l.lastGoal) / dt : body->velocity();
    l.lastGoal = goal;
    l.hasLastGoal = true;

    Vector3 accel = k * (goal - body->position()) + c * (goalVel - body->velocity());
    // Cancels the pinned share of gravity; with 9.81 m/s^2 and a spring of 300 the body would
    // otherwise settle about 3 cm low.
    if (body->useGravity) accel -= Physics::gravity() * math::Clamp01(pinWeight);
    body->AddForce(accel, ForceMode::Acceleration);

    Quaternion err = goalRot * glm::inverse(body->rotation());
    // A quaternion and its negative are the same turn; a non-negative w picks the short way, so
    // 350 degrees becomes 10 degrees the other way.
    if (err.w < 0) err = -err;
    // This is the sine of half the angle; near zero the axis is undefined and dividing by it would
    // blow up, so the error counts as none.
    float s = std::sqrt(std::max(0.f, 1 - err.w * err.w));
    Vector3 axisAngle = s > 1e-6f ? Vector3(err.x, err.y, err.z) / s * (2 * std::acos(math::Clamp(err.w, -1.f, 1.f)))
                                  : Vector3(0);
    body->AddTorque(k * axisAngle - c * body->angularVelocity(), ForceMode::Acceleration);
}

void Ragdoll::LateUpdate() {
    if (!IsActive()) return;
    Figure* f = fig_.Get();
    if (!f) return;
    // Must come before the mapping below, or the targets would be the bodies' own poses. On frames
    // without animation the bones may still hold mapped poses, so the older targets stay.
    if (f->PoseFrame() == Time::frameCount) CaptureTargets();
    const float w = math::Clamp01(mappingWeight);
    if (w <= 0) return;
    for (const Link& l : links_) {
        RigidBody* body = l.body.Get();
        Transform* bone = f->Bone(l.bone);
        if (!body || !bone) continue;
        Transform* bt = body->transform();
        Quaternion boneRot = bt->rotation() * glm::inverse(l.offsetRot);
        Vector3 bonePos = bt->position() - boneRot * l.offsetPos;
        if (w >= 1)
            bone->SetPositionAndRotation(bonePos, boneRot);
        else
            bone->SetPositionAndRotation(math::Lerp(bone->position(), bonePos, w), math::Slerp(bone->rotation(), boneRot, w));
    }
}

void Ragdoll::OnDisable() {
    // A figure switched off (pooled, say) takes its twin with it.
    GameObject* t = twin.Get();
    if (t && !t->transform()->IsChildOf(transform())) t->SetActive(false);
}

void Ragdoll::OnDestroy() {
    // The twin left the figure's hierarchy on activation; it goes with it.
    GameObject* t = twin.Get();
    if (t && !t->transform()->IsChildOf(transform())) Destroy(t);
}

}  // namespace engine
