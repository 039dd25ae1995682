#pragma once
// ClickableView: a view that takes taps. The UI's pointer routing tells it of
// a press, a release and a click (press and release on the same view); it
// raises OnDownEvent, OnUpEvent and then OnClickEvent, or OnClickFailEvent
// when IsInteractable is false, so a locked button can still answer with a
// shake or a sound. Press and release always play their animators on
// viewContainer, interactable or not.
//
// One press animation at a time: a press or release first jumps the one
// still playing to its end, so a quick second tap never leaves the graphic
// half pressed. If the view goes inactive while held (its screen hidden
// under the finger) the release never arrives; it is then put in its
// released state at once.
//
// IsInteractable is the widget's own switch, apart from the canvas group's
// interactable flag: a group that is not interactable stops the pointer
// events themselves, so nothing animates and no event is raised.
//
// ButtonView is the plain button: a ClickableView with nothing added.
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerEvents.h"
#include "game/ui/View.h"

namespace QuorviLab::UIBuilder::AddOns {

class ClickableView : public Core::UIElements::View,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
public:
    using View = Core::UIElements::View;

    // ---- designer data ----
    engine::Ref<Animator> pointerDownAnimator;  // played on press; absent = none
    engine::Ref<Animator> pointerUpAnimator;    // played on release; absent = none
    engine::Ref<View> viewContainer;            // the view the press animators act on

    // Each starts with one empty handler.
    engine::Event<> OnDownEvent;
    engine::Event<> OnUpEvent;
    engine::Event<> OnClickEvent;      // a click while interactable
    engine::Event<> OnClickFailEvent;  // a click while not interactable

    ClickableView();

    // Whether a click counts; true at creation.
    bool IsInteractable() const { return isInteractable; }
    void SetIsInteractable(bool on) { isInteractable = on; }

    // Drop every handler of one event, leaving the one empty handler.
    void RemoveAllOnDownEvents();
    void RemoveAllOnUpEvents();
    void RemoveAllOnClickEvents();
    void RemoveAllOnClickFailEvents();

    // The press or release tween (dead when none plays).
    engine::Tween PointerTween() const { return pointerTween; }

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnPointerClick(const engine::PointerEventData& e) override;

    void OnDisable() override;
    void OnDestroy() override;
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        View::Reflect(f);
        f.Add("pointerDownAnimator", &ClickableView::pointerDownAnimator)
            .Add("pointerUpAnimator", &ClickableView::pointerUpAnimator)
            .Add("viewContainer", &ClickableView::viewContainer);
    }

private:
    // Ends the running press or release tween at its end, then starts `animator`.
    void PlayPointer(const engine::Ref<Animator>& animator);
    void FinishPointerTween();

    engine::Tween pointerTween;
    bool isInteractable = true;
    bool held = false;  // a press came and its release not yet
};

class ButtonView : public ClickableView {
public:
    static void Reflect(engine::Fields& f) { ClickableView::Reflect(f); }
};

}  // namespace QuorviLab::UIBuilder::AddOns
