#pragma once
// ExtendedBehaviour: a behaviour with explicit initialisation and tick entry
// points. All four do nothing here.
//
// Init() is called by whoever owns the start-up (or by a singleton holder,
// see SingletonPlugIn); the tick calls exist for owners that drive their
// children by hand. The frame loop calls none of them.
#include "engine/core/Behaviour.h"

namespace Quorvi::SDK::Core::Behaviours {

class ExtendedBehaviour : public engine::Behaviour {
public:
    virtual void Init() {}
    virtual void Tick(float /*deltaTime*/) {}
    virtual void LateTick(float /*deltaTime*/) {}
    virtual void FixedTick(float /*fixedDeltaTime*/) {}
};

}  // namespace Quorvi::SDK::Core::Behaviours
