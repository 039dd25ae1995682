/*
 * Copies config values onto live engine objects, leaving everything untouched when given null.
 */
#include "game/ui/UIConfig.h"

namespace QuorviLab::UIBuilder::Config {

void CanvasScalerConfig::SetFor(engine::CanvasScaler* scaler) const {
    if (!scaler) return;
    scaler->uiScaleMode = ScaleMode;
    scaler->referenceResolution = ReferenceResolution;
    scaler->matchWidthOrHeight = MatchWidthOrHeight;
}

unsigned CameraConfig::SetFor(engine::Camera* camera, int uiLayer) const {
    if (!camera) return 0;
    camera->depth = depth;
    camera->farClipPlane = farClipPlane;
    // Layer 5 gives 32; the range check keeps -1 (layer not found) out of the shift, where it
    // would be undefined.
    return uiLayer >= 0 && uiLayer < 32 ? 1u << uiLayer : 0u;
}

}  // namespace QuorviLab::UIBuilder::Config
