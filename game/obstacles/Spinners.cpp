/*
 * Drives three independent props: two advance a rotation by frame time in Update, while the
 * bouncer builds a tween sequence once in Awake and leaves the motion to it until OnDestroy kills
 * it.
 */
#include "game/obstacles/Spinners.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

void RollingGrinderRotator::Update() {
    transform()->Rotate({0, 0, rorataionSpeed * engine::Time::deltaTime}, engine::Transform::Space::Self);
}

void Bouncer::Awake() {
    engine::Transform* t = transform();
    animation = engine::Sequence::Create();
    animation.Append(engine::tweens::Scale(t, punch, durationFirstScale).SetEase(ease));
    animation.Append(engine::tweens::Scale(t, engine::Vector3(1, 1, 1), durationSecondScale));
    animation.SetLoops(-1, engine::LoopType::Yoyo);
    // This rest closes the sequence, and yoyo plays it at the end of the forward pass and again at
    // the start of the backward one: a chillTime of 0.5 gives a full second of stillness.
    animation.AppendInterval(chillTime);
}

void Bouncer::OnDestroy() { animation.Kill(); }

void Bouncer::ExposeState(engine::Json& out) const { out["animating"] = animation.IsActive(); }

namespace Quorvi::Trundle::Utils {

namespace {
float Wrap360(float a) {
    // fmod keeps the sign, so -30 stays -30 and the next line makes it 330, while 370 becomes 10.
    a = std::fmod(a, 360.f);
    return a < 0 ? a + 360.f : a;
}
}  // namespace

void Rotate::Update() {
    engine::Transform* t = transform();
    // Angles are read from the transform only on the first frame or when its rotation is no longer
    // the one written last.
    if (!hasAngles_ || t->localRotation() != written_) {
        angles_ = t->localEulerAngles();
        hasAngles_ = true;
    }
    const engine::Vector3 step = rotationVector * engine::Time::deltaTime;
    angles_ = {Wrap360(angles_.x + step.x), Wrap360(angles_.y + step.y), Wrap360(angles_.z + step.z)};
    t->SetLocalEulerAngles(angles_);
    // Read back from the transform, not computed from angles_, so the exact comparison next frame
    // sees the value the transform itself reports.
    written_ = t->localRotation();
}

void Rotate::ExposeState(engine::Json& out) const {
    out["eulerAngles"] = engine::Json::array({angles_.x, angles_.y, angles_.z});
}

}  // namespace Quorvi::Trundle::Utils
