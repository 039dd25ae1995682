#pragma once
// Eases by their standard names: a function from the elapsed share of a tween
// (0..1) to the share of the change applied. Every ease maps 0 to 0 and 1 to
// 1 (Flash with an even count ends at 0); Back and Elastic overshoot in between.
//
// Parameters, as the usual tween libraries take them:
// - Back: overshoot (default 1.70158; 0 = no overshoot).
// - Elastic: amplitude (below 1 counts as 1) and period (0 = default, 0.3 of
//   the duration; 0.45 for InOut).
// - Flash: overshoot = number of strokes (rounded; at least 1), up, down, up...
//   period = how much the strokes weaken towards the end (0 = not at all, 1 = fully).
//   In/Out/InOut ease the movement inside each stroke.
// A custom curve is any function of t; designer curves plug in the same way.
#include <functional>

#include "engine/reflect/Type.h"

namespace engine {

enum class Ease {
    Unset,  // the library's default (OutQuad for tweens, Linear for sequences)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

using EaseFunction = std::function<float(float)>;

inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased share at t (0..1). `overshootOrAmplitude` and `period` as above.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.f);

const char* EaseName(Ease ease);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Ease,
                  {{engine::Ease::Unset, "Unset"},         {engine::Ease::Linear, "Linear"},
                   {engine::Ease::InSine, "InSine"},       {engine::Ease::OutSine, "OutSine"},
                   {engine::Ease::InOutSine, "InOutSine"}, {engine::Ease::InQuad, "InQuad"},
                   {engine::Ease::OutQuad, "OutQuad"},     {engine::Ease::InOutQuad, "InOutQuad"},
                   {engine::Ease::InCubic, "InCubic"},     {engine::Ease::OutCubic, "OutCubic"},
                   {engine::Ease::InOutCubic, "InOutCubic"}, {engine::Ease::InQuart, "InQuart"},
                   {engine::Ease::OutQuart, "OutQuart"},   {engine::Ease::InOutQuart, "InOutQuart"},
                   {engine::Ease::InQuint, "InQuint"},     {engine::Ease::OutQuint, "OutQuint"},
                   {engine::Ease::InOutQuint, "InOutQuint"}, {engine::Ease::InExpo, "InExpo"},
                   {engine::Ease::OutExpo, "OutExpo"},     {engine::Ease::InOutExpo, "InOutExpo"},
                   {engine::Ease::InCirc, "InCirc"},       {engine::Ease::OutCirc, "OutCirc"},
                   {engine::Ease::InOutCirc, "InOutCirc"}, {engine::Ease::InElastic, "InElastic"},
                   {engine::Ease::OutElastic, "OutElastic"}, {engine::Ease::InOutElastic, "InOutElastic"},
                   {engine::Ease::InBack, "InBack"},       {engine::Ease::OutBack, "OutBack"},
                   {engine::Ease::InOutBack, "InOutBack"}, {engine::Ease::InBounce, "InBounce"},
                   {engine::Ease::OutBounce, "OutBounce"}, {engine::Ease::InOutBounce, "InOutBounce"},
                   {engine::Ease::Flash, "Flash"},         {engine::Ease::InFlash, "InFlash"},
                   {engine::Ease::OutFlash, "OutFlash"},   {engine::Ease::InOutFlash, "InOutFlash"}});
