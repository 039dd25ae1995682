#include "game/obstacles/Register.h"

#include "engine/reflect/Type.h"

void RegisterObstaclesTypes() {
}
