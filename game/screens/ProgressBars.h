#pragma once
// The progress bars of the race screens.
//
// ProgressBarView (Quorvi::Scripts::UITrundle): the race progress bar. From
// its first frame it follows the race progress (ProgressModule::Progress)
// and only ever moves forward: a value that is lower than the last one, or
// than what the bar shows, or that is not a number, leaves it where it is.
//
// ProgressBar: a plain bar; SetProgress tweens its fill's right anchor to a
// value in 0..1 (anything else, a NaN included, is ignored).
//
// ProgressBarView (Quorvi::Bannerfall::UI): one bar per side and a neutral
// bar, each resized to its share of `baseWidth`; a side without a share
// shrinks to nothing and goes off.
#include <map>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/BarViews.h"
#include "game/ui/ValueSubscription.h"
#include "game/ui/View.h"

namespace Quorvi::Scripts::UITrundle {

class ProgressBarView : public QuorviLab::UIBuilder::AddOns::HorizontalBarView {
public:
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::Fields& f) { HorizontalBarView::Reflect(f); }

private:
    void OnProgress(float oldValue, float newValue);
    QuorviLab::UIBuilder::AddOns::ValueSubscription<float> progress;
};

}  // namespace Quorvi::Scripts::UITrundle

namespace Quorvi::Trundle::UI {

class ProgressBar : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::RectTransform> fill;  // its right anchor marks the progress
    float motionDuration = 0.3f;              // seconds
    engine::Ease motionType = engine::Ease::OutQuad;

    void SetProgress(float value);
    engine::Tween Animation() const { return animation; }

    void OnDestroy() override { animation.Kill(false); }
    // "progress": the value last set.
    void ExposeState(engine::Json& out) const override { out["progress"] = progress; }

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("fill", &ProgressBar::fill)
            .Add("motionDuration", &ProgressBar::motionDuration)
            .Add("motionType", &ProgressBar::motionType);
    }

private:
    engine::Tween animation;
    float progress = 0;
};

}  // namespace Quorvi::Trundle::UI

namespace Quorvi::Bannerfall::UI {

class ProgressBarView : public QuorviLab::UIBuilder::Core::UIElements::View {
public:
    // ---- designer data ----
    std::vector<engine::Ref<engine::RectTransform>> bars;  // one per side, index 0 and up
    engine::Ref<engine::RectTransform> neutralBar;         // index -1
    float baseWidth = 100;                                 // canvas units at 100 %
    float resizeDuration = 0.3f;                           // seconds
    engine::Ease resizeEase = engine::Ease::OutQuad;

    // Side index (-1: the neutral bar) -> share in 0..1.
    void UpdateView(const std::map<int, float>& percents);

    void OnDestroy() override;

    static void Reflect(engine::Fields& f) {
        View::Reflect(f);
        f.Add("bars", &ProgressBarView::bars)
            .Add("neutralBar", &ProgressBarView::neutralBar)
            .Add("baseWidth", &ProgressBarView::baseWidth)
            .Add("resizeDuration", &ProgressBarView::resizeDuration)
            .Add("resizeEase", &ProgressBarView::resizeEase);
    }

protected:
    void OnInit() override;

private:
    void UpdateBar(engine::RectTransform* bar, int index, const std::map<int, float>& percents);
    engine::Tween Resize(engine::RectTransform* bar, float width);
};

}  // namespace Quorvi::Bannerfall::UI
