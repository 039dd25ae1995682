#pragma once
// TimerView: a countdown on screen. Run(duration) starts a real-time timer
// (it counts while the game is paused) and shows, every frame, the whole
// seconds left rounded up ("3", "2", "1", then "0") and a fill that runs from
// 1 down to 0. A new Run replaces the count still running, whose expiry then
// never comes. The text never goes below "0" and the fill stays in 0..1, also
// on the last frame, whose remaining time the timer reports a little below 0.
//
// The count ends with the view: destroying it stops the timer, so neither
// the view nor the expiry callback hears from it again. A hidden view keeps
// counting, so the expiry still comes.
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/View.h"
#include "game/utils/TimerUtility.h"

namespace QuorviLab::UIBuilder::AddOns {

class TimerView : public Core::UIElements::View {
public:
    using Timer = QuorviLab::Utility::TimerUtility::Timer;

    // ---- designer data ----
    engine::Ref<engine::Image> fill;  // a filled image: the share of time left
    engine::Ref<engine::Text> text;   // the whole seconds left

    ~TimerView() override;

    // Stops the previous count and starts one of `duration` seconds;
    // onExpire (may be empty) is called when it runs out.
    void Run(float duration, std::function<void()> onExpire);
    // The same, as a task that completes when the count ends (run out or stopped).
    engine::Task<> RunAsync(float duration, std::function<void()> onExpire);
    // Stops the count, if any; the expiry does not come.
    void Stop();

    // One frame of the count: progress is the share of the time gone.
    virtual void OnUpdate(float totalDuration, float remaining, float progress);

    // The timer of the latest Run (none before the first).
    const std::optional<Timer>& timer() const { return timer_; }
    // What the text shows (also without a text label).
    const std::string& ShownText() const { return shown; }

    void OnDestroy() override;
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        View::Reflect(f);
        f.Add("fill", &TimerView::fill).Add("text", &TimerView::text);
    }

private:
    Timer& Start(float duration, std::function<void()> onExpire);

    std::optional<Timer> timer_;
    std::string shown;
};

}  // namespace QuorviLab::UIBuilder::AddOns
