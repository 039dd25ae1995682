/*
 * Registers the two adapter behaviours; InputManagerWrapper has only static functions and gets no
 * entry.
 */
#include "game/input/Register.h"

#include "game/input/InputAdapter.h"

void RegisterInputTypes() {
    engine::TypeRegistry::Register<VizuDide::InputAdapter>("InputAdapter");
    engine::TypeRegistry::Register<VizuDide::JoystickPackInputAdapter>("JoystickPackInputAdapter");
}
