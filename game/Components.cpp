#include "game/Components.h"

#include "engine/core/GameObject.h"
#include "game/core/Register.h"

void RegisterGameTypes() {
    engine::TypeRegistry::Register<engine::Transform>("Transform");
    RegisterCoreTypes();
}
