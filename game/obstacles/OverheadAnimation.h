#pragma once
// OverheadAnimation: a press or overhead crusher. On its first frame it
// builds one tween sequence on `movingPart` that loops for ever (restart
// loops): move by `movePoint` (world axes) over `getUpTime` after
// `upStateDelay` - the blow, OnDown, at the end of that move - then move back
// by -`movePoint` over `getDownTime` after `downStateDelay`.
//
// The moves are relative and blend with other position tweens on the part;
// each loop ends where it began. The sequence dies with the component or
// with its moving part.
#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"
#include "engine/tween/Tween.h"
#include "game/obstacles/ObstacleStats.h"
#include "game/obstacles/ShakeTrigger.h"

class OverheadAnimation : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::GameObject> movingPart;  // the part that moves
    engine::Ref<engine::ParticleSystem> sparks;  // optional: played at each blow
    float getUpTime = 0;                         // seconds of the first move
    float upStateDelay = 0;                      // seconds of rest before it
    engine::Ease upCurve = engine::Ease::Unset;
    float getDownTime = 0;                       // seconds of the return move
    float downStateDelay = 0;                    // seconds of rest before it
    engine::Ease downCurve = engine::Ease::Unset;
    engine::Ref<ShakeTrigger> shakeTrigger;      // optional: fired at each blow
    engine::Vector3 movePoint{0, 0, 0};          // metres, world offset of the first move

    void Start() override;
    void OnDestroy() override;
    // The blow: shake, then sparks.
    void OnDown();

    int Blows() const { return blows; }

    // "blows", and "hits"/"pushersRemoved"/"lastActionTime" with one action per blow.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("movingPart", &OverheadAnimation::movingPart)
            .Add("sparks", &OverheadAnimation::sparks)
            .Add("getUpTime", &OverheadAnimation::getUpTime)
            .Add("upStateDelay", &OverheadAnimation::upStateDelay)
            .Add("upCurve", &OverheadAnimation::upCurve)
            .Add("getDownTime", &OverheadAnimation::getDownTime)
            .Add("downStateDelay", &OverheadAnimation::downStateDelay)
            .Add("downCurve", &OverheadAnimation::downCurve)
            .Add("shakeTrigger", &OverheadAnimation::shakeTrigger)
            .Add("movePoint", &OverheadAnimation::movePoint);
    }

private:
    engine::Sequence sequence_;
    int blows = 0;
    Quorvi::Trundle::Obstacles::ObstacleStats stats_;
};
