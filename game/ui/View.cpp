/*
 * Switches a view on and off through four events. Show and Hide pass their animator to Play, which
 * ties the events to the tween's start and completion; the immediate forms raise the same events
 * directly. The handlers added by Init do the activating and deactivating, so the callback flags
 * matter: Show with startCallback false animates the view but leaves the object's active state
 * alone.
 */
#include "game/ui/View.h"

#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace QuorviLab::UIBuilder::Core::UIElements {

void View::Init() {
    if (!wired) {
        wired = true;
        OnShowStartEvent.Add([this] {
            OnShowStart();
            Enable();
            InvokeQueueActions(ShowStartEventsQueue);
        });
        OnShowEndEvent.Add([this] {
            OnShowEnd();
            InvokeQueueActions(ShowEndEventsQueue);
        });
        OnHideStartEvent.Add([this] {
            OnHideStart();
            InvokeQueueActions(HideStartEventsQueue);
        });
        OnHideEndEvent.Add([this] {
            OnHideEnd();
            // Deactivated before the queue runs, so an action that shows the view again is not
            // undone here.
            Disable();
            InvokeQueueActions(HideEndEventsQueue);
        });
        // Recorded before OnInit and the hide below, either of which may move the view.
        InitLocalPosition = transform()->localPosition();
        InitLocalRotation = transform()->localRotation();
        InitLocalScale = transform()->localScale();
        OnInit();
    }
    // Outside the guard, so it runs on every call: an inactive object takes the out animator's end
    // state without events.
    if (!gameObject()->activeSelf()) HideImmediately(false, false);
}

engine::Tween View::InstantTween() {
    // Getter and setter do nothing; the tween exists for its start and completion callbacks.
    return engine::tweens::To(
               engine::Ref<View>(this), [](View*) { return 0.f; }, [](View*, float) {}, 0.f, 0.f)
        .SetIgnoreTimeScale();
}

engine::Tween View::Play(const engine::Ref<Animator>& animator, bool show, bool startCallback, bool endCallback) {
    engine::Tween t = animator ? animator->Animate(this) : InstantTween();
    animationTween = t;
    // With no tween there is nothing to raise the events, so the object's active state stays
    // unchanged.
    if (!t) return t;
    // The callbacks may outlive the view, so they resolve a reference rather than use a bare this.
    engine::Ref<View> self(this);
    if (startCallback)
        t.OnStart([self, show] {
            if (View* v = self.Get()) (show ? v->OnShowStartEvent : v->OnHideStartEvent).Raise();
        });
    if (endCallback)
        t.OnComplete([self, show] {
            if (View* v = self.Get()) (show ? v->OnShowEndEvent : v->OnHideEndEvent).Raise();
        });
    return t;
}

engine::Tween View::Show(bool startCallback, bool endCallback) {
    animationTween.Kill(false);  // a dead handle ignores this
    return Play(InAnimation, true, startCallback, endCallback);
}

engine::Tween View::Hide(bool startCallback, bool endCallback) {
    animationTween.Kill(false);
    attentionTween.Kill(false);
    return Play(OutAnimation, false, startCallback, endCallback);
}

void View::ShowImmediately(bool startCallback, bool endCallback) {
    animationTween.Kill(false);
    // The start event comes first so that the object is active when the animator poses it.
    if (startCallback) OnShowStartEvent.Raise();
    if (Animator* a = InAnimation.Get()) a->AnimateImmediately(this);
    if (endCallback) OnShowEndEvent.Raise();
}

void View::HideImmediately(bool startCallback, bool endCallback) {
    animationTween.Kill(false);
    if (startCallback) OnHideStartEvent.Raise();
    if (Animator* a = OutAnimation.Get()) a->AnimateImmediately(this);
    if (endCallback) OnHideEndEvent.Raise();
}

void View::EnableAttention(int count) {
    attentionCount = count;
    AttentionLoop().Forget();
}

engine::Task<> View::AttentionLoop() {
    engine::CancellationToken token = engine::GetCancellationTokenOnDestroy(this);
    // A count of 2 goes 2, 1, 0 and plays twice; -1 only moves further from zero.
    while (attentionCount != 0) {
        --attentionCount;
        if (attentionTween) {
            attentionTween.Complete();
            attentionTween.Kill(false);
        }
        Animator* animator = AttentionAnimator.Get();
        attentionTween = animator ? animator->Animate(this) : engine::Tween{};
        // Without a tween to wait for the loop would spin within one frame.
        if (!attentionTween) co_return;
        // The token ends the wait when the view is destroyed; the loop uses its members after
        // resuming.
        co_await attentionTween.AsyncWaitForCompletion(token);
    }
}

void View::Enable() { gameObject()->SetActive(true); }
void View::Disable() { gameObject()->SetActive(false); }

void View::EnableInteraction() {
    if (engine::CanvasGroup* g = CG.Get()) {
        g->blocksRaycasts = true;
        g->interactable = true;
    }
}

void View::DisableInteraction() {
    if (engine::CanvasGroup* g = CG.Get()) {
        g->blocksRaycasts = false;
        g->interactable = false;
    }
}

bool View::IsVisible() const { return gameObject()->activeSelf(); }

void View::ExposeState(engine::Json& out) const {
    out["visible"] = IsVisible();
    out["interactable"] = Interactable();
}

void View::SetIsVisible(bool visible) {
    if (visible)
        Show(true, true);
    else
        Hide(true, true);
}

bool View::Interactable() const {
    const engine::CanvasGroup* g = CG.Get();
    return g && g->interactable;
}

void View::SetInteractable(bool on) {
    if (on)
        EnableInteraction();
    else
        DisableInteraction();
}

void View::InvokeQueueActions(std::deque<Action>& queue) {
    while (!queue.empty()) {
        // Taken out before it runs, so an action that adds to the queue or drains it again cannot
        // repeat itself.
        Action a = std::move(queue.front());
        queue.pop_front();
        if (a) a();
    }
}

}  // namespace QuorviLab::UIBuilder::Core::UIElements
