/*
 * Builds one timeline from a list of animators that each make their own tween for the same view.
 * Animate and AnimateImmediately both walk the rows through RowAnimator, which drops empty rows
 * and rows that would recurse. That check relies on a stack shared by all sequences: BuildScope
 * keeps an animator on it for the length of a call, so a nested sequence can see its ancestors.
 */
#include "game/ui/SequenceAnimator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/ui/AnimatorSupport.h"
#include "game/ui/View.h"

namespace QuorviLab::UIBuilder::Core::Animator::Custom {

using UIElements::View;

namespace {

// The sequences being built or applied right now, innermost last. A row that
// names one of them again would recurse without end.
std::vector<const SequenceAnimator*>& Building() {
    static std::vector<const SequenceAnimator*> stack;
    return stack;
}

// Popping in the destructor keeps the stack balanced on every way out of the caller. Copying is
// deleted because a copy would pop a second time.
class BuildScope {
public:
    explicit BuildScope(const SequenceAnimator* s) { Building().push_back(s); }
    ~BuildScope() { Building().pop_back(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// The row's animator, or null when it has none or leads back into a sequence
// being built (logged).
BaseAnimator* RowAnimator(const SequenceAnimator& owner, const SequenceAnimatorRow& row, size_t index) {
    BaseAnimator* a = row.Animator.Get();
    if (!a) return nullptr;
    auto& stack = Building();
    // Only ancestors are refused. If A holds B and B holds A, B's row finds A on the stack {A, B}
    // and is skipped; the same animator in two rows of one list is fine, since it has left the
    // stack before the second row.
    if (std::find(stack.begin(), stack.end(), a) != stack.end()) {
        engine::Log::ErrorF("{}: row {} leads back into a sequence it is part of; the row is skipped",
                            detail::Label(owner, "SequenceAnimator"), index);
        return nullptr;
    }
    return a;
}

}  // namespace

engine::Tween SequenceAnimator::Animate(View* view) {
    if (!view) return {};
    if (useStartPosition) view->transform()->SetLocalPosition(startPosition);
    BuildScope scope(this);
    engine::Sequence timeline = engine::Sequence::Create();
    for (size_t i = 0; i < animators.size(); ++i) {
        BaseAnimator* a = RowAnimator(*this, animators[i], i);
        if (!a) continue;
        engine::Tween row = a->Animate(view);
        if (!row) continue;
        // Rows are placed in list order: a 1 s Append followed by a 2 s Prepend puts the second
        // row at 0 to 2 and the first at 2 to 3.
        switch (animators[i].order) {
            case AnimationOrderType::Prepend: timeline.Prepend(row); break;
            case AnimationOrderType::Insert: timeline.Insert(0, row); break;
            case AnimationOrderType::Append:
            default: timeline.Append(row); break;
        }
    }
    timeline.SetIgnoreTimeScale().SetEase(ease);
    return timeline;
}

// Neither startPosition nor the rows' order values are used here.
void SequenceAnimator::AnimateImmediately(View* view) {
    if (!view) return;
    BuildScope scope(this);
    for (size_t i = 0; i < animators.size(); ++i)
        if (BaseAnimator* a = RowAnimator(*this, animators[i], i)) a->AnimateImmediately(view);
}

engine::Tween SequenceAnimatorDelay::Animate(View* view) {
    if (!view) return {};
    // Runs from 1 to 1 in no time with a setter that does nothing, so the delay is its whole
    // length.
    return engine::tweens::To(
               engine::Ref<View>(view), [](View*) { return 1; }, [](View*, int) {}, 1, 0.f)
        .SetDelay(delay)
        .SetIgnoreTimeScale();
}

}  // namespace QuorviLab::UIBuilder::Core::Animator::Custom
