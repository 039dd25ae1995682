#pragma once
// Small tween helpers: an integer material property tween, and waiting for a
// tween to end.
#include "engine/async/Task.h"
#include "engine/tween/Tweens.h"

namespace Quorvi::Extensions {

class TweenExtras {
public:
    // Tweens the material's integer property `propertyId` from its current
    // value to `endValue`, through its GetInt / SetInt. Dies quietly with the material.
    template <typename M>
    static engine::Tween DOInt(M* material, int endValue, int propertyId, float duration) {
        return engine::tweens::To(
            engine::Ref<M>(material), [propertyId](M* m) { return m->GetInt(propertyId); },
            [propertyId](M* m, int v) { m->SetInt(propertyId, v); }, endValue, duration);
    }

    // True once the tween is no longer active, or has completed.
    static bool IsKilledOrCompleted(const engine::Tween& tween);

    // Ends at once for an inactive tween; otherwise checks IsKilledOrCompleted
    // once per frame after Update and ends when it holds. Cancelling the
    // source ends the wait as cancelled.
    static engine::Task<> AsyncWaitForCompletion(engine::Tween tween, engine::CancellationTokenSource source);
};

}  // namespace Quorvi::Extensions
