#include "app/Autostart.h"

#include <memory>

#include "engine/input/Input.h"

void HoldSteeringFromFirstFrame(engine::World& world, float horizontal) {
    // Fed at the input stage of the first frame only; after that it holds.
    auto id = std::make_shared<int>(-1);
    *id = world.AddSystem(engine::Stage::Input, [&world, id, horizontal] {
        engine::Input::SetSteering(horizontal, 0);
        world.RemoveSystem(*id);
    });
}
