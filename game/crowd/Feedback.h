#pragma once
// FeedbackPlayer: a designer-made visual feedback sequence that game code
// only starts. The sequence itself (squash, shrink...) is the designer's;
// this component counts and announces each start.
#include "engine/core/GameObject.h"
#include "engine/core/Event.h"

class FeedbackPlayer : public engine::Behaviour {
public:
    engine::Event<> played;  // raised on every start
    int playCount = 0;       // runtime: starts so far

    virtual void PlayFeedbacks() {
        ++playCount;
        played.Raise();
    }
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};
