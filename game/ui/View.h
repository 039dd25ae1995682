#pragma once
// View: a piece of on-screen UI that is shown and hidden by animation.
//
// A view is visible exactly when its own game object is active. Show plays
// the in animation: when it starts playing (after any delay the animator set)
// the show-start event fires, which activates the object; when it ends the
// show-end event fires. Hide plays the out animation; its hide-end event
// deactivates the object. A show or hide cuts off the one still running, and
// a cut-off tween raises none of its outstanding events. The immediate forms
// apply the end state and raise the events at once.
//
// Each event runs, in order: the view's own hook (OnShowStart...), then for
// show start the activation and for hide end the deactivation, then every
// one-shot action queued for that event (oldest first, the queue emptied),
// then whatever other code added. Init wires this up before the first show
// (the UI manager does it for every screen). Init is safe to call again: the
// wiring, the home values and OnInit happen only the first time, so a view
// set up by two start-up paths does not run its hooks twice per event.
//
// A view without an animator for a show or hide still plays one: an empty
// tween that starts and ends in the frame it was asked for, so the events
// run as with a real animation and the view shows or hides at once.
//
// The attention loop repeats the attention animation `count` times (negative:
// until DisableAttention). Views animate on unscaled time, so they play while
// the game is paused.
#include <deque>
#include <functional>

#include "engine/core/GameObject.h"  // reference fields resolve through it
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/BaseAnimator.h"

namespace QuorviLab::UIBuilder::Core::UIElements {

class View : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    using Animator = QuorviLab::UIBuilder::Core::Animator::BaseAnimator;

    // ---- designer data ----
    engine::Ref<engine::CanvasGroup> CG;      // opacity and touch switches of the view
    engine::Ref<engine::RectTransform> Rect;  // the view's own rectangle
    engine::Ref<Animator> InAnimation;        // played by Show; absent = show at once
    engine::Ref<Animator> OutAnimation;       // played by Hide; absent = hide at once
    engine::Ref<Animator> AttentionAnimator;  // repeated by the attention loop

    // ---- events (raised after the change they report) ----
    engine::Event<> OnShowStartEvent;
    engine::Event<> OnShowEndEvent;
    engine::Event<> OnHideStartEvent;
    engine::Event<> OnHideEndEvent;

    // One-shot actions for the next time the matching event fires.
    std::deque<Action> ShowStartEventsQueue;
    std::deque<Action> ShowEndEventsQueue;
    std::deque<Action> HideStartEventsQueue;
    std::deque<Action> HideEndEventsQueue;

    // Home values recorded by Init; animators return the view to them.
    engine::Vector3 InitLocalPosition{0, 0, 0};
    engine::Quaternion InitLocalRotation{1, 0, 0, 0};
    engine::Vector3 InitLocalScale{1, 1, 1};

    void Init();

    // The show or hide tween (none when the animator made none).
    engine::Tween Show(bool startCallback, bool endCallback);
    engine::Tween Hide(bool startCallback, bool endCallback);
    void ShowImmediately(bool startCallback, bool endCallback);
    void HideImmediately(bool startCallback, bool endCallback);

    // Sets the repetitions left and starts a loop (each call starts one more).
    void EnableAttention(int count);
    // No further repetition; the one playing finishes.
    void DisableAttention() { attentionCount = 0; }
    engine::Task<> AttentionLoop();

    void Enable();   // activates the view's object
    void Disable();  // deactivates it
    void EnableInteraction();   // the canvas group takes touches and is interactable
    void DisableInteraction();  // neither

    // Whether the view's own object is active (not its parents'). Setting
    // true shows, false hides, both with their events.
    bool IsVisible() const;
    void SetIsVisible(bool visible);
    void ExposeState(engine::Json& out) const override;
    bool Interactable() const;
    void SetInteractable(bool on);

    // Runs and removes actions from the front until the queue is empty
    // (actions queued by an action run too).
    static void InvokeQueueActions(std::deque<Action>& queue);

    engine::Tween AnimationTween() const { return animationTween; }
    engine::Tween AttentionTween() const { return attentionTween; }
    int AttentionCount() const { return attentionCount; }

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("CG", &View::CG)
            .Add("Rect", &View::Rect)
            .Add("InAnimation", &View::InAnimation)
            .Add("OutAnimation", &View::OutAnimation)
            .Add("AttentionAnimator", &View::AttentionAnimator);
    }

protected:
    // Hooks for subclasses; all do nothing here.
    virtual void OnInit() {}
    virtual void OnShowStart() {}
    virtual void OnShowEnd() {}
    virtual void OnHideStart() {}
    virtual void OnHideEnd() {}

private:
    engine::Tween Play(const engine::Ref<Animator>& animator, bool show, bool startCallback, bool endCallback);
    engine::Tween InstantTween();

    engine::Tween animationTween;
    engine::Tween attentionTween;
    int attentionCount = 0;
    bool wired = false;
};

}  // namespace QuorviLab::UIBuilder::Core::UIElements
