#pragma once
// Counter: the race HUD's coin label. On its first frame it starts the level
// from the banked coins (CurrentCoins <- SavedCoins) and shows them; from
// then on it shows every change of CurrentCoins with a punch of its own
// scale. A change while a punch still runs cuts that punch off (scale back
// to 1) and starts a new one. It stops listening when destroyed.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace Quorvi::Trundle::UI::UIElements {

class Counter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> counter;       // shows the current coin value
    engine::Vector3 punch{0.2f, 0.2f, 0.2f};  // punch of the counter's own scale on each change
    float duration = 0.3f;                    // seconds, length of the punch
    engine::Ease ease = engine::Ease::OutQuad;
    engine::Sequence sequence;                // the punch now running (runtime)

    void Start() override;
    void OnDestroy() override;
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("counter", &Counter::counter)
            .Add("punch", &Counter::punch)
            .Add("duration", &Counter::duration)
            .Add("ease", &Counter::ease);
    }

private:
    void OnCoinsChanged(int oldValue, int newValue);
    void Show(int value);
    bool listening = false;
};

}  // namespace Quorvi::Trundle::UI::UIElements
