#pragma once
// Tweens of UI values: a canvas group's opacity, an image's colour, its
// opacity alone and its fill amount. Each has its component as the target,
// so it dies quietly with it and tweens::Kill(component or its object)
// reaches it. Configure the returned tween as any other (SetIgnoreTimeScale
// for UI that animates while the game is paused).
//
//     tweens::FadeGroup(view->CG.Get(), 0.f, 0.25f).SetIgnoreTimeScale();
//     tweens::FillImage(bar, 0.6f, 0.3f).SetEase(Ease::OutQuad);
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine::tweens {

// CanvasGroup::alpha to `endAlpha` (0..1).
inline Tween FadeGroup(CanvasGroup* group, float endAlpha, float duration) {
    return To(
        Ref<CanvasGroup>(group), [](CanvasGroup* g) { return g->alpha; },
        [](CanvasGroup* g, float a) { g->alpha = a; }, endAlpha, duration);
}

// The image's whole colour, opacity included.
inline Tween ColorImage(Graphic* image, Color endColor, float duration) {
    return To(
        Ref<Graphic>(image), [](Graphic* g) { return g->color; }, [](Graphic* g, Color c) { g->color = c; },
        endColor, duration);
}

// The colour's alpha only; red, green and blue stay as they are.
inline Tween FadeImage(Graphic* image, float endAlpha, float duration) {
    return To(
        Ref<Graphic>(image), [](Graphic* g) { return g->color.a; }, [](Graphic* g, float a) { g->color.a = a; },
        endAlpha, duration);
}

// Image::fillAmount to `endFill` (0..1).
inline Tween FillImage(Image* image, float endFill, float duration) {
    return To(
        Ref<Image>(image), [](Image* i) { return i->fillAmount; }, [](Image* i, float f) { i->fillAmount = f; },
        endFill, duration);
}

}  // namespace engine::tweens
