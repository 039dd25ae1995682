#pragma once
// What the view animators share: the speed check, the raycast switch, the
// canvas group a fade needs, and a tween that stands in when there is
// nothing to animate.
#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/BaseAnimator.h"

namespace QuorviLab::UIBuilder::Core::Animator::detail {

// The animator as log lines name it: its type and its asset path (or its
// name, for one made in code), "FadeAnimator ui/animators/FadeIn.json".
std::string Label(const BaseAnimator& animator, const char* type);

// The rate to make a speed-based tween with. A speed that is not above 0
// cannot cover a distance: the tween then takes no time and jumps to its end
// (after its delay), and the asset is named in a warning, once per asset.
float CheckedSpeed(const BaseAnimator& animator, const char* type, float speed);

// Writes the animator's raycast flag to the view's canvas group at once; a
// view without one has nothing to switch.
void SetRaycasts(UIElements::View* view, bool blocksRaycasts);

// The canvas group a fade works on. Null when the view has none, with a
// warning the first time a fade meets that view.
engine::CanvasGroup* GroupToFade(UIElements::View* view, const BaseAnimator& animator, const char* type);

// A tween on the view that changes nothing and lasts `seconds` (0: it ends
// in the frame it starts), on real time. It stands in for an animation that
// has nothing to act on, so the view's show and hide events still run.
engine::Tween Idle(UIElements::View* view, float seconds);

}  // namespace QuorviLab::UIBuilder::Core::Animator::detail
