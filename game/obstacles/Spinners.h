#pragma once
// Props that turn and bounce for ever: the grinder's roller, generic
// spinners and bouncing props.
//
// RollingGrinderRotator: turns its object about its own forward (local z)
// axis by `rorataionSpeed` degrees per second.
//
// Rotate (Quorvi::Trundle::Utils): adds `rotationVector` * frame time to its
// object's local Euler angles every frame. It carries its own angles from
// frame to frame instead of reading them back from the rotation, so a spin
// about x runs through 90 degrees rather than sticking there (a rotation read
// back as Euler angles flips to another triple past 90 on x). When something
// else turns the object, it goes on from the new rotation.
//
// Bouncer: on creation, builds one sequence: scale to `punch` over
// `durationFirstScale` (ease `ease`), back to (1, 1, 1) over
// `durationSecondScale`, then `chillTime` seconds of rest; the whole
// sequence loops for ever, forward then backward (yoyo). It is killed when
// the bouncer is destroyed.
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

class RollingGrinderRotator : public engine::Behaviour {
public:
    float rorataionSpeed = 0;  // degrees per second about the local forward axis

    void Update() override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("rorataionSpeed", &RollingGrinderRotator::rorataionSpeed);
    }
};

class Bouncer : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Vector3 punch{1, 1, 1};    // local scale at the top of a bounce
    float durationFirstScale = 0;      // seconds up to `punch`
    float durationSecondScale = 0;     // seconds back to (1, 1, 1)
    engine::Ease ease = engine::Ease::Unset;  // of the first step
    float chillTime = 0;               // seconds of rest at the end of the sequence

    // ---- runtime ----
    engine::Sequence animation;

    void Awake() override;
    void OnDestroy() override;

    // "animating": whether the sequence is alive.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("punch", &Bouncer::punch)
            .Add("durationFirstScale", &Bouncer::durationFirstScale)
            .Add("durationSecondScale", &Bouncer::durationSecondScale)
            .Add("ease", &Bouncer::ease)
            .Add("chillTime", &Bouncer::chillTime);
    }
};

namespace Quorvi::Trundle::Utils {

class Rotate : public engine::Behaviour {
public:
    engine::Vector3 rotationVector{0, 60, 0};  // degrees per second, local Euler axes

    void Update() override;

    // "eulerAngles": the local Euler angles it last set.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("rotationVector", &Rotate::rotationVector);
    }

private:
    engine::Vector3 angles_{0, 0, 0};  // degrees, each kept in [0, 360)
    engine::Quaternion written_{1, 0, 0, 0};
    bool hasAngles_ = false;
};

}  // namespace Quorvi::Trundle::Utils
