#pragma once
// SequenceAnimator: several animators played as one timeline. Each row's
// animator builds its tween for the same view, and the row's order places it:
// Append after everything placed so far, Prepend before it (moving the rest
// later by its length), Insert at time 0 beside whatever else starts there.
// Rows keep their own eases and delays (a delay becomes a gap before the row,
// which is how SequenceAnimatorDelay holds later rows back), and speed-based
// rows keep their rate: a row's length is known when the timeline reaches it.
// The whole timeline runs on real time with `ease` over it.
//
// A row without an animator, or whose animator makes no tween, is skipped; a
// row that leads back to a sequence being built (a sequence inside itself) is
// skipped with an error instead of building for ever.
#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "game/ui/BaseAnimator.h"

namespace QuorviLab::UIBuilder::Core::Animator::Custom {

enum class AnimationOrderType { Append = 0, Prepend = 1, Insert = 2 };

struct SequenceAnimatorRow {
    engine::Ref<BaseAnimator> Animator;
    AnimationOrderType order = AnimationOrderType::Append;

    static void Reflect(engine::Fields& f) {
        f.Add("Animator", &SequenceAnimatorRow::Animator).Add("order", &SequenceAnimatorRow::order);
    }
};

class SequenceAnimator : public BaseAnimator {
public:
    engine::Ease ease = engine::Ease::Linear;  // over the whole timeline
    bool useStartPosition = false;             // first put the view at startPosition
    engine::Vector3 startPosition{0, 0, 0};    // local position
    std::vector<SequenceAnimatorRow> animators;

    engine::Tween Animate(UIElements::View* view) override;
    // Every row's end state, in list order (so where rows animate the same
    // value, the last row in the list decides).
    void AnimateImmediately(UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("ease", &SequenceAnimator::ease)
            .Add("useStartPosition", &SequenceAnimator::useStartPosition)
            .Add("startPosition", &SequenceAnimator::startPosition)
            .Add("animators", &SequenceAnimator::animators);
    }
};

// A row that changes nothing and lasts `delay` seconds: inside a sequence it
// holds the rows appended after it back by that long.
class SequenceAnimatorDelay : public BaseAnimator {
public:
    float delay = 0;  // seconds

    engine::Tween Animate(UIElements::View* view) override;
    void AnimateImmediately(UIElements::View*) override {}

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("delay", &SequenceAnimatorDelay::delay);
    }
};

}  // namespace QuorviLab::UIBuilder::Core::Animator::Custom

ENGINE_ENUM_NAMES(QuorviLab::UIBuilder::Core::Animator::Custom::AnimationOrderType,
                  {{QuorviLab::UIBuilder::Core::Animator::Custom::AnimationOrderType::Append, "Append"},
                   {QuorviLab::UIBuilder::Core::Animator::Custom::AnimationOrderType::Prepend, "Prepend"},
                   {QuorviLab::UIBuilder::Core::Animator::Custom::AnimationOrderType::Insert, "Insert"}});
