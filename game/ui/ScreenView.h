#pragma once
// ScreenView: a full screen (main menu, race screen, finish, lose, loading...)
// that the UI manager shows and hides by class.
#include "game/ui/View.h"

namespace QuorviLab::UIBuilder::Core::UIElements {

class ScreenView : public View {
public:
    // The manager's show and hide operations pass over this screen; GetWindow
    // still finds it.
    bool Ignore = false;
    // UIManager::Init shows this screen at start.
    bool ShowOnInit = false;

    static void Reflect(engine::Fields& f) {
        View::Reflect(f);
        f.Add("Ignore", &ScreenView::Ignore).Add("ShowOnInit", &ScreenView::ShowOnInit);
    }
};

}  // namespace QuorviLab::UIBuilder::Core::UIElements
