#pragma once
// Swinging hammers. Each builds, on its first frame, one tween sequence on
// its `movingPart` that loops for ever (restart loops) and calls back at
// every blow, where it fires the shake trigger and plays its particles.
//
// HammerOneSideHitter: lift by `rotationAngle` (world axes) over `getUpTime`
// after `upStateDelay`, then strike back by -`rotationAngle` over
// `getDownTime` after `downStateDelay`; the blow (OnDown) is the end of the
// strike. One loop lasts upStateDelay + getUpTime + downStateDelay + getDownTime.
//
// HammerTwoSidesHitter: swing by `rotationAngle` (world axes) over
// `getLeftSideTime`, blow on the left (OnLeftDown); rebound by -`bounseAngle`
// (local axes) over `leftStateDelay`; swing back by -`rotationAngle` over
// `getRightSideTime`, blow on the right (OnRightDown); rebound by
// +`bounseAngle` over `rightStateDelay`. The swings are eased by `curve`, the
// rebounds by `bounceCurve` (designer curves of the eased share over 0..1; a
// curve without keys eases linearly rather than freezing the hammer).
//
// The rotations are relative and blend, so other rotation tweens on the
// same part add up with them; each loop ends where it began. The sequence
// belongs to the hitter: it dies with the hitter or with its moving part.
#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"
#include "engine/tween/Tween.h"
#include "game/crowd/Curve.h"
#include "game/obstacles/ObstacleStats.h"
#include "game/obstacles/ShakeTrigger.h"

class HammerOneSideHitter : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::GameObject> movingPart;  // the head that swings
    engine::Ref<engine::ParticleSystem> sparks;  // optional: played at each blow
    engine::Ref<ShakeTrigger> shakeTrigger;      // optional: fired at each blow
    float getUpTime = 0;                         // seconds of the lift
    float upStateDelay = 0;                      // seconds of rest before the lift
    engine::Ease upCurve = engine::Ease::Unset;
    float getDownTime = 0;                       // seconds of the strike
    float downStateDelay = 0;                    // seconds of rest before the strike
    engine::Ease downCurve = engine::Ease::Unset;
    engine::Vector3 rotationAngle{0, 0, 0};      // degrees of the lift (Euler, world axes)

    void Start() override;
    void OnDestroy() override;
    // The blow: shake, then sparks.
    void OnDown();

    int Blows() const { return blows; }

    // "blows", and "hits"/"pushersRemoved"/"lastActionTime" with one action per blow.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("movingPart", &HammerOneSideHitter::movingPart)
            .Add("sparks", &HammerOneSideHitter::sparks)
            .Add("shakeTrigger", &HammerOneSideHitter::shakeTrigger)
            .Add("getUpTime", &HammerOneSideHitter::getUpTime)
            .Add("upStateDelay", &HammerOneSideHitter::upStateDelay)
            .Add("upCurve", &HammerOneSideHitter::upCurve)
            .Add("getDownTime", &HammerOneSideHitter::getDownTime)
            .Add("downStateDelay", &HammerOneSideHitter::downStateDelay)
            .Add("downCurve", &HammerOneSideHitter::downCurve)
            .Add("rotationAngle", &HammerOneSideHitter::rotationAngle);
    }

private:
    engine::Sequence sequence_;
    int blows = 0;
    Quorvi::Trundle::Obstacles::ObstacleStats stats_;
};

class HammerTwoSidesHitter : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::GameObject> movingPart;          // the swinging part
    engine::Ref<ShakeTrigger> shakeTrigger;              // optional: fired at each blow
    engine::Ref<engine::ParticleSystem> leftParticles;   // optional: played at the left blow
    engine::Ref<engine::ParticleSystem> rightParticles;  // optional: played at the right blow
    Quorvi::Trundle::Curve curve;                        // ease of the two swings
    float getLeftSideTime = 0;                           // seconds of the swing to the left
    float leftStateDelay = 0;                            // seconds of the rebound after the left blow
    float getRightSideTime = 0;                          // seconds of the swing back to the right
    float rightStateDelay = 0;                           // seconds of the rebound after the right blow
    engine::Vector3 rotationAngle{0, 0, 0};              // degrees of one swing (Euler, world axes)
    Quorvi::Trundle::Curve bounceCurve;                  // ease of the rebounds
    engine::Vector3 bounseAngle{0, 0, 0};                // degrees of one rebound (Euler, local axes)

    void Start() override;
    void OnDestroy() override;
    void OnLeftDown();
    void OnRightDown();

    int Blows() const { return blows; }

    // "blows", and "hits"/"pushersRemoved"/"lastActionTime" with one action per blow.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("movingPart", &HammerTwoSidesHitter::movingPart)
            .Add("shakeTrigger", &HammerTwoSidesHitter::shakeTrigger)
            .Add("leftParticles", &HammerTwoSidesHitter::leftParticles)
            .Add("rightParticles", &HammerTwoSidesHitter::rightParticles)
            .Add("curve", &HammerTwoSidesHitter::curve)
            .Add("getLeftSideTime", &HammerTwoSidesHitter::getLeftSideTime)
            .Add("leftStateDelay", &HammerTwoSidesHitter::leftStateDelay)
            .Add("getRightSideTime", &HammerTwoSidesHitter::getRightSideTime)
            .Add("rightStateDelay", &HammerTwoSidesHitter::rightStateDelay)
            .Add("rotationAngle", &HammerTwoSidesHitter::rotationAngle)
            .Add("bounceCurve", &HammerTwoSidesHitter::bounceCurve)
            .Add("bounseAngle", &HammerTwoSidesHitter::bounseAngle);
    }

private:
    engine::Sequence sequence_;
    int blows = 0;
    Quorvi::Trundle::Obstacles::ObstacleStats stats_;
};
