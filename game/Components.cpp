/*
 * Fills the type registry by calling one registration function per module, the engine's groups
 * first and then the game's. Transform is the one type registered directly here. A new module
 * needs both its Register.h included and its function called in this list, or scene files naming
 * its types will find no registration from here.
 */
#include "game/Components.h"

#include "engine/anim/Register.h"
#include "engine/core/GameObject.h"
#include "engine/nav/Register.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Register.h"
#include "game/analytics/Register.h"
#include "game/core/Register.h"
#include "game/crowd/Register.h"
#include "game/economy/Register.h"
#include "game/effects/Register.h"
#include "game/flow/Register.h"
#include "game/input/Register.h"
#include "game/obstacles/Register.h"
#include "game/screens/Register.h"
#include "game/ui/Register.h"
#include "game/utils/Register.h"

void RegisterGameTypes() {
    engine::TypeRegistry::Register<engine::Transform>("Transform");
    engine::RegisterRenderTypes();
    engine::RegisterAnimTypes();
    engine::RegisterNavTypes();
    engine::RegisterUiTypes();
    RegisterCoreTypes();
    RegisterCrowdTypes();
    RegisterObstaclesTypes();
    RegisterEconomyTypes();
    RegisterInputTypes();
    RegisterUtilsTypes();
    RegisterUiFrameworkTypes();
    RegisterEffectsTypes();
    RegisterFlowTypes();
    RegisterScreensTypes();
    RegisterAnalyticsTypes();
}
