/*
 * Binds each effects component class to the quoted type name scene files use for it, so a changed
 * name no longer matches existing scenes.
 */
#include "game/effects/Register.h"

#include "game/effects/CameraContainers.h"
#include "game/effects/LightModule.h"

void RegisterEffectsTypes() {
    using engine::TypeRegistry;
    namespace Holders = QuorviLab::Helpers::CameraContainer;
    TypeRegistry::Register<Quorvi::Trundle::ProjectSpecific::LightModule>("LightModule");
    TypeRegistry::Register<Holders::MainCameraContainer>("MainCameraContainer");
    TypeRegistry::Register<Holders::UICameraContainer>("UICameraContainer");
}
