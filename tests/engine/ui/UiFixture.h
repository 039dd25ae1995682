#pragma once
// A small UI scene kit for the toolkit's tests: a canvas on a screen of a
// chosen size, and rectangles placed with one call.
#include "engine/input/Input.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/Harness.h"

namespace ui_test {

using namespace engine;

class UiTest : public testing_support::EngineTest {
protected:
    void SetScreen(Vector2 size) { world().Service<UiOverlay>().screenSize = size; }

    Canvas* MakeCanvas(const std::string& name = "Canvas", Vector2 reference = {1080, 1920}, float match = 0.5f) {
        GameObject* go = Make(name);
        go->AddComponent<RectTransform>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->referenceResolution = reference;
        scaler->matchWidthOrHeight = match;
        return go->AddComponent<Canvas>();
    }

    RectTransform* MakeRect(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pivot, Vector2 pos, Vector2 size) {
        auto* rt = MakeWith<RectTransform>(name, parent);
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    // A centred rectangle of `size` at `pos` from the parent's centre, with an image.
    Image* MakeImage(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        auto* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        return rt->gameObject()->AddComponent<Image>();
    }

    UiSystem& ui() { return world().Service<UiSystem>(); }

    // Canvas-space bounds of a rectangle after a layout pass.
    UiRect CanvasRect(RectTransform* rt) {
        Vector2 c[4];
        rt->GetCanvasCorners(c);
        Vector2 lo = c[0], hi = c[0];
        for (auto& p : c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return UiRect::MinMax(lo, hi);
    }

    // Screen point (top-left origin) of a canvas point on a canvas of scale s.
    Vector2 ScreenOf(Vector2 canvasPoint, float s = 1) {
        return {canvasPoint.x * s, world().Service<UiOverlay>().screenSize.y - canvasPoint.y * s};
    }
};

inline void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what, float tol = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.width, expected.width, tol) << what;
    EXPECT_NEAR(actual.height, expected.height, tol) << what;
}

}  // namespace ui_test
