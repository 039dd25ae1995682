/*
 * Turns the designer's bone list into parallel arrays, one slot per bone, sorted so that a
 * parent's index is below its children's. Rebind fills them, from Awake or earlier through
 * EnsureBound, and the local poses it reads become the bind pose that ResetToBindPose restores.
 * Lookups by name give an index into the same arrays, and resolved pointers are cached until the
 * engine's object table frees something.
 */
#include "engine/anim/Figure.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderComponents.h"

namespace engine {

void Figure::Awake() {
    // Bones bound earlier keep the bind pose taken then, even if they have moved since.
    if (!bound_) Rebind();
    if (lowDetail)
        for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
            r->SetMesh(Mesh::Primitive(r->mesh, true));
    SetColor(color);
}

void Figure::Rebind() {
    bound_ = true;
    struct Entry {
        Transform* t;
        int depth;
    };
    std::vector<Entry> entries;
    for (const Ref<Transform>& r : bones) {
        Transform* t = r.Get();
        if (!t) continue;
        if (!t->IsChildOf(transform()) || t == transform()) {
            Log::WarningF("Figure \"{}\": bone \"{}\" is not below the figure and is left out", name(), t->name());
            continue;
        }
        if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.t == t; })) continue;
        int depth = 0;
        // Counts steps up to the figure: a direct child gets 1, its child 2.
        for (Transform* p = t; p && p != transform(); p = p->parent()) ++depth;
        entries.push_back({t, depth});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });

    order_.clear();
    // The free count may not have changed since the last lookup, so the cache is voided by hand;
    // otherwise Bone could serve pointers in the old order.
    resolvedAt_ = ~uint64_t(0);
    names_.clear();
    parents_.clear();
    bindPos_.clear();
    bindRot_.clear();
    for (const Entry& e : entries) {
        int parent = -1;
        // Climbs past transforms that are not listed, so the parent is the nearest listed
        // ancestor; it is already in order_ because its depth is smaller.
        for (Transform* p = e.t->parent(); p && p != transform() && parent < 0; p = p->parent())
            for (size_t i = 0; i < order_.size(); ++i)
                if (order_[i].Get() == p) {
                    parent = static_cast<int>(i);
                    break;
                }
        order_.push_back(e.t);
        names_.push_back(e.t->name());
        parents_.push_back(parent);
        bindPos_.push_back(e.t->localPosition());
        bindRot_.push_back(e.t->localRotation());
    }
}

void Figure::ResolveBones() const {
    resolved_.resize(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) resolved_[i] = order_[i].Get();
    resolvedAt_ = detail::ObjectTable::I().FreeCount();
}

int Figure::BoneIndex(std::string_view n) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == n) return static_cast<int>(i);
    return -1;
}

Transform* Figure::Bone(std::string_view n) const {
    int i = BoneIndex(n);
    return i < 0 ? nullptr : Bone(i);
}

void Figure::ResetToBindPose() {
    for (int i = 0; i < BoneCount(); ++i)
        if (Transform* t = Bone(i)) {
            t->SetLocalPosition(bindPos_[i]);
            t->SetLocalRotation(bindRot_[i]);
        }
}

void Figure::SetColor(const Color& c) {
    color = c;
    for (const Ref<MeshRenderer>& r : tinted)
        if (MeshRenderer* m = r.Get()) m->color = c;
}

void Figure::MarkPosed() { poseFrame_ = Time::frameCount; }

}  // namespace engine
