/*
 * Plays the reward sequence of a win and writes the screen's number labels. OnInit hooks
 * PlayReward to the end of the show; that starts the panel, bounce, rays and count-up together,
 * and the count's completion brings in the cancel button. The count starts from the reward stored
 * at that moment, so SetReward belongs before the show ends. Enabling and disabling handle the
 * confetti and the rays separately from this chain.
 */
#include "game/screens/WinScreen.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/tween/Tweens.h"
#include "game/ui/UIManager.h"

namespace Quorvi::Scripts::UITrundle {

using QuorviLab::UIBuilder::Core::UIManager;

void WinScreen::OnInit() {
    // The handler holds a reference it checks on each call, not a bare pointer, so it does nothing
    // once the screen is gone.
    engine::Ref<WinScreen> self(this);
    OnShowEndEvent.Add([self] {
        if (WinScreen* s = self.Get()) s->PlayReward();
    });
}

void WinScreen::PlayReward() {
    if (auto* p = panel.Get()) {
        p->Init();  // a nested view nobody set up would not come on
        p->Show(true, true);
    }
    if (auto* b = claimButton.Get()) b->StartBounceAnimation();
    if (auto* r = rays.Get()) r->Play();
    // A repeated show cuts off the earlier count, so two counts never write to the same text.
    rewardAnimation.Kill(false);
    rewardAnimation = engine::tweens::Counter(engine::Ref<WinScreen>(this), 0, reward, duration,
                                              [](WinScreen* s, int v) {
                                                  // Kept even without a coins text, so ExposeState can
                                                  // report how far the count has come.
                                                  s->shownReward = v;
                                                  if (engine::Text* t = s->coinsText.Get())
                                                      t->text = "+" + std::to_string(v);
                                              })
                          .SetIgnoreTimeScale();
    engine::Ref<WinScreen> self(this);
    rewardAnimation.OnComplete([self] {
        WinScreen* s = self.Get();
        // A missing screen and a missing button both end up as null here and skip the step.
        if (auto* c = s ? s->cancelButton.Get() : nullptr) {
            c->Init();
            c->Show(true, true);
        }
    });
}

void WinScreen::SetReward(int value) {
    reward = value;
    // The product is formed in a wider type and then limited to the int range: a reward of
    // 1000000000 would give 3000000000 and shows as 2147483647.
    const long long tripled = std::clamp(static_cast<long long>(value) * 3, static_cast<long long>(INT_MIN),
                                         static_cast<long long>(INT_MAX));
    if (engine::Text* t = coinsButtonText.Get()) t->text = std::to_string(tripled);
}

void WinScreen::SetLevel(int value) {
    if (engine::Text* t = levelText.Get()) t->text = "level " + std::to_string(value);
}

void WinScreen::SetCounterCoins(int value) {
    if (engine::Text* t = counterText.Get()) t->text = std::to_string(value);
}

void WinScreen::OnEnable() {
    ScreenView::OnEnable();
    UIManager* ui = UIManager::I();
    // Without a UI manager or a confetti reference the screen comes on without the effect.
    if (engine::ParticleSystem* confetti = ui ? ui->Effects.confettiExplosion.Get() : nullptr) confetti->Play();
}

void WinScreen::OnDisable() {
    if (auto* r = rays.Get()) r->Stop();
    ScreenView::OnDisable();
}

void WinScreen::OnDestroy() {
    rewardAnimation.Kill(false);
    ScreenView::OnDestroy();
}

void WinScreen::ExposeState(engine::Json& out) const {
    ScreenView::ExposeState(out);
    out["reward"] = reward;
    out["shownReward"] = shownReward;
}

}  // namespace Quorvi::Scripts::UITrundle
