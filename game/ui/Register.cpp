#include "game/ui/Register.h"

#include "game/ui/UIManager.h"

void RegisterUiFrameworkTypes() {
    using namespace QuorviLab::UIBuilder;
    engine::TypeRegistry::Register<Core::UIElements::View>("View");
    engine::TypeRegistry::Register<Core::UIElements::ScreenView>("ScreenView");
    engine::TypeRegistry::Register<Core::UIManager>("UIManager");
    engine::TypeRegistry::Register<Config::UIConfig>("UIConfig");
}
