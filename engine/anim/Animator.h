#pragma once
// Animator: plays an AnimatorController's states on a Figure, driven by
// named parameters, places the hands with two-bone IK, and fires the events
// of the clips it plays.
//
// Every frame (Update) it advances the playing state by
// deltaTime * speed * the state's speed (* its speed parameter), fires the
// first transition whose conditions hold (transitions from "Any" first, then
// the playing state's, in file order), cross-fades into the new state over
// the transition's duration, writes the blended pose to the figure's bones,
// and then solves the hand IK goals that have a weight.
//
// Without a figure (none on the object and none named) it still advances
// its states and fires events: a hammer's or a door's clip may hold nothing
// but events. Curves then pose nothing.
//
// Clip events: when a playing state passes an event of its clip (see
// AnimationClip.h), every enabled component of this animator's object that
// lists the event's method gets it called, in component order, after the
// frame's pose is written. Both clips of a cross-fade fire what they pass; a
// state played at speed 0 fires nothing. A method that no component of the
// object has is logged once per animator and name, and ignored; one that
// throws is logged as a hook error and the other receivers are still called.
//
// A disabled animator gets no Update: the figure holds its last pose and the
// animator costs nothing. Parameter changes while disabled are kept (a
// trigger stays set until a transition consumes it or ResetTrigger clears it).
//
// Parameters are set by name (or by the index ParameterIndex gives, which is
// cheaper every frame). A name the controller does not have is logged once
// per animator and name, and ignored.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Figure.h"
#include "engine/anim/IK.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

enum class IKGoal { LeftHand = 0, RightHand = 1 };

// One hand's IK: the three bones of the arm, a target, a weight.
struct HandIK {
    std::string upper;         // bone names
    std::string lower;
    std::string hand;
    Ref<Transform> target;     // absent = the position given with SetIKPosition
    Vector3 hint{0, 0, 0};     // direction the elbow points to, in the figure's axes; zero = keep the bend
    float weight = 0;          // 0 = animation only .. 1 = the hand on the target
    bool matchRotation = false;  // also turn the hand to the target's rotation
    static void Reflect(Fields& f) {
        f.Add("upper", &HandIK::upper)
            .Add("lower", &HandIK::lower)
            .Add("hand", &HandIK::hand)
            .Add("target", &HandIK::target)
            .Add("hint", &HandIK::hint)
            .Add("weight", &HandIK::weight)
            .Add("matchRotation", &HandIK::matchRotation);
    }
};

class Animator : public Behaviour {
public:
    Ref<AnimatorController> controller;
    Ref<Figure> figure;  // absent = the figure on this object
    float speed = 1;     // playback rate of everything
    HandIK leftHandIK, rightHandIK;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("controller", &Animator::controller)
            .Add("figure", &Animator::figure)
            .Add("speed", &Animator::speed)
            .Add("leftHandIK", &Animator::leftHandIK)
            .Add("rightHandIK", &Animator::rightHandIK);
    }

    void Awake() override;
    void Update() override;

    // ---- parameters ----
    int ParameterIndex(std::string_view name) const;  // -1 when absent
    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    void SetBool(std::string_view name, bool v);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;  // also reads whether a trigger is set
    void SetFloat(int index, float v);
    void SetTrigger(int index);

    // ---- states ----
    // Plays a state from its start at once (fadeSeconds > 0 cross-fades).
    void Play(std::string_view state, float fadeSeconds = 0);
    const std::string& CurrentStateName() const;  // "" before the first update without a controller
    bool IsInTransition() const { return next_ >= 0; }
    const std::string& NextStateName() const;     // "" when not in a transition
    // Seconds played in the current state, and that in clip lengths (1 = one play).
    float StateTime() const { return time_; }
    float NormalizedTime() const;

    // Advances by `seconds` now, as Update does with deltaTime (tests, tools).
    void Evaluate(float seconds);

    // ---- IK ----
    HandIK& IK(IKGoal goal) { return goal == IKGoal::LeftHand ? leftHandIK : rightHandIK; }
    void SetIKTarget(IKGoal goal, Transform* target) { IK(goal).target = target; }
    void SetIKPosition(IKGoal goal, const Vector3& world);
    void SetIKWeight(IKGoal goal, float w) { IK(goal).weight = math::Clamp01(w); }
    // The IK step: raised on every evaluation that poses a figure, after the
    // animated pose is written and before the hand goals are solved, with the
    // layer index (0: one layer). Components that place hands on moving
    // targets set the goals here (SetIKPosition, SetIKWeight), so the goals
    // follow this frame's pose and targets.
    Event<int> ikStep;

    // State dumps: "state", "next" (during a cross-fade), "time",
    // "normalizedTime" and "parameters" (each by name, in the controller's order).
    void ExposeState(Json& out) const override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Binding {  // a clip's curves mapped to figure bones, made on first play
        const AnimationClip* clip;
        std::vector<int> bone;  // per curve, -1 = no such bone
    };
    struct IKRuntime {
        int upper = -1, lower = -1, hand = -1;
        Vector3 position{0, 0, 0};
        bool hasPosition = false;
    };
    // How far one state played in a step, for its clip's events.
    struct Pass {
        int state = -1;
        float from = 0, to = 0;
        bool fromStart = false;  // its start is in the window (it had not moved since it began)
    };

    bool Ready();
    void EnterState(int state);
    void Step(float dt, Pass (&passes)[2]);
    AnimationClip* EventClip(const Pass& p) const;
    void FireEvents(const Pass& p);
    bool Holds(const AnimatorController::Transition& t) const;
    void Fire(const AnimatorController::Transition& t);
    float StateRate(int state) const;
    const Binding* Bind(Figure* f, const AnimationClip* clip);
    void Sample(Figure* f, int state, float seconds, std::vector<Quaternion>& rot, std::vector<Vector3>& pos);
    void WritePose(Figure* f);
    void SolveIK(Figure* f, HandIK& goal, IKRuntime& rt);
    void Warn(std::string_view name, const char* what) const;
    int Find(std::string_view name, const char* what) const;

    Ref<Figure> figRef_;  // `figure`, else the one on this object
    AnimatorController* compiledFor_ = nullptr;  // compared with `controller`, used only while it is present
    const AnimatorController::Compiled* compiled_ = nullptr;
    std::vector<Value> values_;
    std::vector<Binding> bindings_;
    int current_ = -1, next_ = -1;
    float time_ = 0, nextTime_ = 0;
    float fade_ = 0, fadeDuration_ = 0;
    bool atStart_ = false, nextAtStart_ = false;  // the current / next state has not moved since it began
    IKRuntime ik_[2];
    mutable std::vector<std::string> warned_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::IKGoal, {{engine::IKGoal::LeftHand, "LeftHand"}, {engine::IKGoal::RightHand, "RightHand"}});
