/*
 * Gives the view animators their common checks and fallbacks, so that a badly set up asset or view
 * still yields something usable. CheckedSpeed and GroupToFade each keep their own set of instance
 * ids and warn through Label only when FirstTime sees an id for the first time. SetRaycasts and
 * Idle work without a warning.
 */
#include "game/ui/AnimatorSupport.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/ui/View.h"

namespace QuorviLab::UIBuilder::Core::Animator::detail {

namespace {
// Instance ids are unique for the life of the process, so these sets never
// confuse a new object with one that was destroyed.
bool FirstTime(std::unordered_set<uint64_t>& seen, const engine::Object& o) {
    // insert reports true only when the id was not in the set yet, so one call both tests and
    // records it.
    return seen.insert(o.InstanceId()).second;
}
}  // namespace

std::string Label(const BaseAnimator& animator, const char* type) {
    // The path wins over the name; with both empty the label is the type alone.
    const std::string& where = !animator.path().empty() ? animator.path() : animator.name();
    return where.empty() ? std::string(type) : std::string(type) + " " + where;
}

float CheckedSpeed(const BaseAnimator& animator, const char* type, float speed) {
    // A speed that is not a number fails this comparison too and ends up as 0.
    if (speed > 0) return speed;
    static std::unordered_set<uint64_t> warned;
    if (FirstTime(warned, animator))
        engine::Log::WarningF("{}: speed {} is not above 0, so the animation jumps to its end", Label(animator, type),
                              speed);
    return 0;
}

void SetRaycasts(UIElements::View* view, bool blocksRaycasts) {
    if (!view) return;
    if (engine::CanvasGroup* g = view->CG.Get()) g->blocksRaycasts = blocksRaycasts;
}

engine::CanvasGroup* GroupToFade(UIElements::View* view, const BaseAnimator& animator, const char* type) {
    if (!view) return nullptr;
    if (engine::CanvasGroup* g = view->CG.Get()) return g;
    // Keyed by view, not by animator: one animator shared by three views without a group gives
    // three warnings.
    static std::unordered_set<uint64_t> warned;
    if (FirstTime(warned, *view))
        engine::Log::WarningF("{}: view \"{}\" has no canvas group to fade; it shows and hides without fading",
                              Label(animator, type), view->name());
    return nullptr;
}

engine::Tween Idle(UIElements::View* view, float seconds) {
    // The value runs from 0 to 0 and the setter ignores it, so only the duration matters; negative
    // seconds count as 0.
    return engine::tweens::To(
               engine::Ref<UIElements::View>(view), [](UIElements::View*) { return 0.f; },
               [](UIElements::View*, float) {}, 0.f, std::max(0.f, seconds))
        .SetIgnoreTimeScale();
}

}  // namespace QuorviLab::UIBuilder::Core::Animator::detail
