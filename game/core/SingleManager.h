#pragma once
// SingleManager<T>: a scene-placed singleton (SingleScript<T>) that is also
// initialised explicitly. The holder never calls Init(); the level's start-up
// components call each manager's Init() in a fixed order.
#include "game/core/Interfaces.h"
#include "game/core/SingleScript.h"

namespace QuorviLab::GameCore::Manager {

template <typename T>
class SingleManager : public QuorviLab::Utility::Singleton::SingleScript<T>,
                      public QuorviLab::GameCore::Interfaces::IInitable {
public:
    void Init() override = 0;
};

}  // namespace QuorviLab::GameCore::Manager
