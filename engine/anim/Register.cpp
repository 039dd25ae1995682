/*
 * Enters the animation types in the engine's type registry under fixed names; scene and asset
 * files refer to these strings, so changing one breaks files that use it.
 */
#include "engine/anim/Register.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Figure.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/GameObject.h"

namespace engine {

void RegisterAnimTypes() {
    TypeRegistry::Register<Figure>("Figure");
    TypeRegistry::Register<Animator>("Animator");
    TypeRegistry::Register<AnimationClip>("AnimationClip");
    // Clips also get a rule that checks their designer data.
    AssetRules::Add<AnimationClip>(&AnimationClip::CheckDesignerData);
    TypeRegistry::Register<AnimatorController>("AnimatorController");
    TypeRegistry::Register<Ragdoll>("Ragdoll");
}

}  // namespace engine
