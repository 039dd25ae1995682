#pragma once
// A designer-set description of a tween: end value, duration, delay and ease.
// The caller supplies what to animate:
//
//     Tween t = chunkShowTween.Animate([&](Vector3 end, float duration) {
//         return engine::tweens::Move(chunk, end, duration);
//     });
#include <utility>

#include "engine/reflect/Type.h"
#include "engine/tween/Tween.h"

namespace Quorvi::Utility {

template <typename T>
struct TweenInfo {
    T EndValue{};
    float Duration = 0;  // seconds, or a speed when IsSpeedBased
    float Delay = 0;     // seconds
    engine::Ease Ease = engine::Ease::OutQuad;
    float Amplitude = 1.70158f;  // elastic and flash eases
    float Overshoot = 1.70158f;  // back eases
    float Period = 0;            // elastic and flash eases
    bool IsSpeedBased = false;

    static void Reflect(engine::Fields& f) {
        f.Add("EndValue", &TweenInfo::EndValue)
            .Add("Duration", &TweenInfo::Duration)
            .Add("Delay", &TweenInfo::Delay)
            .Add("Ease", &TweenInfo::Ease)
            .Add("Amplitude", &TweenInfo::Amplitude)
            .Add("Overshoot", &TweenInfo::Overshoot)
            .Add("Period", &TweenInfo::Period)
            .Add("IsSpeedBased", &TweenInfo::IsSpeedBased);
    }

    // factory(EndValue, Duration, extra...) makes the tween; its settings are
    // then applied from this description.
    template <typename F, typename... A>
    engine::Tween Animate(F&& factory, A&&... extra) const {
        engine::Tween t = std::forward<F>(factory)(EndValue, Duration, std::forward<A>(extra)...);
        return ProcessTween(t);
    }

    engine::Tween ProcessTween(engine::Tween tween) const {
        tween.SetEase(Ease).SetDelay(Delay).SetSpeedBased(IsSpeedBased);
        if (CanUseAmplitude())
            tween.SetEase(Ease, Amplitude, Period);
        else if (CanUseOvershoot())
            tween.SetEase(Ease, Overshoot);
        else
            tween.SetEase(Ease);
        return tween;
    }

    bool IsElasticEase() const {
        return Ease == engine::Ease::InElastic || Ease == engine::Ease::OutElastic || Ease == engine::Ease::InOutElastic;
    }
    bool IsBackEase() const {
        return Ease == engine::Ease::InBack || Ease == engine::Ease::OutBack || Ease == engine::Ease::InOutBack;
    }
    bool IsFlashEase() const {
        return Ease == engine::Ease::Flash || Ease == engine::Ease::InFlash || Ease == engine::Ease::OutFlash ||
               Ease == engine::Ease::InOutFlash;
    }
    bool CanUseAmplitude() const { return IsElasticEase() || IsFlashEase(); }
    bool CanUseOvershoot() const { return IsBackEase(); }
};

}  // namespace Quorvi::Utility
