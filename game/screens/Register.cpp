#include "game/screens/Register.h"

#include "engine/reflect/Type.h"

void RegisterScreensTypes() {
}
