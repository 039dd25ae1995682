/*
 * Pays out a dude's coins and stages the show around the payment. A join queues two actions on the
 * level's pipeline, the icon's flight and then the text, and a single state value decides which
 * step may still pay. Queued work goes back to Unpaid before it enters the normal collecting path,
 * and the paths that pay through the trigger end in Credit. Callbacks hold handles, so they can
 * outlive the trigger.
 */
#include "game/crowd/CoinTrigger.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/Wallet.h"
#include "game/flow/CameraController.h"
#include "game/flow/GameManager.h"
#include "game/persistence/DataDistributor.h"
#include "game/screens/HUD.h"
#include "game/ui/UIManager.h"

namespace Quorvi::Trundle::ProjectSpecific::GameplayContent {

using Quorvi::SDK::Systems::IEffectPipeline;
using Quorvi::Trundle::Economy::Wallet;

namespace {

// Looked up afresh at each use, since the pipeline present when a flight is queued may be gone
// when it runs.
IEffectPipeline* LevelPipeline() {
    auto* gm = Quorvi::SDK::Systems::GameManager::I();
    return gm ? gm->EffectPipeline() : nullptr;
}

// Where the flying coins land, if the HUD shows its counter icon.
bool CounterScreenPoint(engine::Vector2& out) {
    auto* ui = QuorviLab::UIBuilder::Core::UIManager::I();
    HUD* hud = ui ? ui->GetWindow<HUD>() : nullptr;
    engine::RectTransform* target = hud ? hud->CounterImageTransform() : nullptr;
    return target && target->GetScreenPosition(out);
}

// The trigger's place on screen through the race camera.
bool DudeScreenPoint(const CoinTrigger* trigger, engine::Vector3& out) {
    auto* cameras = Quorvi::ProjectSpecific::CameraController::I();
    engine::Camera* camera = cameras ? cameras->MainCamera() : nullptr;
    if (!camera) return false;
    out = camera->WorldToScreenPoint(trigger->transform()->position());
    return true;
}

}  // namespace

void CoinTrigger::Credit() {
    // Landing, the immediate paths and destruction can all arrive here, so this check is what
    // keeps the wallet from being paid twice. The state changes before Earn, so a nested call
    // would also stop here.
    if (state_ == State::Credited) return;
    state_ = State::Credited;
    Wallet::Earn(coinPerDude);
}

void CoinTrigger::CollectCoin() {
    if (state_ != State::Unpaid) return;
    Credit();
}

void CoinTrigger::PayForJoin() {
    if (state_ != State::Unpaid) return;
    IEffectPipeline* pipeline = LevelPipeline();
    // With collection switched off the coins are still earned, but neither the icon nor the text
    // is shown.
    if (!Quorvi::SDK::Systems::DataDistributor::CanCollectCoins()) {
        CollectCoin();
        return;
    }
    if (!pipeline) {
        CollectCoin();
        CollectionFeedback();
        return;
    }
    // Set before the action is added, so RunQueued finds Queued however soon it is called, and a
    // second join does nothing.
    state_ = State::Queued;
    const engine::Ref<CoinTrigger> self(this);
    // The amount is copied because it must still be payable once the trigger can no longer be
    // read.
    const int amount = coinPerDude;
    pipeline->Add([self, amount] { RunQueued(self, amount); }, [self, amount] { DropQueued(self, amount); });
    // The text has no drop handler: losing it with the queue costs no coins, unlike the flight
    // above.
    pipeline->Add([self] {
        if (CoinTrigger* t = self.Get()) t->CollectionFeedback();
    });
}

void CoinTrigger::RunQueued(const engine::Ref<CoinTrigger>& self, int amount) {
    CoinTrigger* t = self.Get();
    if (!t) {
        Wallet::Earn(amount);  // the dude is gone: its coin still counts
        return;
    }
    if (t->state_ != State::Queued) return;
    // CollectCoin accepts a coin only in Unpaid, so without this step back the queued coin would
    // not be paid.
    t->state_ = State::Unpaid;
    engine::Vector3 at;
    if (DudeScreenPoint(t, at))
        t->CollectCoin(at);
    else
        t->CollectCoin();
}

void CoinTrigger::DropQueued(const engine::Ref<CoinTrigger>& self, int amount) {
    CoinTrigger* t = self.Get();
    if (!t) {
        Wallet::Earn(amount);
        return;
    }
    if (t->state_ != State::Queued) return;
    t->state_ = State::Unpaid;
    t->CollectCoin();
}

void CoinTrigger::CollectCoin(const engine::Vector3& screenPoint) {
    if (state_ != State::Unpaid) return;
    IEffectPipeline* pipeline = LevelPipeline();
    engine::Image* icon = pipeline ? pipeline->GetCoin() : nullptr;
    if (!icon) {
        Credit();
        return;
    }
    // The icon and its lender are recorded before the checks below, because Land needs both to
    // hand the icon back if the flight cannot start.
    icon_ = icon;
    lender_ = dynamic_cast<engine::Behaviour*>(pipeline);
    engine::RectTransform* rect = icon->GetComponent<engine::RectTransform>();
    engine::Vector2 target;
    // The test also does work: SetScreenPosition puts the icon at its starting point before the
    // counter is looked up.
    if (!rect || !rect->SetScreenPosition({screenPoint.x, screenPoint.y}) || !CounterScreenPoint(target)) {
        Land();  // nowhere to fly: paid at once, the icon goes straight back
        return;
    }
    state_ = State::Flying;
    engine::Transform* t = icon->transform();
    collectionTween = engine::Sequence::Create();
    // With the default timings the icon grows from 0 to 0.15 s, travels from 0 to 0.6 s and fades
    // from 0.4 to 0.6 s.
    collectionTween.Insert(0, engine::tweens::Scale(t, engine::Vector3(1, 1, 1), scaleDuration));
    collectionTween.Insert(0, engine::tweens::To(
                                  engine::Ref<engine::RectTransform>(rect),
                                  [](engine::RectTransform* r) { return r->ScreenPosition(); },
                                  [](engine::RectTransform* r, engine::Vector2 p) { r->SetScreenPosition(p); }, target,
                                  duration)
                                  .SetEase(animationEase));
    // The fade fills what is left of the flight, 0.6 - 0.4 = 0.2 s by default. A delay longer than
    // the flight gives a length of 0 instead of a negative one.
    collectionTween.Insert(delay, engine::tweens::FadeImage(icon, fade, std::max(duration - delay, 0.f)));
    const engine::Ref<CoinTrigger> self(this);
    collectionTween.OnComplete([self] {
        if (CoinTrigger* c = self.Get()) c->Land();
    });
}

// Also serves flights that never started. Payment comes first and does not depend on the icon; if
// the icon or its pipeline is already gone, there is simply nothing to return.
void CoinTrigger::Land() {
    Credit();
    collectionTween = {};
    engine::Image* icon = icon_.Get();
    icon_ = nullptr;
    if (auto* pipeline = dynamic_cast<IEffectPipeline*>(lender_.Get()); pipeline && icon) pipeline->ReleaseCoin(icon);
    lender_ = nullptr;
}

void CoinTrigger::CollectionFeedback() {
    engine::TextMesh* text = collectText.Get();
    if (!text || text->gameObject()->IsDestroyRequested() || feedbackTween) return;
    text->text = "+" + std::to_string(coinPerDude);
    text->gameObject()->SetActive(true);
    engine::Transform* t = text->transform();
    feedbackTween = engine::Sequence::Create();
    feedbackTween.Append(engine::tweens::Move(t, t->position() + offset, time).SetEase(ease));
    // The callback needs just the text's object, so it holds that rather than the trigger.
    const engine::Ref<engine::GameObject> shown(text->gameObject());
    feedbackTween.OnComplete([shown] { engine::Destroy(shown); });
}

void CoinTrigger::OnDestroy() {
    if (feedbackTween) feedbackTween.Kill(false);
    // A coin still Queued is left alone here: its pipeline action finds the handle empty and pays
    // the copied amount.
    if (state_ == State::Flying) {
        if (collectionTween) collectionTween.Kill(false);
        Land();
    }
}

void CoinTrigger::ExposeState(engine::Json& out) const {
    // Indexed by the numeric value of State, so the names must stay in the enum's order; Queued is
    // 1 and gives "queued".
    static constexpr const char* kStates[] = {"unpaid", "queued", "flying", "credited"};
    out["coinPerDude"] = coinPerDude;
    out["credited"] = Credited();
    out["coin"] = kStates[static_cast<int>(state_)];
}

}  // namespace Quorvi::Trundle::ProjectSpecific::GameplayContent
