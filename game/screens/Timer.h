#pragma once
// Timer: the race screen's start countdown. StartTimer switches the text on
// and pops "3", "2", "1" (from `count` down), then "GO!", one every `delay`
// seconds; "GO!" releases the race (GameManager::Unpause) and one `delay`
// later the text goes off again.
//
// Each countdown releases the race exactly once:
//   - a `count` below 0 counts as 0: only "GO!", released at once;
//   - started while the race screen is still hidden, the countdown waits for
//     the text's screen to come on and runs from there;
//   - switched off half way (its screen hidden), it goes on from the step it
//     was at when the screen comes back, instead of leaving the race held;
//   - a second StartTimer starts the countdown again from `count`.
// Every step cuts off the pop of the step before, so two pops never fight
// over the text's scale.
#include <string>

#include "engine/async/Routine.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace Quorvi::Trundle::UI {

class Timer : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::Text> timerText;          // switched on for the countdown, off after it
    float delay = 1;                              // seconds from one step to the next
    engine::Vector3 scale{1, 1, 1};               // size the text pops up to
    engine::Ease ease = engine::Ease::OutQuad;    // of the pop-up, rotations and shrinks
    float awaitBeforeRotationTime = 0;            // seconds after the punch
    float firsScaleTime = 0.2f;                   // seconds, the pop-up
    float rotationTime = 0.2f;                    // seconds, each rotation
    float secondScaleTime = 0.2f;                 // seconds, each shrink
    engine::Vector3 rotateTarget{0, 0, 0};        // degrees, world Euler angles
    engine::Vector3 punch{0.2f, 0.2f, 0.2f};      // punch of the text's scale after the pop-up
    float punchTime = 0.2f;                       // seconds
    int count = 3;                                // first number shown

    void StartTimer();

    // Whether a countdown is under way (also while it waits for its screen).
    bool IsCounting() const { return counting; }
    // What the text shows now ("" before the first step).
    const std::string& ShownText() const { return shown; }
    // How many times this countdown object has released the race.
    int Releases() const { return releases; }

    void OnEnable() override;
    void OnDestroy() override;
    // "text", "counting", "step", "releases".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("timerText", &Timer::timerText)
            .Add("delay", &Timer::delay)
            .Add("scale", &Timer::scale)
            .Add("ease", &Timer::ease)
            .Add("awaitBeforeRotationTime", &Timer::awaitBeforeRotationTime)
            .Add("firsScaleTime", &Timer::firsScaleTime)
            .Add("rotationTime", &Timer::rotationTime)
            .Add("secondScaleTime", &Timer::secondScaleTime)
            .Add("rotateTarget", &Timer::rotateTarget)
            .Add("punch", &Timer::punch)
            .Add("punchTime", &Timer::punchTime)
            .Add("count", &Timer::count);
    }

private:
    engine::Routine Countdown();
    void ResumeIfWaiting();
    void ShowStep(int i);
    void Release();
    void SetTextActive(bool on);

    engine::RoutineHandle routine;
    engine::Sequence pop;     // the running pop of the current step
    bool counting = false;    // a countdown is under way
    bool stepShown = false;   // the step `step` has been shown (its wait is what remains)
    int step = 0;             // the step the countdown is at
    bool released = false;    // this countdown has said "GO!"
    int releases = 0;
    std::string shown;
};

}  // namespace Quorvi::Trundle::UI
