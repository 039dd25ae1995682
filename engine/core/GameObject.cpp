/*
 * Implements object creation, lookup, cloning and destruction as thin calls into the current
 * World, which must exist before any of them is used. Lookups walk the scene objects and consider
 * just those active in the hierarchy. Instantiation clones an object detached, names and positions
 * the copy, and hands it to the World last. Components keep no name or tag of their own here but
 * forward to their game object.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

// Slots count up from 0 across all component types, so ComponentCast can use them as indexes into
// its per-target offset vectors.
int detail::NextCastSlot() {
    static int next = 0;
    return next++;
}

GameObject* GameObject::Create(std::string name) { return World::Current()->CreateObject(name, nullptr); }

void GameObject::SetActive(bool active) { World::Current()->SetActive(this, active); }

Component* GameObject::AddComponent(const TypeInfo& type) { return World::Current()->AddComponent(this, type); }

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
// Renames the whole game object, so its other components report the new name too.
void Component::SetName(std::string n) { gameObject_->SetName(std::move(n)); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Behaviour::SetEnabled(bool e) { World::Current()->SetEnabled(this, e); }

namespace {
template <typename F>
GameObject* FindFirst(F&& pred) {
    GameObject* found = nullptr;
    World::Current()->ForEachSceneObject([&](GameObject* g) {
        // The walk is not cut short after a match; the !found test keeps the first hit and skips
        // the predicate for the rest.
        if (!found && g->activeInHierarchy() && pred(g)) found = g;
    });
    return found;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') == std::string_view::npos)
        return FindFirst([&](GameObject* g) { return g->name() == nameOrPath; });
    // front() is valid because a '/' was found, so the view is not empty. "/Door" becomes "Door"
    // and then matches only an object whose full path is "Door".
    bool rooted = nameOrPath.front() == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    return FindFirst([&](GameObject* g) {
        std::string p = g->transform()->HierarchyPath();
        // For "B/C", the path "A/B/C" matches: its last 3 characters are equal and the one before
        // them, at index 1, is '/'. "AB/C" fails because that character is 'A', so a partial name
        // never counts.
        if (rooted) return p == nameOrPath;
        // "Child/Leaf" matches any object whose path ends with it
        return p == nameOrPath ||
               (p.size() > nameOrPath.size() && p.compare(p.size() - nameOrPath.size(), nameOrPath.size(), nameOrPath) == 0 &&
                p[p.size() - nameOrPath.size() - 1] == '/');
    });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return FindFirst([&](GameObject* g) { return g->tag() == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    World::Current()->ForEachSceneObject([&](GameObject* g) {
        if (g->activeInHierarchy() && g->tag() == tag) out.push_back(g);
    });
    return out;
}

void Destroy(Object* o, float delay) { World::Current()->Destroy(o, delay); }
void DestroyImmediate(Object* o) { World::Current()->DestroyImmediate(o); }
void DontDestroyOnLoad(Object* o) { World::Current()->DontDestroyOnLoad(o); }

namespace {
GameObject* InstantiateImpl(const GameObject* original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation) {
    if (!original) {
        Log::Error("Instantiate: the object to instantiate is absent");
        return nullptr;
    }
    World* w = World::Current();
    CloneContext ctx;
    GameObject* copy = w->CloneDetached(original, ctx);
    copy->SetName(original->name() + "(Clone)");
    // Named and placed before it wakes, so Awake sees its final state.
    // Position and rotation are world values, also under a parent.
    Transform* t = copy->transform();
    // The copy has no parent yet, so world values are turned into the future parent's space. With
    // an unrotated, unscaled parent at x = 10, a wanted x of 12 is stored as 2. A null pointer
    // leaves the clone's local value as it is.
    if (position) t->SetLocalPosition(parent ? parent->InverseTransformPoint(*position) : *position);
    // World rotation is parent times local, so the parent's inverse goes on the left; swapping the
    // factors would give another rotation.
    if (rotation) t->SetLocalRotation(parent ? glm::inverse(parent->rotation()) * *rotation : *rotation);
    w->Place(copy, parent);
    return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return InstantiateImpl(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return InstantiateImpl(original, parent, &position, &rotation);
}

namespace detail {
// Relies on the copy holding its components in the original's order. Returns null when the
// original is not found within the length both lists share.
Component* CloneCounterpart(const Component* original, GameObject* copy) {
    // The copy's root is the copy of original's object; same index among the components.
    auto& oc = original->gameObject()->components();
    auto& cc = copy->components();
    for (size_t i = 0; i < oc.size() && i < cc.size(); ++i)
        if (oc[i] == original) return cc[i];
    return nullptr;
}
}  // namespace detail

}  // namespace engine
