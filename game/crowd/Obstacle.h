#pragma once
// Obstacle: marks a track object that a leading bot may steer into, to give
// the lead back to the player. No fields, no behaviour.
#include "engine/core/Behaviour.h"

namespace Quorvi::Trundle {

class Obstacle : public engine::Behaviour {
public:
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace Quorvi::Trundle
