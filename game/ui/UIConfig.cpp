#include "game/ui/UIConfig.h"

namespace QuorviLab::UIBuilder::Config {

void CanvasScalerConfig::SetFor(engine::CanvasScaler* scaler) const {
    if (!scaler) return;
    scaler->uiScaleMode = ScaleMode;
    scaler->referenceResolution = ReferenceResolution;
    scaler->matchWidthOrHeight = MatchWidthOrHeight;
}

}  // namespace QuorviLab::UIBuilder::Config
