/*
 * Makes the coin manager available to scenes as "CoinsManager".
 */
#include "game/economy/Register.h"

#include "engine/reflect/Type.h"
#include "game/economy/CoinsManager.h"

void RegisterEconomyTypes() {
    engine::TypeRegistry::Register<Quorvi::SDK::Systems::CoinsManager>("CoinsManager");
}
