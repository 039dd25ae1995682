#pragma once
// CameraShaker: jitters the camera rig's shake object (a child of the rig)
// with a random local offset whose size follows the `shake` curve over time.
// The camera controller holds it as its shaker; every shake in the game goes
// through CameraController::Shake, which lands in StartShake.
//
// One shake is one routine: the curve's first key takes the requested
// magnitude, then every frame until the time of the curve's last key the
// local position is set to three independent uniform numbers in [-a, a]
// (a = the curve's value at the shake's age), and at the end it is put back
// to (0, 0, 0). Shakes are neither queued nor cancelled: a second one runs
// beside the first, both write the offset, and the curve keeps the later
// magnitude.
//
// A curve without keys does not shake. Disabling the shaker (or its object)
// stops every running shake and puts the offset back to zero, so a camera is
// never left displaced; a disabled shaker starts none.
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"
#include "game/crowd/Curve.h"
#include "game/flow/CameraController.h"

class CameraShaker : public engine::Behaviour, public Quorvi::ProjectSpecific::ICameraShaker {
public:
    // ---- designer data ----
    // Offset size in metres over the shake's age in seconds; the first key's
    // value is replaced by the magnitude of each shake.
    Quorvi::Trundle::Curve shake;

    void Shake(float magnitude);
    // The routine of one shake (started by Shake).
    engine::Routine ShakeAnimation(float maxMagnitude);
    void StartShake(float magnitude) override { Shake(magnitude); }

    // Shakes still running.
    int RunningShakes() const;

    void OnDisable() override;

    // "offset": the local position [x, y, z]; "runningShakes".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("shake", &CameraShaker::shake);
    }

private:
    std::vector<engine::RoutineHandle> running_;
};
