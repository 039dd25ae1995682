#pragma once
// SingletonBehaviour: an ExtendedBehaviour that registers itself as the one
// instance of its kind when it wakes. Awake does nothing but InitSingleton(),
// so a subclass that overrides Awake must call this one to stay registered.
#include "game/core/ExtendedBehaviour.h"

namespace Quorvi::SDK::Core::Behaviours {

class SingletonBehaviour : public ExtendedBehaviour {
public:
    void Awake() override { InitSingleton(); }

protected:
    virtual void InitSingleton() = 0;
};

}  // namespace Quorvi::SDK::Core::Behaviours
