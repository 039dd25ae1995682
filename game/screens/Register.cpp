/*
 * Ties each class to the string under which the type registry knows it, all in one call that has
 * to run before these names are looked up. The strings are separate from the C++ names: a class
 * can be renamed or moved freely, but a changed string no longer matches data that uses the old
 * one.
 */
#include "game/screens/Register.h"

#include "engine/reflect/Type.h"
#include "game/screens/BounceButtonView.h"
#include "game/screens/Counter.h"
#include "game/screens/EconomyScreens.h"
#include "game/screens/HUD.h"
#include "game/screens/MainScreen.h"
#include "game/screens/Notify.h"
#include "game/screens/ProgressBars.h"
#include "game/screens/SimpleScreens.h"
#include "game/screens/TableView.h"
#include "game/screens/Timer.h"
#include "game/screens/WinScreen.h"

// GameScreen, FinishScreen, LoseScreen and LoadingScreen are registered with
// the game flow's types.
void RegisterScreensTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<HUD>("HUD");
    TypeRegistry::Register<Quorvi::Trundle::UI::UIElements::Counter>("Counter");
    TypeRegistry::Register<Quorvi::Trundle::UI::FinishTable::TableView>("TableView");
    TypeRegistry::Register<Quorvi::Trundle::UI::FinishTable::RowView>("RowView");
    TypeRegistry::Register<Quorvi::Trundle::UI::Screens::MainScreen>("MainScreen");
    // Two classes are called MainScreen. The short name belongs to the menu with the buttons, so
    // the older panel goes by its full dotted name.
    TypeRegistry::Register<Quorvi::Scripts::UITrundle::MainScreen>("Quorvi.Scripts.UITrundle.MainScreen");
    TypeRegistry::Register<JoystickScreen>("JoystickScreen");
    TypeRegistry::Register<EffectScreen>("EffectScreen");
    TypeRegistry::Register<Quorvi::Trundle::UI::Timer>("Timer");
    TypeRegistry::Register<Quorvi::Trundle::UI::Notify>("Notify");
    TypeRegistry::Register<Quorvi::Scripts::UITrundle::ProgressBarView>("ProgressBarView");
    TypeRegistry::Register<Quorvi::Trundle::UI::ProgressBar>("ProgressBar");
    // The same split for the two ProgressBarView classes: the short name is the race bar, this one
    // the bars per side.
    TypeRegistry::Register<Quorvi::Bannerfall::UI::ProgressBarView>("Quorvi.Bannerfall.UI.ProgressBarView");
    TypeRegistry::Register<Quorvi::Trundle::UI::Buttons::BounceButtonView>("BounceButtonView");
    TypeRegistry::Register<Quorvi::Scripts::UITrundle::WinScreen>("WinScreen");
    TypeRegistry::Register<Quorvi::Trundle::UI::Screens::ShopScreen>("ShopScreen");
    TypeRegistry::Register<Quorvi::Trundle::UI::Screens::GiftScreen>("GiftScreen");
}
