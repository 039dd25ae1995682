#pragma once
// Transform: position, rotation and scale of a game object relative to its
// parent, and the hierarchy. Every game object has exactly one.
//
// World values are derived from the local ones and cached; setting a world
// value sets the local one that produces it. Setting a local value to what
// it already is changes nothing (the cached world values stay valid).
//
// Transforms are allocated from a pool of their own (Transform.cpp), so the
// transforms of one hierarchy sit side by side in memory.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Transform : public Component {
public:
    Transform() = default;

    // ---- local ----
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }
    // Both at once, marking the children once: what an animator writes per bone.
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // ---- world ----
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return math::ToEuler(rotation()); }
    Vector3 lossyScale() const;  // world scale, ignoring skew
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;  // rotated +z
    Vector3 right() const;    // rotated +x
    Vector3 up() const;       // rotated +y
    void SetForward(const Vector3& f) { SetRotation(math::LookRotation(f, math::Up)); }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;     // rotation and scale

    enum class Space { World, Self };
    void Translate(const Vector3& d, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& up = math::Up);

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    // keepWorld: the world position, rotation and scale stay as they were.
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* t) const;  // true for itself as well
    // Child by name or "A/B/C" path below this transform; null when not found.
    Transform* Find(std::string_view path) const;
    // "Root/Child/Leaf"
    std::string HierarchyPath() const;
    void DetachChildren();

    // From the transform pool (see Transform.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

private:
    friend class World;
    friend class GameObject;
    void MarkDirty();
    void UpdateWorld() const;

    // Ordered by use, so that posing a bone (its local position and rotation
    // and the dirty flag) and looking at a child while marking dirty each
    // touch one cache line; the children list and world values follow.
    mutable bool dirty_ = true;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localScale_{1, 1, 1};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Matrix4 world_{1.f};
};

}  // namespace engine
