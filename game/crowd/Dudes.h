#pragma once
// The dude-side components the car model talks to. They carry what the car
// needs of them today (colour, run speed, the joining point's colour); the
// joining and leaving behaviour grows here with the crowd.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/crowd/Enums.h"

class CarModifiers;

// Puts a colour preset on a dude's renderers.
class ColorPusherChanger : public engine::Behaviour {
public:
    Quorvi::Trundle::Enums::MaterialColorType currentColor = Quorvi::Trundle::Enums::MaterialColorType::Default;  // runtime
    virtual void SetColor(Quorvi::Trundle::Enums::MaterialColorType preset) { currentColor = preset; }
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

// One dude.
class JointHolder : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;  // the figure's animator; its controller has a "RunSpeed" float

    // The run animation follows the car's top speed: "RunSpeed" = speed / 30,
    // so a car at 30 km/h plays the run clip at its designed pace.
    void ChangeAnimationSpeed(float speed) {
        if (engine::Animator* a = animator.Get()) a->SetFloat("RunSpeed", speed / 30.f);
    }
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("animator", &JointHolder::animator);
    }
};

// A car's joining point.
class MobsConnector : public engine::Behaviour {
public:
    Quorvi::Trundle::Enums::MaterialColorType carColor = Quorvi::Trundle::Enums::MaterialColorType::Default;
    engine::Ref<CarModifiers> modifiers;

    Quorvi::Trundle::Enums::MaterialColorType CarColor() const { return carColor; }
    void ChangeColor(Quorvi::Trundle::Enums::MaterialColorType color) { carColor = color; }
    static void Reflect(engine::Fields& f);
};
