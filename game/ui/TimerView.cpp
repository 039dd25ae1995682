#include "game/ui/TimerView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QuorviLab::UIBuilder::AddOns {

// A view that was never woken gets no OnDestroy; its count must still stop.
TimerView::~TimerView() { Stop(); }

TimerView::Timer& TimerView::Start(float duration, std::function<void()> onExpire) {
    Stop();
    engine::Ref<TimerView> self(this);
    Timer t(duration);
    t.OnUpdate([self](float total, float remaining, float progress) {
        if (TimerView* v = self.Get()) v->OnUpdate(total, remaining, progress);
    });
    if (onExpire)
        t.OnExpire([self, onExpire = std::move(onExpire)] {
            if (self) onExpire();
        });
    timer_ = t;
    return timer_->Run();
}

void TimerView::Run(float duration, std::function<void()> onExpire) { Start(duration, std::move(onExpire)); }

engine::Task<> TimerView::RunAsync(float duration, std::function<void()> onExpire) {
    return Start(duration, std::move(onExpire)).Task();
}

void TimerView::Stop() {
    if (timer_) timer_->Stop();
}

void TimerView::OnUpdate(float /*totalDuration*/, float remaining, float progress) {
    // Not-a-number comes from a zero duration on a frame of zero length: keep
    // what is shown. No time left is an empty fill, also for a duration below
    // zero, whose progress runs backwards.
    if (!std::isnan(progress))
        if (engine::Image* image = fill.Get())
            image->fillAmount = remaining <= 0 ? 0.f : std::clamp(1.f - progress, 0.f, 1.f);
    if (std::isnan(remaining)) return;
    // Rounded up, never below 0 (the last frame reports a little under 0,
    // which would round to "-0").
    const double whole = std::clamp(std::ceil(static_cast<double>(remaining)), 0.0,
                                    static_cast<double>(std::numeric_limits<int>::max()));
    shown = std::to_string(static_cast<long long>(whole));
    if (engine::Text* label = text.Get()) label->text = shown;
}

void TimerView::OnDestroy() { Stop(); }

void TimerView::ExposeState(engine::Json& out) const {
    View::ExposeState(out);
    out["text"] = shown;
    out["running"] = timer_ && !timer_->Task().IsCompleted();
}

}  // namespace QuorviLab::UIBuilder::AddOns
