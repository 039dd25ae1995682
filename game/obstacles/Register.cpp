#include "game/obstacles/Register.h"

#include "engine/reflect/Type.h"
#include "game/obstacles/ClampRotation.h"
#include "game/obstacles/DeathZone.h"

void RegisterObstaclesTypes() {
    engine::TypeRegistry::Register<Quorvi::Trundle::Utils::ClampRotation>("ClampRotation");
    engine::TypeRegistry::Register<Quorvi::Trundle::ProjectSpecific::GameplayContent::DeathZone>("DeathZone");
}
