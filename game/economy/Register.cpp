#include "game/economy/Register.h"

#include "engine/reflect/Type.h"

void RegisterEconomyTypes() {
}
