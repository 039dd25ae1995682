/*
 * Carries a steering axis from its source to a character in the physics step, and for a car on
 * through an adapter to the car controller. The player and bot controllers differ in where the
 * axis comes from, and both end in the character's virtual ReceiveInput. Separately, in the frame
 * update, the car character advances its speed model and writes the resulting limits through the
 * same adapter.
 */
#include "game/crowd/Characters.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/crowd/CarModifiers.h"
#include "game/input/InputAdapter.h"

namespace Quorvi::SDK::VizuDide {

void GameCharacter::ReceiveInput(const engine::Vector2&) {
    engine::Log::Info(fmt::format("Game Character: ReceiveInput {}", engine::Time::time));
}

void PlayerController::FixedUpdate() {
    ::VizuDide::InputAdapter* in = input.Get();
    GameCharacter* c = character.Get();
    if (!in || !c) return;
    float h = in->GetHorizontalAxis();
    float v = in->GetVerticalAxis();
    c->ReceiveInput({h, v});
}

void PlayerController::Reflect(engine::Fields& f) {
    ControllerBase::Reflect(f);
    f.Add("input", &PlayerController::input);
}

}  // namespace Quorvi::SDK::VizuDide

namespace Quorvi::GameplayFramework::Core {

void AiController::Start() {
    // The registry is a callable that may be unset or return null; the bot then goes unregistered
    // but still drives.
    IRacerRegistry* r = CarModifiers::registry ? CarModifiers::registry() : nullptr;
    if (r) r->RegisterBot(this);
}

void AiController::FixedUpdate() {
    Quorvi::SDK::VizuDide::AiBrainBase* brain = input.Get();
    Quorvi::SDK::VizuDide::GameCharacter* c = character.Get();
    if (!brain || !c) return;
    float h = brain->GetHorizontalAxis();
    float v = brain->GetVerticalAxis();
    c->ReceiveInput({h, v});
}

}  // namespace Quorvi::GameplayFramework::Core

namespace Quorvi::Trundle {

void CarCharacter::ReceiveInput(const engine::Vector2& axis) {
    CarAdapter* a = adapter.Get();
    if (!a) return;
    // Throttle goes first because the kit adapter's SetHorizontalAxis is what calls Move, passing
    // its vertical member along. A bot axis of (0, 0) therefore still drives straight ahead at
    // throttle 1.
    a->SetVerticalAxis(1);
    a->SetHorizontalAxis(axis.x);
}

void CarCharacter::Update() {
    CarModifiers* m = modifiers.Get();
    if (!m) return;
    // The tick comes before the reads so the car gets this frame's limits; the model advances even
    // without an adapter.
    m->Tick(engine::Time::deltaTime);
    if (CarAdapter* a = adapter.Get()) {
        a->SetTopSpeed(m->TopSpeed());
        a->SetSteerAngle(m->SteerAngle());
    }
}

void CarCharacter::Reflect(engine::Fields& f) {
    GameCharacter::Reflect(f);
    f.Add("adapter", &CarCharacter::adapter).Add("modifiers", &CarCharacter::modifiers);
}

void RacingStarterKitAdapter::SetHorizontalAxis(float h) {
    if (engine::CarController* c = carController.Get()) c->Move(h, c->acceleration, vertical, 0);
}
float RacingStarterKitAdapter::GetTopSpeed() {
    engine::CarController* c = carController.Get();
    return c ? c->topSpeed : 0.f;
}
void RacingStarterKitAdapter::SetTopSpeed(float speed) {
    if (engine::CarController* c = carController.Get()) c->topSpeed = speed;
}
float RacingStarterKitAdapter::GetSteerAngle() {
    engine::CarController* c = carController.Get();
    return c ? c->maxSteerAngle : 0.f;
}
void RacingStarterKitAdapter::SetSteerAngle(float angle) {
    if (engine::CarController* c = carController.Get()) c->maxSteerAngle = angle;
}

}  // namespace Quorvi::Trundle
