/*
 * Hands RoutineRunner to the type registry under its plain class name.
 */
#include "game/utils/Register.h"

#include "game/utils/RoutineRunner.h"

void RegisterUtilsTypes() { engine::TypeRegistry::Register<QuorviLab::Utility::RoutineRunner>("RoutineRunner"); }
