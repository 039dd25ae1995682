#pragma once
// GameObject: a named thing in a scene, holding a Transform and components.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // Creates an empty, active object in the active scene.
    static GameObject* Create(std::string name = "GameObject");

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable/OnDisable (and a first Awake) on everything whose
    // effective activity changes.
    void SetActive(bool active);

    // Template objects (prefab assets) live outside every scene and never run hooks.
    bool IsTemplate() const { return isTemplate_; }
    int FileId() const { return fileId_; }
    void SetFileId(int id) { fileId_ = id; }  // loaders only

    template <typename T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    Component* AddComponent(const TypeInfo& type);

    template <typename T>
    T* GetComponent() const {
        for (Component* c : components_)
            if (auto* t = ComponentCast<T>(c)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = ComponentCast<T>(c)) out.push_back(t);
        return out;
    }
    // Depth first, this object first. Inactive objects are skipped unless asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (Transform* t = transform_; t; t = t->parent()) {
            GameObject* g = t->gameObject();
            if (!includeInactive && !g->activeInHierarchy_ && !g->isTemplate_) continue;
            if (T* c = g->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }

    const std::vector<Component*>& components() const { return components_; }
    // The hook bits (kHook*) of all its components' types together: what a
    // system may have to call on this object.
    uint32_t hooks() const { return hooks_; }

    // Active object by name, or by "Root/Child" path; null when none.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    static void Reflect(Fields&) {}

private:
    friend class World;
    friend class Component;
    GameObject() = default;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
        for (Component* c : components_)
            if (auto* t = ComponentCast<T>(c)) out.push_back(t);
        for (Transform* c : transform_->children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Transform* transform_ = nullptr;
    std::vector<Component*> components_;  // owned; [0] is the transform
    uint32_t hooks_ = 0;
    Scene* scene_ = nullptr;              // null for templates and objects being loaded
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool destroying_ = false;
    int fileId_ = 0;
    int detachedIndex_ = -1;  // position in the world's list of detached roots; -1 when not listed
};

// ---- component helpers that need GameObject ----
template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool i) const { return gameObject_->GetComponentInChildren<T>(i); }
template <typename T> T* Component::GetComponentInParent(bool i) const { return gameObject_->GetComponentInParent<T>(i); }
template <typename T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool i) const {
    return gameObject_->GetComponentsInChildren<T>(i);
}

namespace detail {
// A reference field of type Ref<T> given an object id: a game object field takes
// the component's object; a component field takes that object's component of
// the type; an asset field takes the asset itself.
template <typename T>
T* ResolveRefTarget(Object* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* g = dynamic_cast<GameObject*>(o)) return g;
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
        return nullptr;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* t = dynamic_cast<T*>(o)) return t;
        if (auto* g = dynamic_cast<GameObject*>(o)) return g->GetComponent<T>();
        return nullptr;
    } else {
        return dynamic_cast<T*>(o);
    }
}
}  // namespace detail

// ---- object functions ----

// Destroys at the end of the frame (or `delay` scaled seconds later). A game
// object takes its children and components with it.
void Destroy(Object* o, float delay = 0.f);
template <typename T>
void Destroy(const Ref<T>& r, float delay = 0.f) { Destroy(static_cast<Object*>(r.Get()), delay); }
// Destroys at once. For tools and tests; game code uses Destroy.
void DestroyImmediate(Object* o);
// Moves a root object (or the root of the given object) to the scene that survives loads.
void DontDestroyOnLoad(Object* o);

namespace detail {
// The component of `copy` that corresponds to `original` (same position in the hierarchy).
Component* CloneCounterpart(const Component* original, GameObject* copy);
}  // namespace detail

// Deep copy of a hierarchy; references into the copy are remapped, others kept.
// The copy goes under `parent` (world values kept) or into the active scene.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <typename T>
T* Instantiate(const T* original, Transform* parent = nullptr)
    requires std::is_base_of_v<Component, T>
{
    GameObject* copy = Instantiate(original->gameObject(), parent);
    return copy ? static_cast<T*>(detail::CloneCounterpart(original, copy)) : nullptr;
}

// Every live component of type T in loaded scenes; inactive ones only if asked.
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <typename T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/core/World.h"

namespace engine {
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    World::Current()->ForEachSceneObject([&](GameObject* g) {
        if (!includeInactive && !g->activeInHierarchy()) return;
        for (Component* c : g->components())
            if (auto* t = ComponentCast<T>(c)) out.push_back(t);
    });
    return out;
}
template <typename T>
T* FindObjectOfType(bool includeInactive) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}
}  // namespace engine
