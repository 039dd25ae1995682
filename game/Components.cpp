#include "game/Components.h"

#include "engine/core/GameObject.h"

void RegisterGameTypes() {
    engine::TypeRegistry::Register<engine::Transform>("Transform");
}
