#pragma once
// The shop screen and the gift screen as the other screens see them: the
// main menu opens the shop over itself, and the finish screen's claim asks
// the shop whether any car is still locked and, if so, shows the gift screen.
// The shop's panels, items and buttons and the gift's fill are built on
// these classes by the economy; until then a shop screen holds no shop.
#include <optional>

#include "game/ui/ScreenView.h"

namespace Quorvi::Trundle::UI::Screens {

using QuorviLab::UIBuilder::Core::UIElements::ScreenView;

class ShopScreen : public ScreenView {
public:
    // Whether any item of the screen's shop is still locked; empty when the
    // screen holds no shop.
    virtual std::optional<bool> AnyItemLocked() const { return std::nullopt; }

    static void Reflect(engine::Fields& f) { ScreenView::Reflect(f); }
};

class GiftScreen : public ScreenView {
public:
    static void Reflect(engine::Fields& f) { ScreenView::Reflect(f); }
};

}  // namespace Quorvi::Trundle::UI::Screens
