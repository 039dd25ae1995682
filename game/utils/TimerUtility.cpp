/*
 * Counts unscaled frame time on a State that copies of a Timer share. Run starts the Count
 * coroutine, which raises onRun, then onUpdate once a frame, and ends with either onStop or
 * onExpire. Stop only sets a flag in the token, so the stop notification comes from the count, not
 * from Stop itself.
 */
#include "game/utils/TimerUtility.h"

#include "engine/core/Time.h"

namespace QuorviLab::Utility {

using Timer = TimerUtility::Timer;

Timer::Timer(float duration) : s_(std::make_shared<State>()) {
    s_->duration = duration;
    s_->token = std::make_shared<StopToken>();
}

Timer& Timer::OnUpdate(std::function<void(float, float, float)> callback) {
    s_->onUpdate.Add(std::move(callback));
    return *this;
}
Timer& Timer::OnExpire(std::function<void()> callback) {
    s_->onExpire.Add(std::move(callback));
    return *this;
}
Timer& Timer::OnRun(std::function<void()> callback) {
    s_->onRun.Add(std::move(callback));
    return *this;
}
Timer& Timer::OnStop(std::function<void()> callback) {
    s_->onStop.Add(std::move(callback));
    return *this;
}
Timer& Timer::SetStopToken(std::shared_ptr<StopToken> token) {
    s_->token = std::move(token);
    return *this;
}

void Timer::Stop() {
    if (s_->token) s_->token->IsStopped = true;
}

Timer& Timer::Run() {
    s_->task = RunAsync();
    return *this;
}

engine::Task<> Timer::RunAsync() { return Count(s_); }

// The state is held by the count, so a timer dropped while running still ends
// its count cleanly.
engine::Task<> Timer::Count(std::shared_ptr<State> s) {
    // Clears the flag left by an earlier Stop, so a timer can be run again.
    if (s->token) s->token->IsStopped = false;
    s->onRun.Raise();
    float elapsed = 0;
    for (;;) {
        elapsed += engine::Time::unscaledDeltaTime;
        s->onUpdate.Raise(s->duration, s->duration - elapsed, elapsed / s->duration);
        co_await engine::NextFrame();
        bool stopped = s->token && s->token->IsStopped;
        // Tested a frame after the update: with duration 1 and frames of 0.5, the updates report
        // 0.5 and 0 left, and expiry follows on the next frame.
        if (elapsed >= s->duration || stopped) {
            // A stop wins over an expiry on the same frame.
            if (stopped)
                s->onStop.Raise();
            else
                s->onExpire.Raise();
            co_return;
        }
    }
}

}  // namespace QuorviLab::Utility
