/*
 * Moves the press out and back for ever with one looping tween sequence built in Start, and
 * reports a blow to LandBlow once per loop.
 */
#include "game/obstacles/OverheadAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

void OverheadAnimation::Start() {
    engine::GameObject* part = movingPart.Get();
    if (!part) {
        engine::Log::WarningF("OverheadAnimation on \"{}\": no movingPart set; the press does not move",
                              gameObject()->name());
        return;
    }
    engine::Transform* t = part->transform();
    engine::Tween first = engine::tweens::BlendableMoveBy(t, movePoint, getUpTime);
    // The blow belongs to the end of this first move, by movePoint, not to the return.
    first.SetEase(upCurve).SetDelay(upStateDelay).OnComplete([this] { OnDown(); });
    // The exact opposite of the first move, so restarted loops do not drift.
    engine::Tween back = engine::tweens::BlendableMoveBy(t, -movePoint, getDownTime);
    back.SetEase(downCurve).SetDelay(downStateDelay);
    sequence_ = engine::Sequence::Create();
    sequence_.Append(first).Append(back);
    sequence_.SetLoops(-1, engine::LoopType::Restart).SetTarget(this);
}

// Stops the loop before its callback could reach a destroyed press.
void OverheadAnimation::OnDestroy() { sequence_.Kill(); }

void OverheadAnimation::OnDown() { LandBlow(blows, stats_, shakeTrigger.Get(), sparks.Get()); }

void OverheadAnimation::ExposeState(engine::Json& out) const {
    out["blows"] = blows;
    stats_.Write(out);
}
