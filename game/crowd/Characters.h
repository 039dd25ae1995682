#pragma once
// Characters and their controllers: a controller (the player's input or a
// bot's brain) feeds a 2D axis (x = steering, y = throttle) to its character
// every physics step; a car character turns it into car controls.
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/crowd/CarAdapter.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Views.h"
#include "game/input/InputAdapter.h"


// How a walking character moves (navigation agents build on it).
class MovementBase : public engine::Behaviour {
public:
    engine::Vector3 destinationPoint{0, 0, 0};
    virtual void SetDestinationPoint(const engine::Vector3& point) { destinationPoint = point; }
    virtual float GetRemainingDistance() { return 0; }
    virtual void Toggle(bool /*status*/) {}
    void SetHorizontalAxis(float /*axis*/) {}
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

namespace Quorvi::SDK::VizuDide {

class GameCharacter : public engine::Behaviour {
public:
    engine::Ref<MovementBase> movement;
    engine::Ref<Quorvi::GameplayFramework::Core::GameCharacterViewBase> characterView;

    Quorvi::GameplayFramework::Core::GameCharacterViewBase* CharacterView() const { return characterView.Get(); }
    // The base only notes the call: "Game Character: ReceiveInput <engine time>".
    virtual void ReceiveInput(const engine::Vector2& axis);

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("movement", &GameCharacter::movement).Add("characterView", &GameCharacter::characterView);
    }
};

class ControllerBase : public engine::Behaviour {
public:
    engine::Ref<GameCharacter> character;
    GameCharacter* Character() const { return character.Get(); }
    void Plug(GameCharacter* c) {
        character = c;
        OnPlug();
    }
    virtual void OnPlug() {}
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("character", &ControllerBase::character);
    }
};

class PlayerController : public ControllerBase {
public:
    engine::Ref<::VizuDide::InputAdapter> input;
    ::VizuDide::InputAdapter* Input() const { return input.Get(); }
    void FixedUpdate() override;
    static void Reflect(engine::Fields& f);
};

class AiBrainBase : public engine::Behaviour {
public:
    virtual float GetHorizontalAxis() { return 0; }
    virtual float GetVerticalAxis() { return 0; }
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace Quorvi::SDK::VizuDide

namespace Quorvi::GameplayFramework::Core {

class AiController : public Quorvi::SDK::VizuDide::ControllerBase {
public:
    engine::Ref<Quorvi::SDK::VizuDide::AiBrainBase> input;
    Quorvi::SDK::VizuDide::AiBrainBase* Input() const { return input.Get(); }
    void Start() override;  // registers as a bot
    void FixedUpdate() override;
    static void Reflect(engine::Fields& f) {
        Quorvi::SDK::VizuDide::ControllerBase::Reflect(f);
        f.Add("input", &AiController::input);
    }
};

}  // namespace Quorvi::GameplayFramework::Core

namespace Quorvi::Trundle {

// A brain that never steers.
class CarBrain : public Quorvi::SDK::VizuDide::AiBrainBase {
public:
    static void Reflect(engine::Fields& f) { AiBrainBase::Reflect(f); }
};

class CarCharacter : public Quorvi::SDK::VizuDide::GameCharacter {
public:
    engine::Ref<CarAdapter> adapter;
    engine::Ref<CarModifiers> modifiers;

    CarAdapter* Adapter() const { return adapter.Get(); }
    CarModifiers* Modifiers() const { return modifiers.Get(); }
    // Full throttle always; the axis gives only the steering.
    void ReceiveInput(const engine::Vector2& axis) override;
    // The speed model's tick, then its top speed and steering angle into the car.
    void Update() override;

    static void Reflect(engine::Fields& f);
};

}  // namespace Quorvi::Trundle
