/*
 * Brings every live registered screen, Ignore ones included, to its starting state, looping over a
 * copy so edits to `screens` cannot break the iteration.
 */
#include "game/ui/UIManager.h"

namespace QuorviLab::UIBuilder::Core {

void UIManager::Init() {
    const std::vector<engine::Ref<ScreenView>> list = screens;
    for (const auto& r : list) {
        ScreenView* s = r.Get();
        if (!s) continue;
        s->Init();
        s->Hide(true, true);
        if (s->ShowOnInit) s->Show(true, true);
    }
}

}  // namespace QuorviLab::UIBuilder::Core
