#pragma once
// Tween recipes for a single image or object rather than a view, kept as
// designer records inside other components. `Animation()` builds and starts
// the tween each time it is read; none when the image or object is absent.
// Library default ease (ImageFadeAnimation) and game time.
#include "engine/core/GameObject.h"  // reference fields resolve through it
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace Quorvi::Bannerfall::UI::ElementAnimations {

// Fades the image's opacity (its colour's alpha) to `targetFade`.
struct ImageFadeAnimation {
    engine::Ref<engine::Image> image;
    float targetFade = 0;  // 0..1
    float duration = 0;    // seconds

    engine::Tween Animation() const;

    static void Reflect(engine::Fields& f) {
        f.Add("image", &ImageFadeAnimation::image)
            .Add("targetFade", &ImageFadeAnimation::targetFade)
            .Add("duration", &ImageFadeAnimation::duration);
    }
};

// Scales the object to `trargetTransform` with ease `type`.
struct TransformScaleAnimation {
    engine::Ref<engine::Transform> transform;
    engine::Ease type = engine::Ease::OutQuad;
    engine::Vector3 trargetTransform{0, 0, 0};  // local scale
    float duration = 0;                         // seconds

    engine::Tween Animation() const;

    static void Reflect(engine::Fields& f) {
        f.Add("transform", &TransformScaleAnimation::transform)
            .Add("type", &TransformScaleAnimation::type)
            .Add("trargetTransform", &TransformScaleAnimation::trargetTransform)
            .Add("duration", &TransformScaleAnimation::duration);
    }
};

}  // namespace Quorvi::Bannerfall::UI::ElementAnimations
