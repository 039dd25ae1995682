#pragma once
// ObstacleStats: what every obstacle shows in the state dump, so a scripted
// run can tell from outside whether and when a hazard did something.
//
//   "hits"            times the obstacle acted on a car
//   "pushersRemoved"  dudes it actually took off cars (not the amount asked)
//   "lastActionTime"  engine time of its last action, null before any
//
// An obstacle holds one as a plain member and calls Hit()/Removed() where it
// acts; Write() adds the three keys to its ExposeState output.
#include "engine/core/Time.h"
#include "engine/reflect/Type.h"

namespace Quorvi::Trundle::Obstacles {

struct ObstacleStats {
    int hits = 0;
    int pushersRemoved = 0;
    float lastActionTime = -1;  // < 0 = never acted
    bool acted = false;

    // One action on a car, now.
    void Hit() {
        ++hits;
        Touch();
    }
    // `count` dudes came off a car (0 is recorded as an action without a removal).
    void Removed(int count) {
        if (count > 0) pushersRemoved += count;
        Touch();
    }
    // An action that is neither a hit on a car nor a removal (a door breaking,
    // a wall spent), for obstacles whose action is on themselves.
    void Touch() {
        acted = true;
        lastActionTime = engine::Time::time;
    }

    void Write(engine::Json& out) const {
        out["hits"] = hits;
        out["pushersRemoved"] = pushersRemoved;
        if (acted)
            out["lastActionTime"] = lastActionTime;
        else
            out["lastActionTime"] = nullptr;
    }
};

}  // namespace Quorvi::Trundle::Obstacles
