/*
 * Treats a killed tween as ended, so a wait on it cannot hang.
 */
#include "game/utils/TweenExtras.h"

namespace Quorvi::Extensions {

bool TweenExtras::IsKilledOrCompleted(const engine::Tween& tween) { return !tween.IsActive() || tween.IsComplete(); }

engine::Task<> TweenExtras::AsyncWaitForCompletion(engine::Tween tween, engine::CancellationTokenSource source) {
    if (!tween.IsActive()) co_return;
    // The handle is captured by value because the check runs again on later frames.
    co_await engine::WaitUntil([tween] { return IsKilledOrCompleted(tween); }, source.Token());
}

}  // namespace Quorvi::Extensions
