#pragma once
// PatrolObject: moves its object back and forth along a straight line of
// `pathLength` metres, centred on where the object stood on its first frame
// and laid along the object's right direction at that moment.
//
// `progress` grows by patrolSpeed / pathLength per second; its ping-pong over
// 0..1 is the share of the way from the start point to the end point. With
// `rotate`, the object faces Euler (0, 180, 0) while heading for the end
// point and (0, 0, 0) while heading back (world rotation). A zero or negative
// `pathLength` never moves. Switching the component off freezes the object
// where it is; the washing station and the brick wall do so on their hit.
#include "engine/core/GameObject.h"

namespace Level {

class PatrolObject : public engine::Behaviour {
public:
    // ---- designer data ----
    float pathLength = 4;   // metres
    float patrolSpeed = 0;  // metres per second
    bool rotate = true;     // face the direction of travel

    // ---- runtime ----
    engine::Vector3 patrolStartPoint{0, 0, 0};  // local positions
    engine::Vector3 patrolEndPoint{0, 0, 0};
    float progress = 0;  // grows without bound; its ping-pong is the position

    void Start() override;
    void Update() override;

    // "progress"; "patrolStartPoint", "patrolEndPoint": [x, y, z].
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("pathLength", &PatrolObject::pathLength)
            .Add("patrolSpeed", &PatrolObject::patrolSpeed)
            .Add("rotate", &PatrolObject::rotate);
    }
};

}  // namespace Level
