#pragma once
// A countdown in real (unscaled) time, frame by frame, with notifications
// when it starts, on every frame, and when it runs out or is stopped. Used by
// the on-screen timer widget and the ad-loading window.
//
//     TimerUtility::Timer t(3.f);
//     t.OnUpdate([](float total, float left, float progress) { ... })
//      .OnExpire([] { ... })
//      .Run();
//
// A Timer is a reference to one shared countdown: copies name the same timer,
// and a running count keeps it alive.
#include <memory>

#include "engine/async/Task.h"
#include "engine/core/Event.h"

namespace QuorviLab::Utility {

class TimerUtility {
public:
    class Timer {
    public:
        // The stop flag a running count watches; several timers may share one.
        struct StopToken {
            bool IsStopped = false;
        };
        // A marker for classes that listen to timers.
        struct ITimerListener {
            virtual ~ITimerListener() = default;
        };

        explicit Timer(float duration);

        float Duration() const { return s_->duration; }
        void SetDuration(float d) { s_->duration = d; }
        engine::Event<float, float, float>& OnUpdateEvent() { return s_->onUpdate; }
        void SetOnUpdateEvent(const engine::Event<float, float, float>& e) { s_->onUpdate = e; }
        engine::Event<>& OnExpireEvent() { return s_->onExpire; }
        void SetOnExpireEvent(const engine::Event<>& e) { s_->onExpire = e; }
        engine::Event<>& OnRunEvent() { return s_->onRun; }
        void SetOnRunEvent(const engine::Event<>& e) { s_->onRun = e; }
        engine::Event<>& OnStopEvent() { return s_->onStop; }
        void SetOnStopEvent(const engine::Event<>& e) { s_->onStop = e; }
        // The count started by the last Run(); completes when that count ends.
        const engine::Task<>& Task() const { return s_->task; }
        void SetTask(engine::Task<> t) { s_->task = std::move(t); }
        const std::shared_ptr<StopToken>& Token() const { return s_->token; }
        void SetToken(std::shared_ptr<StopToken> t) { s_->token = std::move(t); }

        // Callbacks: (total duration, remaining seconds, progress 0..1) each frame.
        Timer& OnUpdate(std::function<void(float, float, float)> callback);
        Timer& OnExpire(std::function<void()> callback);
        Timer& OnRun(std::function<void()> callback);
        Timer& OnStop(std::function<void()> callback);
        Timer& SetStopToken(std::shared_ptr<StopToken> token);

        // Raises the stop flag; the running count notices on its next frame.
        void Stop();
        // Starts a count and keeps it in Task(). The start, the start
        // notification and the first update happen before Run returns.
        Timer& Run();
        // The count itself.
        engine::Task<> RunAsync();

    private:
        struct State {
            float duration = 0;
            engine::Event<float, float, float> onUpdate;
            engine::Event<> onExpire, onRun, onStop;
            engine::Task<> task;
            std::shared_ptr<StopToken> token;
        };
        static engine::Task<> Count(std::shared_ptr<State> s);
        std::shared_ptr<State> s_;
    };
};

}  // namespace QuorviLab::Utility
