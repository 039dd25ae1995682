/*
 * The strings are the keys the type registry holds for four navigation components, so changing one
 * cuts off scene files that use the old name.
 */
#include "engine/nav/Register.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWander.h"

namespace engine {

void RegisterNavTypes() {
    TypeRegistry::Register<NavMeshSurface>("NavMeshSurface");
    TypeRegistry::Register<NavMeshSettings>("NavMeshSettings");
    TypeRegistry::Register<NavMeshAgent>("NavMeshAgent");
    TypeRegistry::Register<NavWander>("NavWander");
}

}  // namespace engine
