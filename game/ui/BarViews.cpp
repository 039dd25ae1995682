/*
 * Turns a value into a bar's drawn state: SetValue limits and stores it, then calls the Redraw of
 * the concrete bar. A connected source feeds the same path through its callback. The filled image
 * is set directly, while the horizontal bar replaces its running tween on each redraw.
 */
#include "game/ui/BarViews.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace QuorviLab::UIBuilder::AddOns {

void BarViewBase::SetValue(float amount, const std::optional<std::string>& textValue) {
    // The labels are written before the number is checked, so a given text appears even when the
    // amount is not a number.
    if (textValue)
        for (const engine::Ref<engine::Text>& label : Text)
            if (engine::Text* t = label.Get()) t->text = standartText + *textValue;
    // clamp would let such a value through unchanged and it would reach the drawing; 1.4, by
    // contrast, is stored as 1.
    if (std::isnan(amount)) return;
    fillAmount = std::clamp(amount, 0.f, 1.f);
    Redraw();
}

void BarViewBase::ConnectTo(Source* s) {
    engine::Ref<BarViewBase> self(this);
    source.Connect(s, [self](float, float nv) {
        // No text is passed, so followed changes move the bar and leave the labels as they are.
        if (BarViewBase* bar = self.Get()) bar->SetValue(nv);
    });
}

void BarViewBase::OnDestroy() { source.Reset(); }

void BarViewBase::ExposeState(engine::Json& out) const {
    View::ExposeState(out);
    out["fillAmount"] = fillAmount;
}

void FillableImageBar::Redraw() {
    if (engine::Image* image = fillImage.Get()) image->fillAmount = fillAmount;
}

void HorizontalBarView::Redraw() {
    // The old tween would otherwise keep writing the same anchor towards an outdated value.
    tween.Kill(false);
    engine::Image* image = fillImage.Get();
    engine::RectTransform* rt = image ? image->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return;
    // The tween starts from the anchor's current position, so a change half way causes no jump.
    // Going from 0.2 to 0.7 at speed 1 takes 0.5 seconds.
    tween = engine::tweens::To(
                engine::Ref<engine::RectTransform>(rt), [](engine::RectTransform* r) { return r->anchorMax.x; },
                [](engine::RectTransform* r, float x) { r->anchorMax.x = x; }, fillAmount, fillSpeed)
                .SetSpeedBased()
                .SetIgnoreTimeScale()
                .SetEase(fillEase);
}

void HorizontalBarView::OnDestroy() {
    // The source is let go first, so no further change can start a new tween after the kill.
    BarViewBase::OnDestroy();
    tween.Kill(false);
}

}  // namespace QuorviLab::UIBuilder::AddOns
