#pragma once
// A fixture for the view animators: views with or without a canvas group,
// animator assets loaded from JSON text as designers write them, and stepping
// until something happens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/ui/View.h"
#include "tests/support/Harness.h"

namespace ui_test {

using QuorviLab::UIBuilder::Core::Animator::BaseAnimator;
using QuorviLab::UIBuilder::Core::UIElements::View;

// A row for sequence tests: changes nothing for `seconds` and notes the real
// time at which the sequence started it.
class Marker : public BaseAnimator {
public:
    std::string tag;
    float seconds = 0.2f;
    std::vector<std::pair<std::string, float>>* starts = nullptr;

    engine::Tween Animate(View* view) override {
        return engine::tweens::To(
                   engine::Ref<View>(view), [](View*) { return 0.f; }, [](View*, float) {}, 1.f, seconds)
            .SetEase(engine::Ease::Linear)
            .OnStart([this] {
                if (starts) starts->push_back({tag, engine::Time::unscaledTime});
            });
    }
    void AnimateImmediately(View*) override {}
};

class AnimatorTest : public testing_support::EngineTest {
protected:
    // An initialised, visible view at local position 0, scale 1, opacity 1.
    View* MakeView(const std::string& name = "View", bool withGroup = true) {
        auto* go = Make(name);
        auto* view = go->AddComponent<View>();
        if (withGroup) view->CG = go->AddComponent<engine::CanvasGroup>();
        view->Init();
        return view;
    }

    // An animator asset from JSON text, as ui/animators/<name>.json.
    template <typename T = BaseAnimator>
    T* Animator(const std::string& name, const std::string& json) {
        const std::string path = "ui/animators/" + name + ".json";
        AddFile(path, json);
        T* a = engine::Assets::Load<T>(path);
        EXPECT_NE(a, nullptr) << path << " did not load: " << Errors();
        return a;
    }

    template <typename T>
    T* Keep(std::unique_ptr<T> a) {
        T* raw = a.get();
        kept.push_back(std::move(a));
        return raw;
    }

    // Steps one frame at a time until `done` holds; the seconds that took,
    // or -1 when it did not happen within `limit` seconds.
    float SecondsUntil(const std::function<bool()>& done, float limit = 5.f) {
        float elapsed = 0;
        while (!done()) {
            if (elapsed > limit) return -1;
            Step();
            elapsed += frameDelta;
        }
        return elapsed;
    }

    std::string Errors() const {
        std::string all;
        for (auto& l : log.Lines(engine::LogLevel::Error)) all += l + "\n";
        return all;
    }

    std::vector<std::unique_ptr<BaseAnimator>> kept;  // animators made in code live as long as the test
};

}  // namespace ui_test
