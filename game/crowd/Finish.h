#pragma once
// Finish: the finish line's trigger. The first racer through it decides the
// race:
//
//   the player  every bot's brain stops; the bots are ranked behind the
//               player in registration order (not by track position); the
//               finish screen's table gets that ranking; the game manager
//               reports a win; the race screen hides
//   a bot       the game manager reports a loss
//
// Either way the race is paused 1.5 s (scaled time) later. Racers arriving
// after the decision are still listed in `finishers` and still raise their
// event, which then changes nothing.
//
// Whatever of the level is missing (game manager, racer register, UI
// manager, finish screen or its table) is logged, and the rest of the
// decision still happens: `finished` is set and the pause is scheduled.
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/crowd/CharacterData.h"

namespace Quorvi::Trundle {

class Finish : public engine::Behaviour {
public:
    using Racers = std::vector<engine::Ref<CharacterData>>;

    // Seconds (scaled) between the decision and the pause.
    static constexpr float kPauseDelay = 1.5f;

    // Raised for a bot / for the player entering the line, after it is listed.
    engine::Event<CharacterData*> OnCharacterFinished;
    engine::Event<CharacterData*> OnPlayerFinished;

    // ---- runtime ----
    // Racers in the order they reached the line; after a player's win, the
    // bots follow the player. Exists (empty) from construction, so a racer
    // that arrives before the line's first frame is not lost.
    Racers finishers;
    bool finished = false;  // the race result has been decided

    // Wires the line's own handlers on creation, so that the very first
    // trigger report (which the frame delivers before first-frame steps)
    // already decides the race.
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // A bot reached the line: a loss, unless the race is decided already.
    void CharacterFinished(CharacterData* character);
    // The player reached the line: a win, unless the race is decided already.
    void PlayerFinished(CharacterData* character);
    // Waits kPauseDelay seconds, then the game manager pauses the race.
    engine::Routine PauseGame();

    Racers& GetFinishers() { return finishers; }

    // "finished"; "finishers": the racers' car object names in order (null
    // for a racer that is gone).
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }

private:
    void RankBots();
    void FillTable();
    void HideRaceScreen();
    bool subscribed_ = false;
};

}  // namespace Quorvi::Trundle
