/*
 * Mirrors the coin value into a label: Start sets the value and subscribes, each notification
 * rewrites the text and restarts the punch, and OnDestroy unsubscribes.
 */
#include "game/screens/Counter.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/economy/Wallet.h"
#include "game/persistence/DataDistributor.h"
#include "game/screens/ScreenLog.h"

namespace Quorvi::Trundle::UI::UIElements {

using Quorvi::SDK::Systems::DataDistributor;
using Listener = QuorviLab::Reactive::Callback<int, int>;

void Counter::Start() {
    if (!counter) Screens::LogScreenError(this, "Counter", "no counter label set; the coins are not shown");
    // Comes before the subscription, so the reset itself sets off no punch.
    Quorvi::Trundle::Economy::Wallet::ResetForLevel();
    Show(DataDistributor::CurrentCoins().Value());
    // Passes false because Show has already run; an immediate call would punch the label at level
    // start.
    DataDistributor::CurrentCoins().AddListener(Listener(this, &Counter::OnCoinsChanged), false);
    listening = true;
}

void Counter::Show(int value) {
    if (engine::Text* label = counter.Get()) label->text = std::to_string(value);
}

void Counter::OnCoinsChanged(int /*oldValue*/, int newValue) {
    Show(newValue);
    if (sequence) {
        sequence.Kill(false);
        // A punch cut off midway leaves the scale off 1, and the next one would start from there.
        transform()->SetLocalScale({1, 1, 1});
    }
    sequence = engine::Sequence::Create();
    sequence.Append(engine::tweens::PunchScale(transform(), punch, duration, 10, 1).SetEase(ease));
}

void Counter::OnDestroy() {
    if (sequence) sequence.Kill(false);
    if (listening) DataDistributor::CurrentCoins().OnChangedEvent.Remove(Listener(this, &Counter::OnCoinsChanged));
    listening = false;
}

void Counter::ExposeState(engine::Json& out) const { out["CurrentCoins"] = DataDistributor::CurrentCoins().Value(); }

}  // namespace Quorvi::Trundle::UI::UIElements
