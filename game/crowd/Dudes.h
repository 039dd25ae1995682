#pragma once
// The dude-side components the car model talks to. They carry what the car
// needs of them today (colour, run speed, the joining point's colour); the
// joining and leaving behaviour grows here with the crowd.
#include "engine/core/GameObject.h"
#include "game/crowd/Enums.h"

class CarModifiers;

// Names an animator's parameters; the figure's animator implements it.
class IAnimatorParameters {
public:
    virtual ~IAnimatorParameters() = default;
    virtual void SetTrigger(const std::string& name) = 0;
    virtual void SetFloat(const std::string& name, float value) = 0;
};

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
    engine::Ref<engine::Behaviour> animator;  // the figure's animator (an IAnimatorParameters)

    // The run animation follows the car's top speed: "RunSpeed" = speed / 30.
    void ChangeAnimationSpeed(float speed) {
        if (auto* params = dynamic_cast<IAnimatorParameters*>(animator.Get())) params->SetFloat("RunSpeed", speed / 30.f);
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
