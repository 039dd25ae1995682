/*
 * Moves three kinds of bar. The race bar filters the values it gets from the progress module and
 * sets the accepted ones directly. The plain bar and the side bars tween towards their target
 * instead, and stop the running tween before starting another. Each kind drops its subscription or
 * tweens on destruction.
 */
#include "game/screens/ProgressBars.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameManager.h"
#include "game/screens/ScreenLog.h"

namespace Quorvi::Scripts::UITrundle {

using Quorvi::SDK::Systems::GameManager;

void ProgressBarView::Start() {
    HorizontalBarView::Start();
    GameManager* gm = GameManager::I();
    Quorvi::Trundle::ProgressModule* module = gm ? gm->ProgressModule() : nullptr;
    if (!module) {
        Quorvi::Trundle::UI::Screens::LogScreenError(this, "ProgressBarView",
                                                     "no GameManager with a progress module; the bar stays put");
        return;
    }
    engine::Ref<ProgressBarView> self(this);
    progress.Connect(
        &module->Progress(),
        [self](float ov, float nv) {
            if (ProgressBarView* s = self.Get()) s->OnProgress(ov, nv);
        },
        false);
}

void ProgressBarView::OnProgress(float oldValue, float newValue) {
    // Must come first: a NaN makes both comparisons below false and would pass through the clamp
    // to the bar.
    if (std::isnan(newValue)) return;
    if (!std::isnan(oldValue) && newValue <= oldValue) return;  // a NaN before does not block the next value
    // With the bar at 0.5, a fall to 0.2 and a rise to 0.4 passes the check above, as 0.4 is over
    // 0.2, but stops here.
    if (newValue <= GetValue()) return;                         // never back, not even to above the last value

    SetValue(std::clamp(newValue, 0.f, 1.f));
}

void ProgressBarView::OnDestroy() {
    progress.Reset();
    HorizontalBarView::OnDestroy();
}

}  // namespace Quorvi::Scripts::UITrundle

namespace Quorvi::Trundle::UI {

void ProgressBar::SetProgress(float value) {
    // Written as a negated range check because each comparison with a NaN is false; value < 0 ||
    // value > 1 would let it in.
    if (!(value >= 0.f && value <= 1.f)) return;  // also a NaN
    // Stored ahead of the fill check, so ExposeState reports the value even for a bar without a
    // fill. It is the target, not the point the tween has reached.
    progress = value;
    animation.Kill(false);
    engine::RectTransform* rect = fill.Get();
    if (!rect) return;
    animation = engine::tweens::To(
                    engine::Ref<engine::RectTransform>(rect),
                    [](engine::RectTransform* r) { return r->anchorMax.x; },
                    [](engine::RectTransform* r, float x) { r->anchorMax = engine::Vector2(x, r->anchorMax.y); },
                    value, motionDuration)
                    .SetEase(motionType);
}

}  // namespace Quorvi::Trundle::UI

namespace Quorvi::Bannerfall::UI {

void ProgressBarView::OnInit() {
    // Starting at zero width lets the first UpdateView grow each bar from nothing.
    for (const auto& b : bars)
        if (engine::RectTransform* r = b.Get()) r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 0);
    if (engine::RectTransform* r = neutralBar.Get())
        r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 0);
}

engine::Tween ProgressBarView::Resize(engine::RectTransform* bar, float width) {
    // Finds the bar's earlier resize by its target, which is why the new tween gets
    // SetTarget(bar). Without either, two tweens could write the same width at once.
    engine::tweens::Kill(bar);
    return engine::tweens::To(
               engine::Ref<engine::RectTransform>(bar), [](engine::RectTransform* r) { return r->sizeDelta.x; },
               [](engine::RectTransform* r, float w) {
                   r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w);
               },
               width, resizeDuration)
        .SetEase(resizeEase)
        .SetTarget(bar);
}

void ProgressBarView::UpdateBar(engine::RectTransform* bar, int index, const std::map<int, float>& percents) {
    if (!bar) return;
    engine::GameObject* go = bar->gameObject();
    // A share of 0.25 with a baseWidth of 100 gives a width of 25. A side listed with a share of 0
    // shrinks too but stays switched on; only a side missing from the map is switched off.
    if (auto it = percents.find(index); it != percents.end()) {
        go->SetActive(true);
        Resize(bar, baseWidth * it->second);
    } else if (go->activeSelf()) {
        engine::Ref<engine::GameObject> object(go);
        // Switched off on completion, not at once, so the shrink can be seen. Until then the bar
        // counts as active, and another update without its share starts the shrink anew from the
        // current width.
        Resize(bar, 0).OnComplete([object] {
            if (engine::GameObject* o = object.Get()) o->SetActive(false);
        });
    } else {
        go->SetActive(false);
    }
}

void ProgressBarView::UpdateView(const std::map<int, float>& percents) {
    // The position in bars is the side index, so reordering the list changes which share a bar
    // shows. A key with no bar is ignored: with two bars, key 2 has no effect.
    for (size_t i = 0; i < bars.size(); ++i) UpdateBar(bars[i].Get(), static_cast<int>(i), percents);
    UpdateBar(neutralBar.Get(), -1, percents);
}

void ProgressBarView::OnDestroy() {
    // The resize tweens are not kept in a member, so they are ended through their target, bar by
    // bar.
    for (const auto& b : bars)
        if (engine::RectTransform* r = b.Get()) engine::tweens::Kill(r);
    if (engine::RectTransform* r = neutralBar.Get()) engine::tweens::Kill(r);
}

}  // namespace Quorvi::Bannerfall::UI
