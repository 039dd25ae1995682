#include "game/ui/FillableButtonView.h"

#include <algorithm>
#include <cmath>

#include "engine/async/Scheduler.h"
#include "engine/tween/UiTweens.h"

namespace QuorviLab::UIBuilder::AddOns {

void FillableButtonView::SetFillSource(Source* source) {
    engine::Ref<FillableButtonView> self(this);
    fillSource.Connect(source, [self](float ov, float nv) {
        if (FillableButtonView* b = self.Get()) b->FillUpdate(ov, nv);
    });
}

void FillableButtonView::FillUpdate(float /*ov*/, float nv) {
    if (std::isnan(nv)) return;
    const bool wasFilled = isFilled;
    isFilled = nv >= 1;

    fillTween.Kill(false);
    if (engine::Image* image = fillImage.Get())
        fillTween = engine::tweens::FillImage(image, std::clamp(nv, 0.f, 1.f), fillSpeed)
                        .SetSpeedBased()
                        .SetIgnoreTimeScale()
                        .SetEase(fillEase);

    SetIsInteractable(isFilled);

    if (isFilled == wasFilled) return;
    if (isFilled) {
        StartPulse();
    } else {
        ++pulseRequest;
        DisableAttention();
    }
}

void FillableButtonView::StartPulse() {
    // A loop told to stop is still waiting for its last pulse; a new loop
    // started now would wake it again and the two would cut each other's
    // pulses short every frame. Start once that pulse is over.
    if (AttentionTween()) {
        PulseAfterLastOne(++pulseRequest).Forget();
        return;
    }
    EnableAttention(-1);
}

engine::Task<> FillableButtonView::PulseAfterLastOne(int request) {
    engine::CancellationToken token = engine::GetCancellationTokenOnDestroy(this);
    co_await AttentionTween().AsyncWaitForCompletion(token);
    // The old loop sees its count at 0 on the frame the pulse ended and quits.
    co_await engine::NextFrame(token);
    if (request == pulseRequest && isFilled) EnableAttention(-1);
}

void FillableButtonView::OnDestroy() {
    ButtonView::OnDestroy();
    fillSource.Reset();
    fillTween.Kill(false);
    ++pulseRequest;
    DisableAttention();
}

void FillableButtonView::ExposeState(engine::Json& out) const {
    ButtonView::ExposeState(out);
    out["isFilled"] = isFilled;
}

}  // namespace QuorviLab::UIBuilder::AddOns
