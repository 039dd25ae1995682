#include "game/core/Register.h"

// The singleton holders and the state-machine components are bases for the
// managers and states of the other folders, which register their own
// concrete types; nothing in the core layer is placed in a scene by itself.
void RegisterCoreTypes() {}
