#pragma once
// Figure: a jointed figure made of named bones, the thing animators pose.
//
// Bones are ordinary child objects of the figure (their transforms are the
// joints); what is drawn hangs below each bone as child objects with mesh
// renderers, so a crowd of identical figures batches into a few instanced
// draw calls. The figure lists its bones once, in designer data; the order
// of that list is free, the figure sorts it parents first.
//
// The pose a figure has when it wakes is its bind pose: clips rotate bones
// relative to it, and a ragdoll twin copies its shapes from it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderComponents.h"

namespace engine {

class Figure : public Behaviour {
public:
    std::vector<Ref<Transform>> bones;       // every bone, below this object
    std::vector<Ref<MeshRenderer>> tinted;   // the renderers SetColor paints (clothes, not skin)
    Color color = Color::White();            // tint of `tinted` when the figure wakes
    bool lowDetail = true;                   // draw with the low-detail primitives (crowds)

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("bones", &Figure::bones)
            .Add("tinted", &Figure::tinted)
            .Add("color", &Figure::color)
            .Add("lowDetail", &Figure::lowDetail);
    }

    void Awake() override;

    // Bones in parents-first order; absent ones (destroyed) are dropped at wake.
    int BoneCount() const { return static_cast<int>(order_.size()); }
    Transform* Bone(int index) const {
        // Resolved once for as long as no object is freed: an animator poses
        // every bone every frame, and a lookup per bone in the engine's
        // object table is a cache miss per bone once a crowd is large.
        if (resolvedAt_ != detail::ObjectTable::I().FreeCount()) ResolveBones();
        return resolved_[index];
    }
    // -1 when no bone has this name.
    int BoneIndex(std::string_view name) const;
    Transform* Bone(std::string_view name) const;
    // Index of the bone's parent bone, -1 for a top bone.
    int ParentBone(int index) const { return parents_[index]; }

    // The bind pose, local to each bone's parent.
    const Vector3& BindPosition(int index) const { return bindPos_[index]; }
    const Quaternion& BindRotation(int index) const { return bindRot_[index]; }
    void ResetToBindPose();

    void SetColor(const Color& c);

    // The frame an animator last wrote this figure's pose (-1 = never).
    // A ragdoll twin follows only poses that animation produced.
    int PoseFrame() const { return poseFrame_; }
    void MarkPosed();

    // Gathers bones and bind pose now, if Awake has not (tools and tests that
    // build figures in code call it after adding the bones).
    void Rebind();
    void EnsureBound() {
        if (!bound_) Rebind();
    }

private:
    void ResolveBones() const;

    std::vector<Ref<Transform>> order_;
    mutable std::vector<Transform*> resolved_;       // order_ resolved; null = absent
    mutable uint64_t resolvedAt_ = ~uint64_t(0);     // the table's free count then; ~0 = never
    std::vector<std::string> names_;
    std::vector<int> parents_;
    std::vector<Vector3> bindPos_;
    std::vector<Quaternion> bindRot_;
    int poseFrame_ = -1;
    bool bound_ = false;
};

}  // namespace engine
