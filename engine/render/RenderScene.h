#pragma once
// RenderScene: the per-world list of everything the renderer draws.
//
// Render components put themselves in when they become enabled and active
// and take themselves out when they stop, so the renderer never walks the
// scene graph and headless runs pay only for the list.
#include <vector>

#include "engine/core/World.h"

namespace engine {

class MeshRenderer;
class MeshInstances;
class Camera;
class Light;
class RenderSettings;
class ParticleSystem;
class TrailRenderer;
class TextMesh;

// A list with O(1) removal; each member remembers its index.
template <typename T>
class RenderList {
public:
    void Add(T* item, int& index) {
        if (index >= 0) return;
        index = static_cast<int>(items_.size());
        items_.push_back(item);
        indices_.push_back(&index);
    }
    void Remove(int& index) {
        if (index < 0 || index >= static_cast<int>(items_.size())) return;
        size_t last = items_.size() - 1;
        items_[index] = items_[last];
        indices_[index] = indices_[last];
        *indices_[index] = index;
        items_.pop_back();
        indices_.pop_back();
        index = -1;
    }
    const std::vector<T*>& Items() const { return items_; }

private:
    std::vector<T*> items_;
    std::vector<int*> indices_;
};

class RenderScene : public WorldService {
public:
    explicit RenderScene(World&) {}
    RenderList<MeshRenderer> meshRenderers;
    RenderList<MeshInstances> meshInstances;
    RenderList<Camera> cameras;
    RenderList<Light> lights;
    RenderList<RenderSettings> settings;
    RenderList<ParticleSystem> particleSystems;
    RenderList<TrailRenderer> trails;
    RenderList<TextMesh> texts;

    static RenderScene* Current() { return World::Current() ? &World::Current()->Service<RenderScene>() : nullptr; }
};

}  // namespace engine
