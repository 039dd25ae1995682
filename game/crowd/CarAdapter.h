#pragma once
// Car control adapters: how a character drives whatever car controller the
// car has. The base does nothing (a car that cannot be driven).
#include "engine/core/GameObject.h"
#include "engine/physics/CarController.h"

namespace Quorvi::Trundle {

namespace CarAdapterNs {
class ICarControl {
public:
    virtual ~ICarControl() = default;
    virtual void SetHorizontalAxis(float h) = 0;
    virtual void SetTopSpeed(float speed) = 0;
    virtual float GetTopSpeed() = 0;
    virtual void SetSteerAngle(float speed) = 0;
    virtual float GetSteerAngle() = 0;
};
}  // namespace CarAdapterNs

class CarAdapter : public engine::Behaviour, public CarAdapterNs::ICarControl {
public:
    void SetHorizontalAxis(float) override {}
    void SetTopSpeed(float) override {}
    float GetTopSpeed() override { return 0; }
    void SetSteerAngle(float) override {}
    float GetSteerAngle() override { return 0; }
    virtual void SetVerticalAxis(float) {}
    virtual void ChangeTopSpeed(float) {}
    virtual void ChangeSteerAngle(float) {}
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

// Drives the engine's car controller: steering from the character, throttle
// from the controller's own acceleration setting, foot brake = `vertical`
// (1 in this game, which the controller ignores), no handbrake.
class RacingStarterKitAdapter : public CarAdapter {
public:
    engine::Ref<engine::CarController> carController;
    float vertical = 1;

    engine::CarController* CarController() const { return carController.Get(); }
    void SetHorizontalAxis(float h) override;
    void SetVerticalAxis(float v) override { vertical = v; }
    float GetTopSpeed() override;
    void SetTopSpeed(float speed) override;
    float GetSteerAngle() override;
    void SetSteerAngle(float angle) override;
    void ChangeTopSpeed(float delta) override { SetTopSpeed(GetTopSpeed() + delta); }
    void ChangeSteerAngle(float delta) override { SetSteerAngle(GetSteerAngle() + delta); }

    static void Reflect(engine::Fields& f) {
        CarAdapter::Reflect(f);
        f.Add("carController", &RacingStarterKitAdapter::carController).Add("vertical", &RacingStarterKitAdapter::vertical);
    }
};

}  // namespace Quorvi::Trundle
