/*
 * Fills the engine's type registry for the crowd game, pairing each class with the string that
 * scene files use for it. One function does this in a straight run: the physics types go in first,
 * then one template call per class, with a single asset rule added along the way. It returns
 * nothing and keeps nothing itself, so the registry and that rule are the whole result. A new
 * component in this area needs its own call here before a scene can name it.
 */
#include "game/crowd/Register.h"

#include "engine/physics/Physics.h"
#include "game/crowd/BotTeleporter.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/CharacterTrigger.h"
#include "game/crowd/Characters.h"
#include "game/crowd/CoinTrigger.h"
#include "game/crowd/EffectPipeline.h"
#include "game/crowd/Finish.h"
#include "game/crowd/GameStateModule.h"
#include "game/crowd/MaterialPresets.h"
#include "game/crowd/MultiplierGate.h"
#include "game/crowd/Obstacle.h"
#include "game/crowd/Movement.h"
#include "game/crowd/PinTransform.h"
#include "game/crowd/PlayerTracker.h"
#include "game/crowd/PusherPoint.h"
#include "game/crowd/PusherSpawner.h"
#include "game/crowd/Rollover.h"
#include "game/crowd/StupidAiCarBrain.h"
#include "game/crowd/Views.h"
#include "game/flow/StartUp.h"

// The strings are typed by hand and stand apart from the C++ names: renaming a class leaves its
// string as it was, while changing a string cuts off scene files that still use the old one.
void RegisterCrowdTypes() {
    using namespace Quorvi;
    engine::RegisterPhysicsTypes();
    engine::TypeRegistry::Register<PhysicsContainer>("PhysicsContainer");
    engine::TypeRegistry::Register<CarModifiers>("CarModifiers");
    engine::TypeRegistry::Register<Trundle::CharacterData>("CharacterData");
    // CarCharacter in this path is a scope under ProjectSpecific, not the class
    // Trundle::CarCharacter registered below. The string drops the whole path, so short names have
    // to stay distinct across namespaces.
    engine::TypeRegistry::Register<ProjectSpecific::CarCharacter::NickPool>("NickPool");
    engine::TypeRegistry::Register<FeedbackPlayer>("FeedbackPlayer");
    engine::TypeRegistry::Register<MovementBase>("MovementBase");
    engine::TypeRegistry::Register<SDK::VizuDide::GameCharacter>("GameCharacter");
    engine::TypeRegistry::Register<Trundle::CarCharacter>("CarCharacter");
    engine::TypeRegistry::Register<SDK::VizuDide::PlayerController>("PlayerController");
    engine::TypeRegistry::Register<GameplayFramework::Core::AiController>("AiController");
    // A base and its derived classes have separate entries: this one does not cover
    // StupidAiCarBrain, which derives from it and is registered further down.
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
    engine::TypeRegistry::Register<Trundle::MaterialPresets>("MaterialPresets");
    engine::TypeRegistry::Register<Trundle::PusherPoint>("PusherPoint");
    // The check is handed over as a function pointer and does not run here. PusherPoint is the one
    // type in this list that gets such a rule.
    engine::AssetRules::Add<Trundle::PusherPoint>(&Trundle::PusherPoint::CheckDesignerData);
    engine::TypeRegistry::Register<Trundle::PusherPointManager>("PusherPointManager");
    // A spawner refers to a JointHolder template, a PusherPointManager and a MobsConnector, which
    // is why those have entries of their own above.
    engine::TypeRegistry::Register<Trundle::PusherSpawner>("PusherSpawner");
    engine::TypeRegistry::Register<AgentMovement>("AgentMovement");
    engine::TypeRegistry::Register<Trundle::MobBrain>("MobBrain");
    engine::TypeRegistry::Register<Trundle::MobCharacter>("MobCharacter");
    engine::TypeRegistry::Register<CharacterView>("CharacterView");
    engine::TypeRegistry::Register<Trundle::MovingHand>("MovingHand");
    // This ProjectSpecific lies inside Trundle, unlike the one in NickPool's path, so the
    // Trundle:: prefix matters.
    engine::TypeRegistry::Register<Trundle::ProjectSpecific::GameplayContent::CoinTrigger>("CoinTrigger");
    engine::TypeRegistry::Register<Trundle::ProjectSpecific::EffectPipeline>("EffectPipeline");
    engine::TypeRegistry::Register<SDK::Systems::InitialLevel>("InitialLevel");
    engine::TypeRegistry::Register<Trundle::Core::GameStateModule>("GameStateModule");
    engine::TypeRegistry::Register<Trundle::PlayerTracker>("PlayerTracker");
    engine::TypeRegistry::Register<Trundle::StupidAiCarBrain>("StupidAiCarBrain");
    engine::TypeRegistry::Register<Trundle::BotTeleporter>("BotTeleporter");
    engine::TypeRegistry::Register<Trundle::Obstacle>("Obstacle");
    engine::TypeRegistry::Register<Trundle::Finish>("Finish");
    engine::TypeRegistry::Register<Trundle::MultiplierGate>("MultiplierGate");
    engine::TypeRegistry::Register<Trundle::GameplayContent::CharacterTrigger>("CharacterTrigger");
    engine::TypeRegistry::Register<Trundle::FallDetector>("FallDetector");
    engine::TypeRegistry::Register<Trundle::AntiRolloverBehaviour>("AntiRolloverBehaviour");
    engine::TypeRegistry::Register<ProjectSpecific::CarCharacter::FixRotation>("FixRotation");
    engine::TypeRegistry::Register<ProjectSpecific::CarCharacter::FreezePosition>("FreezePosition");
}
