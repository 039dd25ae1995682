#pragma once
// Notify: the badge on the shop button. SetNotifyCount shows a count and
// switches the badge on for a count other than 0, off for 0. While it is on
// with a count, one shake loop runs: the icon shakes for `duration` seconds,
// and 2 seconds after each shake began the next one starts. Switching the
// badge off (or destroying it) cuts the shake off and ends the loop; it
// starts again when the badge comes back with a count. Setting a count while
// the loop runs keeps that one loop.
#include "engine/async/Routine.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Quorvi::Trundle::UI {

class Notify : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::Image> shopIcon;  // the icon that shakes
    float duration = 0.5f;                // seconds, one shake
    float intensity = 10;                 // largest offset of the icon, canvas units
    engine::Ref<engine::Text> text;       // shows the count

    void SetNotifyCount(int count);
    int Count() const { return notifyCount; }
    bool IsShaking() const { return loop.IsRunning(); }
    engine::Tween ShopIconTween() const { return shopIconTween; }
    // How many shake loops have been started (each runs until the badge goes off).
    int LoopsStarted() const { return loopsStarted; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // "Count", "shaking".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("shopIcon", &Notify::shopIcon)
            .Add("duration", &Notify::duration)
            .Add("intensity", &Notify::intensity)
            .Add("text", &Notify::text);
    }

private:
    engine::Routine ShakeLoop();
    void StartLoop();
    void StopLoop();

    static constexpr float kShakePeriod = 2;  // seconds from one shake's start to the next
    engine::Tween shopIconTween;
    engine::RoutineHandle loop;
    int notifyCount = 0;
    int loopsStarted = 0;
};

}  // namespace Quorvi::Trundle::UI
