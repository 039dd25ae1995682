/*
 * Runs the start countdown as a routine whose progress lives in the object's fields, so a fresh
 * routine can pick up where an earlier one ended. StartTimer resets those fields and switches the
 * text on; ResumeIfWaiting, reached from there and from OnEnable, starts the routine once the
 * object can run it. Each step goes through ShowStep, and step 0 also releases the race.
 */
#include "game/screens/Timer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameManager.h"
#include "game/screens/ScreenLog.h"

namespace Quorvi::Trundle::UI {

using Quorvi::SDK::Systems::GameManager;
using Screens::LogScreenError;

void Timer::StartTimer() {
    if (routine.IsRunning()) engine::StopRoutine(this, routine);
    routine = {};
    pop.Kill(false);
    // These fields are set before the text is switched on, because OnEnable may run inside that
    // call and start the routine from them.
    counting = true;
    step = std::max(count, 0);  // below 0 counts as 0: "GO!" only
    stepShown = false;
    released = false;
    if (!timerText) LogScreenError(this, "Timer", "no timerText set; the countdown runs without a text");
    SetTextActive(true);  // may wake this very object, which resumes the countdown
    ResumeIfWaiting();
}

void Timer::OnEnable() { ResumeIfWaiting(); }

void Timer::ResumeIfWaiting() {
    // The running check lets StartTimer call this right after OnEnable already did, without a
    // second routine counting the same steps.
    if (!counting || !isActiveAndEnabled() || routine.IsRunning()) return;
    routine = engine::StartRoutine(this, Countdown());
}

engine::Routine Timer::Countdown() {
    while (step >= 0) {
        // A routine started in the middle of a step does not show that step again, but waits a
        // full `delay` before the next.
        if (!stepShown) {
            stepShown = true;
            ShowStep(step);
        }
        co_await engine::WaitForSeconds(delay);
        // From a count of 3 the steps are 3, 2, 1 and 0; -1 ends the loop, four delays after the
        // start.
        --step;
        stepShown = false;
    }
    // Cleared first, so that a later OnEnable finds no countdown to resume.
    counting = false;
    SetTextActive(false);
}

void Timer::ShowStep(int i) {
    shown = i == 0 ? "GO!" : std::to_string(i);
    // Released ahead of the label check, so a timer without a text still starts the race.
    if (i == 0) Release();
    engine::Text* label = timerText.Get();
    if (!label) return;
    label->text = shown;
    engine::Transform* t = label->transform();
    pop.Kill(false);
    // A pop cut off half way leaves any scale and rotation behind, so each step starts from zero
    // size and no rotation.
    t->SetLocalScale({0, 0, 0});
    t->SetRotation(engine::Quaternion(1, 0, 0, 0));
    pop = engine::Sequence::Create();
    // Appended tweens run one after another and joined ones alongside the tween before them. The
    // default times add up to 0.2 + 0.2 + 0 + 0.2 + 0.2 = 0.8 seconds, which fits in the default
    // delay of 1.
    pop.Append(engine::tweens::Scale(t, scale, firsScaleTime).SetEase(ease))
        .Append(engine::tweens::PunchScale(t, punch, punchTime, 10, 1))
        .AppendInterval(awaitBeforeRotationTime)
        .Append(engine::tweens::Rotate(t, rotateTarget, rotationTime).SetEase(ease))
        .Join(engine::tweens::Scale(t, scale * 0.5f, secondScaleTime).SetEase(ease))
        .Append(engine::tweens::Rotate(t, engine::Vector3(0, 0, 0), rotationTime).SetEase(ease))
        .Join(engine::tweens::Scale(t, engine::Vector3(0, 0, 0), secondScaleTime).SetEase(ease));
}

void Timer::Release() {
    if (released) return;
    released = true;
    ++releases;
    if (GameManager* gm = GameManager::I())
        gm->Unpause();
    else
        LogScreenError(this, "Timer", "no GameManager in the scene; \"GO!\" cannot release the race");
}

void Timer::SetTextActive(bool on) {
    if (engine::Text* label = timerText.Get()) label->gameObject()->SetActive(on);
}

void Timer::OnDestroy() {
    pop.Kill(false);
    counting = false;
}

void Timer::ExposeState(engine::Json& out) const {
    out["text"] = shown;
    out["counting"] = counting;
    out["step"] = step;
    out["releases"] = releases;
}

}  // namespace Quorvi::Trundle::UI
