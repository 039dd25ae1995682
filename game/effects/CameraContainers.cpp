/*
 * Works in Start, after Awake has had its chance to fill an empty `cam`.
 */
#include "game/effects/CameraContainers.h"

namespace QuorviLab::Helpers::CameraContainer {

void MainCameraContainer::Start() {
    if (engine::Camera* c = Cam()) c->depthTextureMode = engine::DepthTextureMode::None;
}

}  // namespace QuorviLab::Helpers::CameraContainer
