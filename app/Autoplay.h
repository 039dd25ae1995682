#pragma once
// --autoplay: races without anyone at the controls. Each level's race starts
// as under --autostart; the player's car is then steered by a bot's brain
// (one that knows of no player: it seeks dudes ahead and straightens). When
// the race is decided, 1.5 s later it does what the result screen's button
// would: a win claims the race's coins and loads the next level, a loss
// restarts the level. At that moment it prints one JSON line on `out`:
//
//   {"result":"win","level":"Level1","time":31.42,"order":["Car","Bot 1",...],
//    "player":"Car","dudes":14,"coins":70,"SavedCoins":70}
//
// result   "win" or "lose"
// level    the scene raced
// time     race seconds, from the race start to the decision
// order    the cars' object names as ranked: those through the finish in the
//          finish's order, then the rest, furthest along the road first
// player   the player's car's object name
// dudes    the player's car's dude count at the decision
// coins    the race's coins (current minus banked) before the claim
// SavedCoins  the banked coins after the claim (unchanged on a loss)
//
// After `races` lines it asks the application to quit, once the level it
// moved on to has loaded (so the raced level is not reported as left).
#include <iosfwd>
#include <memory>

#include "engine/core/World.h"

class Autoplay {
public:
    Autoplay(engine::World& world, int races, std::ostream& out);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Races decided and reported so far.
    int RacesDone() const;
    bool Done() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
