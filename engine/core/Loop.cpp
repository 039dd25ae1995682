// The frame loop: the one place that fixes the order of a frame.
//
//   1. input: devices and scripts feed it (Stage::InputFeed), then its
//      consumers such as UI pointer routing run (Stage::Input)
//   2. fixed steps, as many as the accumulated scaled time asks (at most
//      Time::maxFixedStepsPerFrame; a longer backlog is dropped):
//        FixedUpdate of every started behaviour, physics step, trigger and
//        collision reports, routines waiting for a fixed step
//   3. Start of every behaviour that has not started
//   4. Update
//   5. routines and tasks            (Stage::Routines)
//   6. tweens, scaled and unscaled   (Stage::Tweens)
//   7. LateUpdate
//   8. end-of-frame routines         (Stage::EndOfFrame)
//   9. rendering                     (Stage::Render)
//  10. destruction of what was destroyed this frame, then scene loads
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

void Time::Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = realtimeSinceStartup = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.f / 3.f;
    maxFixedStepsPerFrame = 8;
    frameCount = 0;
    inFixedTimeStep = false;
}

void World::FixedStep() {
    Time::inFixedTimeStep = true;
    float frameDelta = Time::deltaTime;
    Time::deltaTime = Time::fixedDeltaTime;
    RunStage(Stage::FixedStep);
    fixed_.Walk([this](Behaviour* b) {
        if (b->started_) Invoke(b, "FixedUpdate", [b] { b->FixedUpdate(); });
    });
    RunStage(Stage::PhysicsStep);
    RunStage(Stage::PhysicsReports);
    RunStage(Stage::AfterFixedStep);
    Time::fixedTime += Time::fixedDeltaTime;
    Time::deltaTime = frameDelta;
    Time::inFixedTimeStep = false;
}

void World::Frame(float realDelta) {
    inFrame_ = true;
    if (realDelta < 0) realDelta = 0;

    // Clocks. Scaled time uses the capped delta; unscaled time the real one.
    float capped = std::min(realDelta, Time::maximumDeltaTime);
    ++Time::frameCount;
    unscaledTime_ += realDelta;
    Time::unscaledDeltaTime = realDelta;
    Time::unscaledTime = static_cast<float>(unscaledTime_);
    Time::realtimeSinceStartup = Time::unscaledTime;
    Time::deltaTime = capped * std::max(Time::timeScale, 0.f);
    time_ += Time::deltaTime;
    Time::time = static_cast<float>(time_);

    RunStage(Stage::InputFeed);                               // 1. input: fed, then routed
    RunStage(Stage::Input);

    fixedAccumulator_ += Time::deltaTime;                     // 2. fixed steps
    int steps = 0;
    const double step = Time::fixedDeltaTime;
    while (step > 0 && fixedAccumulator_ + 1e-7 >= step && steps < Time::maxFixedStepsPerFrame) {
        FixedStep();
        fixedAccumulator_ -= step;
        ++steps;
    }
    if (steps == Time::maxFixedStepsPerFrame && fixedAccumulator_ >= step) fixedAccumulator_ = 0;
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    RunStarts();                                              // 3. first-frame steps
    update_.Walk([this](Behaviour* b) {                       // 4. per-frame steps
        if (b->started_) Invoke(b, "Update", [b] { b->Update(); });
    });
    RunStage(Stage::Routines);                                // 5. routines and tasks
    RunStage(Stage::Tweens);                                  // 6. tweens
    late_.Walk([this](Behaviour* b) {                         // 7. after-frame steps
        if (b->started_) Invoke(b, "LateUpdate", [b] { b->LateUpdate(); });
    });
    RunStage(Stage::EndOfFrame);                              // 8. end-of-frame routines
    RunStage(Stage::Render);                                  // 9. rendering

    TickDelayedDestroys();                                    // 10. destruction, scene loads
    FlushDestroyQueue();
    inFrame_ = false;
    FlushSceneLoads();
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [](const System& s) { return !s.fn; }),
                   systems_.end());
}

}  // namespace engine
