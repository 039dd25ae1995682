#pragma once
// MoveUpDown: a piston that rises by `height` metres, rests, falls back and
// rests again, for ever, once Play() starts it (scenes bind Play to whatever
// starts the hazard).
//
//   first frame  the world position is kept as the bottom (`originalPos`)
//   Play()       waits `shift` seconds, then cycles: rise over 1/`speed`
//                seconds, rest `delayInPeriod`, fall over 1/`speed`
//                seconds, rest `delayInPeriod`
//   disabled     the cycle stops where it is; Play() starts it again
//
// `coefficient` is the share of the travel (0 bottom .. 1 top); it never
// leaves 0..1, so the piston never goes past either end. Only x and z of
// the bottom are kept while it moves: the piston's y is always the bottom's
// plus coefficient * height. A second Play() replaces the running cycle
// instead of running two that fight over the position.
#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"

namespace Quorvi::Tumbleway::Utility {

class MoveUpDown : public engine::Behaviour {
public:
    // ---- designer data ----
    float height = 2;           // metres of travel
    float speed = 1;            // share of the full travel per second
    float shift = 0;            // seconds before the first rise
    float delayInPeriod = 2.5f; // seconds of rest at the top and at the bottom

    // ---- runtime ----
    engine::Vector3 originalPos{0, 0, 0};  // world position of the bottom
    float coefficient = 0;                 // 0 at the bottom .. 1 at the top

    void Start() override;
    void OnDisable() override;

    // Starts the cycle (stopping one already running).
    void Play();
    bool IsPlaying() const { return routine.IsRunning(); }

    // "originalPos", "coefficient", "playing".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("height", &MoveUpDown::height)
            .Add("speed", &MoveUpDown::speed)
            .Add("shift", &MoveUpDown::shift)
            .Add("delayInPeriod", &MoveUpDown::delayInPeriod)
            .Method("Play", &MoveUpDown::Play);  // what the scene binds to start the piston
    }

private:
    engine::Routine Cycle();
    void TakeOriginalPosition();
    void Place();

    engine::RoutineHandle routine;
    bool hasOriginalPos = false;
};

}  // namespace Quorvi::Tumbleway::Utility
