#pragma once
// Ragdoll: a figure's physical twin and the controller that ties the two.
//
// The twin is a hierarchy of bodies (capsules and boxes joined by limited
// joints) named like the figure's bones; each body stands for the bone of
// its name. When the ragdoll wakes it takes the twin out of the figure's
// hierarchy into the scene's root, so moving the figure never teleports the
// bodies, and keeps it inactive: an inactive twin costs nothing, and the
// figure is purely animated.
//
//   Activate()      puts every body on its bone's pose and switches the twin on
//   Deactivate()    switches it off; the bones hold the pose they last had
//   Kill()          makes it limp ("dead"): nothing pulls the bodies towards the
//                   animation any more, only joints, gravity and contacts move them
//   Resurrect()     back to "alive"
//   mappingWeight   0 = the bones show the animation, 1 = they show the twin
//
// While alive, the bodies are pulled towards the animated pose every fixed
// step (pinWeight scales the pull; hands held by joints elsewhere simply win
// against it). The figure's bones are blended towards the bodies after every
// frame (LateUpdate) by the mapping weight.
//
// The twin's bodies are direct children of its root (the joints say which
// body hangs on which), so no body's transform moves with another's.
//
// A joint's zero is the pose its two bodies had when it was built, which is
// when the twin is switched on: limits hold relative to the pose the figure
// had at that moment.
#include <string_view>
#include <vector>

#include "engine/anim/Figure.h"
#include "engine/core/Behaviour.h"

namespace engine {

class RigidBody;

enum class RagdollState { Alive, Dead };

class Ragdoll : public Behaviour {
public:
    Ref<GameObject> twin;      // root of the bodies; starts inactive
    Ref<Figure> figure;        // absent = the figure on this object
    float mappingWeight = 0;   // 0..1, see above
    float pinWeight = 1;       // 0..1: how hard an alive twin is pulled to the animation
    float pinSpring = 300;     // 1/s^2: pull per metre (and per radian) of error at pinWeight 1
    float pinDamper = 30;      // 1/s: damping of that pull

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("twin", &Ragdoll::twin)
            .Add("figure", &Ragdoll::figure)
            .Add("mappingWeight", &Ragdoll::mappingWeight)
            .Add("pinWeight", &Ragdoll::pinWeight)
            .Add("pinSpring", &Ragdoll::pinSpring)
            .Add("pinDamper", &Ragdoll::pinDamper);
    }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // `velocity` (m/s) is given to every body, for a figure that was moving.
    void Activate(const Vector3& velocity = {0, 0, 0});
    void Deactivate();
    bool IsActive() const;
    void Kill();
    void MakeLimp() { Kill(); }
    void Resurrect();
    RagdollState state() const { return state_; }
    void SetMappingWeight(float w) { mappingWeight = math::Clamp01(w); }

    // The body standing for a bone, or null.
    RigidBody* Body(std::string_view boneName) const;
    int BodyCount() const { return static_cast<int>(links_.size()); }

private:
    struct Link {
        int bone;                 // figure bone index
        Ref<RigidBody> body;
        Vector3 offsetPos;        // body pose in its bone's frame (bind pose)
        Quaternion offsetRot;
        Vector3 targetPos;        // animated bone pose in the figure's frame
        Quaternion targetRot;
        Vector3 lastGoal;         // world position pulled to in the previous step
        bool hasLastGoal;
    };
    void MakeLinks();
    void CaptureTargets();
    void Pin(Link& l, float k, float c);

    Ref<Figure> fig_;
    std::vector<Link> links_;
    RagdollState state_ = RagdollState::Alive;
    bool linked_ = false;
    bool haveTargets_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::RagdollState, {{engine::RagdollState::Alive, "Alive"}, {engine::RagdollState::Dead, "Dead"}});
