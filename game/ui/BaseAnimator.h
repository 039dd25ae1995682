#pragma once
// BaseAnimator: the animation a view plays to show, hide or draw attention,
// as a designer-made data asset. An animator keeps no state of its own:
// asked for a view it builds and starts a tween that animates that view, or,
// in the immediate form, puts the view in the state the animation ends in.
//
// The view owns the returned tween: it stops it, waits for it, and sets its
// OnStart and OnComplete callbacks to raise its own events, so an animator
// must leave those two callbacks of the tween it returns to the view (inner
// tweens of a sequence may use them freely). Returning no tween is allowed:
// the view then raises none of the events of that show or hide.
#include "engine/reflect/Assets.h"
#include "engine/tween/Tween.h"

namespace QuorviLab::UIBuilder::Core::UIElements {
class View;
}

namespace QuorviLab::UIBuilder::Core::Animator {

class BaseAnimator : public engine::Asset {
public:
    virtual engine::Tween Animate(UIElements::View* view) = 0;
    virtual void AnimateImmediately(UIElements::View* view) = 0;

    static void Reflect(engine::Fields& f) { Asset::Reflect(f); }
};

}  // namespace QuorviLab::UIBuilder::Core::Animator
