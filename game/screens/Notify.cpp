/*
 * Shows the count, switches the badge's object on or off and drives the repeating shake.
 * SetNotifyCount and OnEnable both ask StartLoop for the loop, and its guard keeps them from
 * starting two. OnDisable and OnDestroy end the loop through StopLoop.
 */
#include "game/screens/Notify.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Quorvi::Trundle::UI {

void Notify::SetNotifyCount(int count) {
    // Stored before SetActive, because the OnEnable it can trigger reads the count in StartLoop.
    notifyCount = count;
    if (engine::Text* label = text.Get()) label->text = std::to_string(count);
    gameObject()->SetActive(count != 0);  // on: OnEnable starts the loop
    if (count != 0) StartLoop();          // already on: no OnEnable comes
}

void Notify::OnEnable() { StartLoop(); }
void Notify::OnDisable() { StopLoop(); }
void Notify::OnDestroy() { StopLoop(); }

void Notify::StartLoop() {
    if (notifyCount == 0 || !isActiveAndEnabled() || loop.IsRunning()) return;
    ++loopsStarted;
    loop = engine::StartRoutine(this, ShakeLoop());
}

void Notify::StopLoop() {
    shopIconTween.Kill(false);
    if (loop.IsRunning()) engine::StopRoutine(this, loop);
    loop = {};
}

engine::Routine Notify::ShakeLoop() {
    while (notifyCount != 0) {
        if (engine::Image* icon = shopIcon.Get()) {
            // A duration above the 2 second period would leave the last shake still running when
            // the next one begins.
            shopIconTween.Kill(false);
            shopIconTween = engine::tweens::ShakePosition(icon->transform(), duration,
                                                          engine::Vector3(intensity, intensity, intensity), 10, 90,
                                                          true);
        }
        // Outside the icon check on purpose: without an icon the loop must still wait, or it would
        // spin forever within one frame.
        co_await engine::WaitForSeconds(kShakePeriod);
    }
}

void Notify::ExposeState(engine::Json& out) const {
    out["Count"] = notifyCount;
    out["shaking"] = IsShaking();
}

}  // namespace Quorvi::Trundle::UI
