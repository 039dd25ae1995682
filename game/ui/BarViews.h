#pragma once
// Bars: views that show a value from 0 to 1, with optional text labels.
//
// SetValue stores the value clamped to 0..1 (a value that is not a number
// leaves the bar as it is), writes `standartText` + the given text into every
// label when a text is given, and redraws. ConnectTo follows a reactive
// value instead: SetValue(new value) at once and on every change, until the
// bar is destroyed or connected elsewhere (a bar keeps following while
// hidden, so it is current when it shows again).
//
// FillableImageBar sets a filled image's fill at once. HorizontalBarView
// moves the right anchor of its fill image's rectangle to the value at
// fillSpeed (anchor units per second, unscaled time, fillEase).
#include <optional>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/ValueSubscription.h"
#include "game/ui/View.h"

namespace QuorviLab::UIBuilder::AddOns {

class BarViewBase : public Core::UIElements::View {
public:
    using Source = QuorviLab::Reactive::ReactiveValue<float>;

    // ---- designer data ----
    std::vector<engine::Ref<engine::Text>> Text;  // labels showing the value's text
    std::string standartText;                     // put before the text in every label

    float GetValue() const { return fillAmount; }
    void SetValue(float amount, const std::optional<std::string>& textValue = std::nullopt);
    // Follows `source` from now on (absent: follows nothing).
    void ConnectTo(Source* source);
    Source* ConnectedSource() const { return source.source(); }

    void OnDestroy() override;
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        View::Reflect(f);
        f.Add("Text", &BarViewBase::Text).Add("standartText", &BarViewBase::standartText);
    }

protected:
    // Shows fillAmount.
    virtual void Redraw() = 0;

    float fillAmount = 0;  // 0..1

private:
    ValueSubscription<float> source;
};

class FillableImageBar : public BarViewBase {
public:
    engine::Ref<engine::Image> fillImage;  // a filled image

    static void Reflect(engine::Fields& f) {
        BarViewBase::Reflect(f);
        f.Add("fillImage", &FillableImageBar::fillImage);
    }

protected:
    void Redraw() override;
};

class HorizontalBarView : public BarViewBase {
public:
    engine::Ref<engine::Image> fillImage;  // its rectangle's right anchor marks the value
    float fillSpeed = 1;                   // anchor units per second
    engine::Ease fillEase = engine::Ease::OutQuad;

    void SetFillSpeed(float amount) { fillSpeed = amount; }
    float GetFillSpeed() const { return fillSpeed; }
    engine::Tween FillTween() const { return tween; }

    void OnDestroy() override;

    static void Reflect(engine::Fields& f) {
        BarViewBase::Reflect(f);
        f.Add("fillImage", &HorizontalBarView::fillImage)
            .Add("fillSpeed", &HorizontalBarView::fillSpeed)
            .Add("fillEase", &HorizontalBarView::fillEase);
    }

protected:
    void Redraw() override;

private:
    engine::Tween tween;
};

}  // namespace QuorviLab::UIBuilder::AddOns
