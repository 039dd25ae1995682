#pragma once
// FillableButtonView: a button that fills up from a reactive value (0..1)
// and can only be clicked once full; while full it pulses for attention
// without end.
//
// Every change of the source tweens the fill image to the new value at
// fillSpeed (fill units per second, unscaled time, fillEase). Reaching 1
// makes the button interactable and starts the pulse; dropping below 1 makes
// it refused-click only and stops the pulse after the one playing. Values
// past 0..1 fill to the nearest end; a value that is not a number is ignored.
//
// A refill while the last pulse of a stopped loop still plays waits for that
// pulse to end before pulsing again, so one loop runs at a time.
//
// The source subscription ends when the button is destroyed, or when another
// source (or none) is given. The button keeps listening while hidden, so it
// is up to date when it shows again.
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "game/ui/ClickableView.h"
#include "game/ui/ValueSubscription.h"

namespace QuorviLab::UIBuilder::AddOns {

class FillableButtonView : public ButtonView {
public:
    using Source = QuorviLab::Reactive::ReactiveValue<float>;

    // ---- designer data ----
    engine::Ref<engine::Image> fillImage;          // a filled image showing the value
    float fillSpeed = 1;                           // fill units per second
    engine::Ease fillEase = engine::Ease::OutQuad;

    // Follows `source` from now on (absent: follows nothing), FillUpdate
    // called at once with its (OldValue, Value).
    void SetFillSource(Source* source);
    Source* FillSource() const { return fillSource.source(); }

    // One change of the source.
    virtual void FillUpdate(float ov, float nv);

    bool IsFilled() const { return isFilled; }
    engine::Tween FillTween() const { return fillTween; }

    void OnDestroy() override;
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        ButtonView::Reflect(f);
        f.Add("fillImage", &FillableButtonView::fillImage)
            .Add("fillSpeed", &FillableButtonView::fillSpeed)
            .Add("fillEase", &FillableButtonView::fillEase);
    }

private:
    void StartPulse();
    engine::Task<> PulseAfterLastOne(int request);

    engine::Tween fillTween;
    bool isFilled = false;
    int pulseRequest = 0;  // bumped to call off a pulse waiting to start
    ValueSubscription<float> fillSource;
};

}  // namespace QuorviLab::UIBuilder::AddOns
