/*
 * Turns pointer callbacks into events and press animations. Down and up raise their event and then
 * hand their animator to PlayPointer, which finishes the previous tween before storing the new one
 * in pointerTween; a click only picks between two events. `held` carries the press over to
 * OnDisable, which uses it to tell whether a release must be applied by hand.
 */
#include "game/ui/ClickableView.h"

namespace QuorviLab::UIBuilder::AddOns {

namespace {
// Clear alone would leave no handler at all; adding the empty one restores the state the
// constructor sets up.
void ResetToEmpty(engine::Event<>& e) {
    e.Clear();
    e.Add([] {});
}
}  // namespace

ClickableView::ClickableView() {
    OnDownEvent.Add([] {});
    OnUpEvent.Add([] {});
    OnClickEvent.Add([] {});
    OnClickFailEvent.Add([] {});
}

void ClickableView::RemoveAllOnDownEvents() { ResetToEmpty(OnDownEvent); }
void ClickableView::RemoveAllOnUpEvents() { ResetToEmpty(OnUpEvent); }
void ClickableView::RemoveAllOnClickEvents() { ResetToEmpty(OnClickEvent); }
void ClickableView::RemoveAllOnClickFailEvents() { ResetToEmpty(OnClickFailEvent); }

void ClickableView::FinishPointerTween() {
    if (!pointerTween) return;
    pointerTween.Complete();
    pointerTween.Kill(false);  // a tween that outlives Complete (endless loops) stops here
}

void ClickableView::PlayPointer(const engine::Ref<Animator>& animator) {
    FinishPointerTween();
    Animator* a = animator.Get();
    View* target = viewContainer.Get();
    // With no animator or no container the handle is emptied, so PointerTween() stops returning
    // the finished tween.
    pointerTween = (a && target) ? a->Animate(target) : engine::Tween{};
}

void ClickableView::OnPointerDown(const engine::PointerEventData&) {
    OnDownEvent.Raise();
    held = true;
    PlayPointer(pointerDownAnimator);
}

void ClickableView::OnPointerUp(const engine::PointerEventData&) {
    OnUpEvent.Raise();
    held = false;
    PlayPointer(pointerUpAnimator);
}

void ClickableView::OnPointerClick(const engine::PointerEventData&) {
    if (isInteractable)
        OnClickEvent.Raise();
    else
        OnClickFailEvent.Raise();
}

void ClickableView::OnDisable() {
    // Ended first, so that a running press tween cannot write over the released state applied
    // below.
    FinishPointerTween();
    if (!held) return;
    // The routing sends no release to an inactive view: release it here, or
    // it would come back pressed the next time it is shown.
    held = false;
    Animator* up = pointerUpAnimator.Get();
    if (View* target = viewContainer.Get(); up && target) up->AnimateImmediately(target);
}

void ClickableView::OnDestroy() {
    pointerTween.Kill(false);
    held = false;
}

void ClickableView::ExposeState(engine::Json& out) const {
    View::ExposeState(out);
    out["IsInteractable"] = isInteractable;
}

}  // namespace QuorviLab::UIBuilder::AddOns
