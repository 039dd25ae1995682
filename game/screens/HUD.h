#pragma once
// HUD: the race's heads-up display. Its canvas holds the pooled coin icons
// that fly across the screen, and its counter icon is where they land.
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ScreenView.h"

class HUD : public QuorviLab::UIBuilder::Core::UIElements::ScreenView {
public:
    engine::Ref<engine::Canvas> container;                // parent of the flying coin icons
    engine::Ref<engine::RectTransform> counterImageTransform;  // the coin icon collected coins fly to

    engine::Canvas* Canvas() const { return container.Get(); }
    engine::RectTransform* CounterImageTransform() const { return counterImageTransform.Get(); }

    static void Reflect(engine::Fields& f) {
        ScreenView::Reflect(f);
        f.Add("container", &HUD::container).Add("counterImageTransform", &HUD::counterImageTransform);
    }
};
