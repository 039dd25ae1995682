#include "game/crowd/Register.h"

#include "engine/physics/Physics.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/Characters.h"
#include "game/crowd/Views.h"

void RegisterCrowdTypes() {
    using namespace Quorvi;
    engine::RegisterPhysicsTypes();
    engine::TypeRegistry::Register<PhysicsContainer>("PhysicsContainer");
    engine::TypeRegistry::Register<CarModifiers>("CarModifiers");
    engine::TypeRegistry::Register<Trundle::CharacterData>("CharacterData");
    engine::TypeRegistry::Register<ProjectSpecific::CarCharacter::NickPool>("NickPool");
    engine::TypeRegistry::Register<FeedbackPlayer>("FeedbackPlayer");
    engine::TypeRegistry::Register<MovementBase>("MovementBase");
    engine::TypeRegistry::Register<SDK::VizuDide::GameCharacter>("GameCharacter");
    engine::TypeRegistry::Register<Trundle::CarCharacter>("CarCharacter");
    engine::TypeRegistry::Register<SDK::VizuDide::PlayerController>("PlayerController");
    engine::TypeRegistry::Register<GameplayFramework::Core::AiController>("AiController");
    engine::TypeRegistry::Register<SDK::VizuDide::AiBrainBase>("AiBrainBase");
    engine::TypeRegistry::Register<Trundle::CarBrain>("CarBrain");
    engine::TypeRegistry::Register<Trundle::CarAdapter>("CarAdapter");
    engine::TypeRegistry::Register<Trundle::RacingStarterKitAdapter>("RacingStarterKitAdapter");
    engine::TypeRegistry::Register<GameplayFramework::Core::GameCharacterViewBase>("GameCharacterViewBase");
    engine::TypeRegistry::Register<GameplayFramework::Core::CarCharacterView>("CarCharacterView");
    engine::TypeRegistry::Register<AnimatorView>("AnimatorView");
    engine::TypeRegistry::Register<ColorPusherChanger>("ColorPusherChanger");
    engine::TypeRegistry::Register<JointHolder>("JointHolder");
    engine::TypeRegistry::Register<MobsConnector>("MobsConnector");
}
