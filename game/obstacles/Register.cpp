/*
 * Ties each obstacle class to the string that scene data uses for it, in one flat run of calls
 * with no branches and no state of its own. Each call needs the complete class, which is why the
 * headers of the concrete types are included here. A new scene type needs both its include and its
 * own line in the function. The strings are separate from the C++ names: renaming or moving a
 * class leaves them as they are, while changing a string cuts off the scenes that use the old one.
 */
#include "game/obstacles/Register.h"

#include "engine/reflect/Type.h"
#include "game/obstacles/ClampRotation.h"
#include "game/obstacles/DeathZone.h"
#include "game/obstacles/BrickWall.h"
#include "game/obstacles/DamageObstacle.h"
#include "game/obstacles/Lava.h"
#include "game/obstacles/PatrolObject.h"
#include "game/obstacles/SandBarrier.h"
#include "game/obstacles/SpeedUpTrack.h"
#include "game/obstacles/WashingStation.h"
#include "game/obstacles/FeedbackController.h"
#include "game/obstacles/PushObstacle.h"
#include "game/obstacles/TimedCollisionBehaviour.h"
#include "game/obstacles/CameraShaker.h"
#include "game/obstacles/DisableWhenOffScreen.h"
#include "game/obstacles/HammerAnimationEvents.h"
#include "game/obstacles/HammerHitters.h"
#include "game/obstacles/OverheadAnimation.h"
#include "game/obstacles/ShakeTrigger.h"
#include "game/obstacles/Doors.h"
#include "game/obstacles/HandIKAnimator.h"
#include "game/obstacles/MoveUpDown.h"
#include "game/obstacles/SlimeLane.h"
#include "game/obstacles/Spinners.h"
#include "game/obstacles/UVFitter.h"
#include "game/obstacles/WindBehaviour.h"

// The function sits outside any namespace, so the template arguments are spelled out in full. The
// strings drop the namespace, so two classes with the same short name in different namespaces
// would ask for the same string; those listed here are all distinct.
void RegisterObstaclesTypes() {
    engine::TypeRegistry::Register<Quorvi::Trundle::Utils::ClampRotation>("ClampRotation");
    engine::TypeRegistry::Register<Quorvi::Trundle::ProjectSpecific::GameplayContent::DeathZone>("DeathZone");
    engine::TypeRegistry::Register<Quorvi::Trundle::Obstacles::DamageObstacle>("DamageObstacle");
    engine::TypeRegistry::Register<Quorvi::Trundle::Obstacles::Lava>("Lava");
    engine::TypeRegistry::Register<Quorvi::Trundle::Obstacles::SandBarrier>("SandBarrier");
    engine::TypeRegistry::Register<Quorvi::Trundle::Obstacles::SpeedUpTrack>("SpeedUpTrack");
    engine::TypeRegistry::Register<Quorvi::Trundle::Obstacles::WashingStation>("WashingStation");
    engine::TypeRegistry::Register<Quorvi::Trundle::Obstacles::BrickWall>("BrickWall");
    engine::TypeRegistry::Register<Level::PatrolObject>("PatrolObject");
    // The base class of PushObstacle has an entry of its own, so a scene can name either one.
    engine::TypeRegistry::Register<Quorvi::Trundle::Utils::TimedCollisionBehaviour>("TimedCollisionBehaviour");
    engine::TypeRegistry::Register<Quorvi::Trundle::Obstacles::PushObstacle>("PushObstacle");
    engine::TypeRegistry::Register<FeedbackController>("FeedbackController");
    engine::TypeRegistry::Register<HammerAnimationEvents>("HammerAnimationEvents");
    engine::TypeRegistry::Register<HammerParticleTrigger>("HammerParticleTrigger");
    engine::TypeRegistry::Register<HammerOneSideHitter>("HammerOneSideHitter");
    engine::TypeRegistry::Register<HammerTwoSidesHitter>("HammerTwoSidesHitter");
    engine::TypeRegistry::Register<CameraShaker>("CameraShaker");
    // OverheadAnimation can refer to a ShakeTrigger, and a ShakeTrigger to a
    // HammerAnimationEvents, so a scene that links them names all three types.
    engine::TypeRegistry::Register<ShakeTrigger>("ShakeTrigger");
    engine::TypeRegistry::Register<OverheadAnimation>("OverheadAnimation");
    engine::TypeRegistry::Register<DisableWhenOffScreen>("DisableWhenOffScreen");
    engine::TypeRegistry::Register<Quorvi::Tumbleway::Utility::MoveUpDown>("MoveUpDown");
    // Still needed although the lane has no hooks: scenes carry the name and its saved fields.
    // ISpeedUpable gets no entry because it is an abstract interface, not a behaviour.
    engine::TypeRegistry::Register<Quorvi::Tumbleway::Utility::SlimeLane>("SlimeLane");
    engine::TypeRegistry::Register<Quorvi::Tumbleway::DoorSystem::Door>("Door");
    engine::TypeRegistry::Register<Quorvi::Tumbleway::DoorSystem::DoorSet>("DoorSet");
    engine::TypeRegistry::Register<RollingGrinderRotator>("RollingGrinderRotator");
    engine::TypeRegistry::Register<Bouncer>("Bouncer");
    engine::TypeRegistry::Register<HandIKAnimator>("HandIKAnimator");
    // Declared in Spinners.h together with RollingGrinderRotator and Bouncer, not in a header of
    // its own.
    engine::TypeRegistry::Register<Quorvi::Trundle::Utils::Rotate>("Rotate");
    engine::TypeRegistry::Register<Quorvi::Trundle::Utils::UVFitter>("UVFitter");
    engine::TypeRegistry::Register<Quorvi::ProjectSpecific::GameplayContent::WindBehaviour>("WindBehaviour");
}
