#pragma once
// The screens the game flow shows by class: the race screen at race start,
// the finish screen on a win, the lose screen on a loss, the loading screen
// while a level loads. Here they are plain screens (shown and hidden with
// their animators, nothing more); their own content (level numbers,
// countdown, result table, claim buttons) is built on top of these classes
// by the game's screens.
#include "game/screens/TableView.h"
#include "game/ui/ScreenView.h"

namespace Quorvi::Scripts::UITrundle {

using QuorviLab::UIBuilder::Core::UIElements::ScreenView;

class GameScreen : public ScreenView {
public:
    static void Reflect(engine::Fields& f) { ScreenView::Reflect(f); }
};

class FinishScreen : public ScreenView {
public:
    engine::Ref<Quorvi::Trundle::UI::FinishTable::TableView> tableView;  // the result table

    Quorvi::Trundle::UI::FinishTable::TableView* TableView() const { return tableView.Get(); }

    static void Reflect(engine::Fields& f) {
        ScreenView::Reflect(f);
        f.Add("tableView", &FinishScreen::tableView);
    }
};

class LoseScreen : public ScreenView {
public:
    static void Reflect(engine::Fields& f) { ScreenView::Reflect(f); }
};

}  // namespace Quorvi::Scripts::UITrundle

namespace Quorvi::Trundle::UI::Screens {

class LoadingScreen : public QuorviLab::UIBuilder::Core::UIElements::ScreenView {
public:
    static void Reflect(engine::Fields& f) { ScreenView::Reflect(f); }
};

}  // namespace Quorvi::Trundle::UI::Screens
