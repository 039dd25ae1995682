#pragma once
// Helpers shared by the World's own source files; not for other code.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

template <typename F>
void World::ForEachInHierarchy(GameObject* root, F&& f) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        f(g);
        for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
    }
}

}  // namespace engine
