#pragma once
// Canvas: the root of a screen-space UI, drawn over the 3D scene.
//
// A canvas with no canvas above it is a root: its rectangle is the screen (or
// the safe area, see CanvasScaler) in canvas units, whatever its own
// RectTransform says. A canvas inside another one is an ordinary rectangle,
// unless it overrides sorting: then it and its children draw in their own
// layer with their own sortingOrder.
//
// Draw order: layers by sortingOrder (ties keep the order canvases were
// enabled in), and inside a layer the hierarchy order, parents before
// children, earlier siblings first. The pointer hits what draws last.
#include "engine/core/Behaviour.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;          // higher draws over lower
    bool overrideSorting = false;  // a nested canvas that sorts on its own

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("sortingOrder", &Canvas::sortingOrder).Add("overrideSorting", &Canvas::overrideSorting);
    }

    void OnEnable() override;
    void OnDisable() override;

    // True for a canvas with no enabled canvas above it.
    bool isRootCanvas() const;
    // Screen pixels per canvas unit, from the root canvas's scaler (latest layout).
    float scaleFactor() const;

    // Set by the UI pass on root canvases.
    float appliedScale = 1;     // screen pixels per canvas unit
    UiRect canvasRect;          // the root's rectangle in canvas space
};

// How a root canvas maps reference pixels to screen pixels.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;                      // ConstantPixelSize: screen pixels per canvas unit
    Vector2 referenceResolution{1080, 1920};    // ScaleWithScreenSize: the designed screen, pixels
    // 0 = fit the width, 1 = fit the height, between = a blend (in log space,
    // so 0.5 treats a screen twice as wide like one half as tall).
    float matchWidthOrHeight = 0.5f;
    // Lay the canvas out inside the screen's safe area (away from notches and
    // rounded corners) rather than over the whole screen.
    bool useSafeArea = false;

    static void Reflect(Fields& f) {
        Component::Reflect(f);
        f.Add("uiScaleMode", &CanvasScaler::uiScaleMode)
            .Add("scaleFactor", &CanvasScaler::scaleFactor)
            .Add("referenceResolution", &CanvasScaler::referenceResolution)
            .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
            .Add("useSafeArea", &CanvasScaler::useSafeArea);
    }

    // Screen pixels per canvas unit for a screen of this size.
    float ScaleFor(Vector2 screenPixels) const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CanvasScaler::ScaleMode, {{engine::CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                                                    {engine::CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}});
