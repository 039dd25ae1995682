#pragma once
// Race progress: how far the player's car has come along the straight line
// from the start to the finish, as a share of that line's length (0 at the
// start, 1 level with the finish), published every frame as a reactive
// float. Height is ignored; sideways offsets do not count; the value is not
// clamped (below 0 behind the start, above 1 past the finish).
//
// The line's length is measured once, when the module wakes; SetStart and
// SetFinish (and LevelState) replace the ends later without measuring again.
// With no length to divide by (an end missing when the module woke, or both
// ends in one place) the progress reads 0.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/core/SingleManager.h"
#include "game/persistence/ReactiveValue.h"

namespace Quorvi::Trundle {

class ProgressModule : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> start;
    engine::Ref<engine::GameObject> finish;

    QuorviLab::Reactive::ReactiveFloat& Progress() { return progress; }
    const QuorviLab::Reactive::ReactiveFloat& Progress() const { return progress; }
    float Distance() const { return distance; }

    void Awake() override { Init(); }
    void Update() override { CalculateProgress(); }

    void Init();
    void CalculateProgress();
    void SetStart(engine::GameObject* s) { start = s; }
    void SetFinish(engine::GameObject* f) { finish = f; }

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("start", &ProgressModule::start).Add("finish", &ProgressModule::finish);
    }

private:
    QuorviLab::Reactive::ReactiveFloat progress{0.f};
    float distance = 0;  // metres, start to finish
};

}  // namespace Quorvi::Trundle

// Hands its start and finish to the game manager's progress module on its
// first frame.
class LevelState : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> start;
    engine::Ref<engine::GameObject> finish;

    void Start() override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("start", &LevelState::start).Add("finish", &LevelState::finish);
    }
};

// A manager with nothing to set up; start-up initialises it with the others.
class ProgressManager : public QuorviLab::GameCore::Manager::SingleManager<ProgressManager> {
public:
    void Init() override {}
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};
