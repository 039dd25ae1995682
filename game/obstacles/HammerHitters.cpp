/*
 * Builds the endless swing of both hammer kinds out of relative rotation tweens. Start makes the
 * tweens, appends them to one sequence and hands the timing to the tween engine; nothing here runs
 * per frame. Control comes back through the completion callbacks of the striking tweens, which
 * pass the blow counter, stats, shake trigger and particles to LandBlow.
 */
#include "game/obstacles/HammerHitters.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace {

// A designer curve as a tween ease; one without keys eases linearly.
void EaseBy(engine::Tween& t, const Quorvi::Trundle::Curve& curve) {
    if (curve.keys.empty()) {
        t.SetEase(engine::Ease::Linear);
        return;
    }
    // The curve is captured by value, so the ease does not depend on the caller's object while the
    // tween runs.
    t.SetEase([curve](float u) { return curve.Evaluate(u); });
}

void WarnNoMovingPart(const engine::Behaviour& b, const char* type) {
    engine::Log::WarningF("{} on \"{}\": no movingPart set; the hammer does not swing", type, b.gameObject()->name());
}

}  // namespace

// ---- HammerOneSideHitter ----

void HammerOneSideHitter::Start() {
    engine::GameObject* part = movingPart.Get();
    if (!part) {
        WarnNoMovingPart(*this, "HammerOneSideHitter");
        return;
    }
    engine::Transform* t = part->transform();
    engine::Tween up = engine::tweens::BlendableRotateBy(t, rotationAngle, getUpTime);
    up.SetEase(upCurve).SetDelay(upStateDelay);
    engine::Tween down = engine::tweens::BlendableRotateBy(t, -rotationAngle, getDownTime);
    // Completion of the strike is also the end of the loop, so the next lift's delay is the rest
    // after the blow.
    down.SetEase(downCurve).SetDelay(downStateDelay).OnComplete([this] { OnDown(); });
    sequence_ = engine::Sequence::Create();
    sequence_.Append(up).Append(down);
    sequence_.SetLoops(-1, engine::LoopType::Restart).SetTarget(this);
}

// The callbacks hold a raw this, so the sequence must not outlive the hitter.
void HammerOneSideHitter::OnDestroy() { sequence_.Kill(); }

void HammerOneSideHitter::OnDown() { LandBlow(blows, stats_, shakeTrigger.Get(), sparks.Get()); }

void HammerOneSideHitter::ExposeState(engine::Json& out) const {
    out["blows"] = blows;
    stats_.Write(out);
}

// ---- HammerTwoSidesHitter ----

void HammerTwoSidesHitter::Start() {
    engine::GameObject* part = movingPart.Get();
    if (!part) {
        WarnNoMovingPart(*this, "HammerTwoSidesHitter");
        return;
    }
    engine::Transform* t = part->transform();
    engine::Tween toLeft = engine::tweens::BlendableRotateBy(t, rotationAngle, getLeftSideTime);
    EaseBy(toLeft, curve);
    toLeft.OnComplete([this] { OnLeftDown(); });
    // Despite its name, leftStateDelay is the length of this rebound; the hammer has no still
    // pause after the blow.
    engine::Tween leftRebound = engine::tweens::BlendableLocalRotateBy(t, -bounseAngle, leftStateDelay);
    EaseBy(leftRebound, bounceCurve);
    engine::Tween toRight = engine::tweens::BlendableRotateBy(t, -rotationAngle, getRightSideTime);
    EaseBy(toRight, curve);
    toRight.OnComplete([this] { OnRightDown(); });
    engine::Tween rightRebound = engine::tweens::BlendableLocalRotateBy(t, bounseAngle, rightStateDelay);
    EaseBy(rightRebound, bounceCurve);
    sequence_ = engine::Sequence::Create();
    // The order makes the turns cancel: with 90 and 10 degrees about one shared axis, the angle
    // goes 90, 80, -10, 0.
    sequence_.Append(toLeft).Append(leftRebound).Append(toRight).Append(rightRebound);
    sequence_.SetLoops(-1, engine::LoopType::Restart).SetTarget(this);
}

void HammerTwoSidesHitter::OnDestroy() { sequence_.Kill(); }

void HammerTwoSidesHitter::OnLeftDown() { LandBlow(blows, stats_, shakeTrigger.Get(), leftParticles.Get()); }
void HammerTwoSidesHitter::OnRightDown() { LandBlow(blows, stats_, shakeTrigger.Get(), rightParticles.Get()); }

void HammerTwoSidesHitter::ExposeState(engine::Json& out) const {
    out["blows"] = blows;
    stats_.Write(out);
}
