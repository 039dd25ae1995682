#include "game/screens/Register.h"

#include "engine/reflect/Type.h"
#include "game/screens/Counter.h"
#include "game/screens/HUD.h"
#include "game/screens/TableView.h"

void RegisterScreensTypes() {
    engine::TypeRegistry::Register<HUD>("HUD");
    engine::TypeRegistry::Register<Quorvi::Trundle::UI::UIElements::Counter>("Counter");
    engine::TypeRegistry::Register<Quorvi::Trundle::UI::FinishTable::TableView>("TableView");
}
