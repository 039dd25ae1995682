#pragma once
// Component: something attached to a game object. Behaviour (Behaviour.h)
// adds the enabled flag and the lifecycle hooks.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/Type.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    // Components report their game object's name and tag.
    const std::string& name() const override;
    void SetName(std::string n) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    const TypeInfo& Type() const { return *type_; }
    bool IsAwake() const { return awoken_; }

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Id of this component in the file it was loaded from (0 = made in code).
    int FileId() const { return fileId_; }
    void SetFileId(int id) { fileId_ = id; }  // loaders only

    static void Reflect(Fields&) {}

    // Runtime values worth showing in state dumps and inspectors (a car's
    // speed, a state machine's current state). Designer fields are dumped
    // from the Reflect list already; add only runtime state here.
    virtual void ExposeState(Json& /*out*/) const {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    template <typename T>
    friend T* ComponentCast(const Component* c);
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool awoken_ = false;
    int fileId_ = 0;
};

namespace detail {
// The next free TypeInfo::castSlot.
int NextCastSlot();
// Per target type T, by the component type's cast slot: where the T part of
// a component of that type sits, relative to its Component part, or kNotA.
template <typename T>
struct CastCache {
    static constexpr int32_t kUnknown = INT32_MIN, kNotA = INT32_MIN + 1;
    static inline std::vector<int32_t> offsets;
};
}  // namespace detail

// dynamic_cast<T*>(c), answered from a cache. A component's TypeInfo is the
// type it was made as (AddComponent and cloning create it from that entry),
// so whether it is a T, and where its T part lies, is the same for every
// component of that type: dynamic_cast is asked once per pair of types. Its
// cost (a walk of the class graph comparing type names) made GetComponent the
// biggest item of a race frame once per collider a query found, per HUD
// element laid out, and so on.
template <typename T>
T* ComponentCast(const Component* c) {
    using Target = std::remove_cv_t<T>;
    auto* self = const_cast<Component*>(c);
    if constexpr (std::is_same_v<Target, Component>) {
        return self;
    } else {
        if (!self) return nullptr;
        const TypeInfo* type = self->type_;
        if (!type) return dynamic_cast<T*>(self);
        if (type->castSlot < 0) type->castSlot = detail::NextCastSlot();
        auto& offsets = detail::CastCache<Target>::offsets;
        const size_t slot = static_cast<size_t>(type->castSlot);
        if (slot >= offsets.size()) offsets.resize(slot + 1, detail::CastCache<Target>::kUnknown);
        int32_t offset = offsets[slot];
        if (offset == detail::CastCache<Target>::kUnknown) {
            T* t = dynamic_cast<T*>(self);
            offset = t ? static_cast<int32_t>(reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(self))
                       : detail::CastCache<Target>::kNotA;
            offsets[slot] = offset;
        }
        if (offset == detail::CastCache<Target>::kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(self) + offset);
    }
}

}  // namespace engine
