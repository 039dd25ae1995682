/*
 * Advances a state machine over the controller's compiled indices and turns the result into a bone
 * pose, hand IK and event calls. Evaluate runs a fixed order: Ready binds figure and controller,
 * Step moves the clocks and picks a transition, WritePose samples and blends, SolveIK bends the
 * arms, and FireEvents works last from the time windows Step recorded. current_ is the playing
 * state and next_ the incoming one, -1 outside a cross-fade. Parameter setters store into values_,
 * which Step reads for rates and conditions.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Methods.h"

namespace engine {

namespace {
const std::string kEmpty;

// Scratch poses shared by every animator (one animator is evaluated at a
// time, on the main thread): one set stays in the cache while a crowd is
// posed, where a set per animator would be a few more cold lines per figure.
struct ScratchPose {
    std::vector<Quaternion> rot;
    std::vector<Vector3> pos;
};
// gPoseA takes the playing state and then the blended result; gPoseB is filled only during a
// cross-fade.
ScratchPose gPoseA, gPoseB;
}  // namespace

void Animator::Awake() { Ready(); }

void Animator::Update() { Evaluate(Time::deltaTime); }

// Evaluate, Play and the parameter setters all call this, so they work before Awake and with a
// controller assigned later. False without a controller, or when it has no states and current_
// stays -1.
bool Animator::Ready() {
    AnimatorController* ctl = controller.Get();
    if (!ctl) return false;
    if (!figRef_) {
        // Without a figure the states still run and fire their clips' events;
        // one that turns up later (added, or named by `figure`) is bound then.
        if (Figure* f = figure ? figure.Get() : GetComponent<Figure>()) {
            f->EnsureBound();
            figRef_ = f;
            for (int g = 0; g < 2; ++g) {
                // Bone names are looked up when a figure is bound; a name changed later is not
                // seen until figRef_ is empty again.
                HandIK& h = IK(static_cast<IKGoal>(g));
                ik_[g].upper = f->BoneIndex(h.upper);
                ik_[g].lower = f->BoneIndex(h.lower);
                ik_[g].hand = f->BoneIndex(h.hand);
            }
            bindings_.clear();
        }
    }
    // Another controller numbers its parameters and states differently, so values, bindings and
    // the playing state all restart; nothing carries over by name.
    if (compiledFor_ != ctl) {
        const auto& c = ctl->Compile();
        compiledFor_ = ctl;
        compiled_ = &c;
        values_.assign(ctl->parameters.size(), Value{});
        for (size_t i = 0; i < ctl->parameters.size(); ++i) {
            const AnimatorParameter& p = ctl->parameters[i];
            // A trigger starts unset whatever its defaultBool says, so it cannot fire a transition
            // unasked.
            values_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool && p.type != AnimatorParameterType::Trigger};
        }
        bindings_.clear();
        next_ = -1;
        EnterState(c.defaultState);
    }
    return current_ >= 0;
}

// Cuts to a state at time 0 and drops a running cross-fade. atStart_ lets an event at 0 fire on
// the first step that moves.
void Animator::EnterState(int state) {
    current_ = state;
    time_ = 0;
    atStart_ = true;
    next_ = -1;
    fade_ = fadeDuration_ = 0;
}

float Animator::StateRate(int state) const {
    float r = compiledFor_->states[state].speed;
    if (int p = compiled_->speedParameter[state]; p >= 0) r *= values_[p].f;
    return r * speed;
}

// Not wrapped for loops: 1.5 seconds into a 0.6 second clip gives 2.5. Without a clip or length it
// is 0, so a positive exit time is never reached.
float Animator::NormalizedTime() const {
    if (current_ < 0 || !compiledFor_) return 0;
    const AnimationClip* clip = compiledFor_->states[current_].clip.Get();
    return clip && clip->length > 0 ? time_ / clip->length : 0;
}

bool Animator::Holds(const AnimatorController::Transition& t) const {
    if (t.from < 0 && t.to == current_ && !t.canTransitionToSelf) return false;
    if (t.hasExitTime && NormalizedTime() < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const Value& v = values_[c.parameter];
        AnimatorParameterType type = compiledFor_->parameters[c.parameter].type;
        // Greater and Less compare an int as a float, but Equals and NotEqual cut the threshold to
        // a whole number: against 2.7, an int 2 is both Less and Equals.
        bool isInt = type == AnimatorParameterType::Int;
        float x = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
            case AnimatorConditionMode::Less: ok = x < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = isInt ? v.i == static_cast<int>(c.threshold) : x == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = isInt ? v.i != static_cast<int>(c.threshold) : x != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears just the triggers among this transition's own conditions; a trigger that only other
// transitions test stays set for a later step.
void Animator::Fire(const AnimatorController::Transition& t) {
    for (const auto& c : t.conditions)
        if (compiledFor_->parameters[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter].b = false;
    if (t.duration <= 0) {
        EnterState(t.to);
        return;
    }
    next_ = t.to;
    nextTime_ = 0;
    nextAtStart_ = true;
    fade_ = 0;
    fadeDuration_ = t.duration;
}

// passes is filled before any state change, so a state left in this step still fires the events it
// played past.
void Animator::Step(float dt, Pass (&passes)[2]) {
    const float from = time_;
    time_ += dt * StateRate(current_);
    passes[0] = {current_, from, time_, atStart_};
    // At rate 0 the state has not moved, so it keeps its start flag and an event at 0 waits for
    // the first movement.
    if (time_ != from) atStart_ = false;
    if (next_ >= 0) {
        const float nextFrom = nextTime_;
        nextTime_ += dt * StateRate(next_);
        passes[1] = {next_, nextFrom, nextTime_, nextAtStart_};
        if (nextTime_ != nextFrom) nextAtStart_ = false;
        // The fade follows the animator's speed, not the states' rates, so it also completes
        // between states that stand still. A 0.15 second fade at 0.05 per frame ends on its third
        // step.
        fade_ += dt * speed;
        if (fade_ >= fadeDuration_ - 1e-5f) {  // summed frame times fall a hair short
            // The incoming state keeps the time it played while fading in; restarting it at 0
            // would make the pose jump and repeat events.
            current_ = next_;
            time_ = nextTime_;
            atStart_ = nextAtStart_;
            next_ = -1;
        }
        return;  // a cross-fade runs to its end before the next transition
    }
    // At most one transition fires per step. It is chosen after the clocks moved, so the new state
    // is sampled at 0 now and first advances in the next step.
    for (const auto& t : compiled_->anyState)
        if (Holds(t)) return Fire(t);
    for (const auto& t : compiled_->byState[current_])
        if (Holds(t)) return Fire(t);
}

void Animator::Evaluate(float seconds) {
    if (!Ready()) return;
    Pass passes[2];
    Step(seconds, passes);
    if (Figure* f = figRef_.Get()) {
        WritePose(f);
        ikStep.Raise(0);
        for (int g = 0; g < 2; ++g) SolveIK(f, IK(static_cast<IKGoal>(g)), ik_[g]);
        f->MarkPosed();
    }
    // Events last, once the pose is written: a method may change this
    // animator (play a state, switch it off) or destroy the object.
    if (!EventClip(passes[0]) && !EventClip(passes[1])) return;
    // self turns null when a method destroys this animator, so it is tested before any member is
    // touched. wasLive lets Evaluate on a disabled animator fire events, yet stops one that its
    // own event switches off.
    Ref<Animator> self(this);
    const bool wasLive = isActiveAndEnabled();
    for (const Pass& p : passes) {
        if (!self || (wasLive && !isActiveAndEnabled())) return;
        FireEvents(p);
    }
}

// The clip of a pass when it has events to look at, else null.
AnimationClip* Animator::EventClip(const Pass& p) const {
    if (p.state < 0 || p.from == p.to) return nullptr;
    AnimationClip* clip = compiledFor_->states[p.state].clip.Get();
    return clip && !clip->events.empty() ? clip : nullptr;
}

void Animator::FireEvents(const Pass& p) {
    AnimationClip* clip = EventClip(p);
    if (!clip) return;
    Ref<Animator> self(this);
    const bool wasLive = isActiveAndEnabled();
    clip->ForEachEventPassed(p.from, p.to, p.fromStart, [&](const AnimationEvent& e) {
        if (!SendMessage(gameObject(), e.method)) {
            const std::string key = "method:" + e.method;
            if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
                warned_.push_back(key);
                Log::WarningF("Animator \"{}\": no component on the object has method \"{}\" (an event of {})", name(),
                              e.method, clip->path().empty() ? std::string("its clip") : clip->path());
            }
        }
        // A receiver that destroys the animator or switches it off ends its events.
        return self && !(wasLive && !isActiveAndEnabled());
    });
}

// Built on a clip's first sample. The returned pointer holds until another Bind adds an entry,
// which may move the vector's storage; Sample is done with it by then.
const Animator::Binding* Animator::Bind(Figure* f, const AnimationClip* clip) {
    for (const Binding& b : bindings_)
        if (b.clip == clip) return &b;
    Binding b{clip, {}};
    for (const BoneCurve& curve : clip->curves) {
        int i = f->BoneIndex(curve.bone);
        // An unknown bone is stored as -1, which keeps the indices parallel to clip->curves.
        if (i < 0) Warn(curve.bone, "bone");
        b.bone.push_back(i);
    }
    bindings_.push_back(std::move(b));
    return &bindings_.back();
}

void Animator::Sample(Figure* f, int state, float seconds, std::vector<Quaternion>& rot, std::vector<Vector3>& pos) {
    int n = f->BoneCount();
    rot.resize(n);
    pos.resize(n);
    // Starting from the bind pose clears what the last user left in the shared scratch and gives
    // bones without a curve their value.
    for (int i = 0; i < n; ++i) {
        rot[i] = f->BindRotation(i);
        pos[i] = f->BindPosition(i);
    }
    const AnimationClip* clip = compiledFor_->states[state].clip.Get();
    if (!clip) return;
    const Binding* b = Bind(f, clip);
    float t = clip->ClipTime(seconds);
    for (size_t k = 0; k < clip->curves.size(); ++k) {
        int i = b->bone[k];
        if (i < 0) continue;
        const BoneCurve& curve = clip->curves[k];
        if (!curve.keys.empty()) rot[i] = rot[i] * curve.SampleRotation(t);
        if (!curve.positionKeys.empty()) pos[i] += curve.SampleOffset(t);
    }
}

void Animator::WritePose(Figure* f) {
    std::vector<Quaternion>& rotA = gPoseA.rot;
    std::vector<Vector3>& posA = gPoseA.pos;
    Sample(f, current_, time_, rotA, posA);
    if (next_ >= 0) {
        std::vector<Quaternion>& rotB = gPoseB.rot;
        std::vector<Vector3>& posB = gPoseB.pos;
        Sample(f, next_, nextTime_, rotB, posB);
        // With 0.05 of a 0.2 second fade done, w is 0.25: three quarters playing state, one
        // quarter incoming.
        float w = fadeDuration_ > 0 ? math::Clamp01(fade_ / fadeDuration_) : 1.f;
        for (size_t i = 0; i < rotA.size(); ++i) {
            Quaternion b = rotB[i];
            // q and -q are the same rotation; flipping the sign blends the short way round.
            if (glm::dot(rotA[i], b) < 0) b = -b;
            rotA[i] = rotA[i] * (1 - w) + b * w;  // normalised by SetLocalPositionAndRotation
            posA[i] = math::LerpUnclamped(posA[i], posB[i], w);
        }
    }
    for (int i = 0; i < f->BoneCount(); ++i)
        if (Transform* t = f->Bone(i)) t->SetLocalPositionAndRotation(posA[i], rotA[i]);
}

// Works on the bone transforms WritePose has just set. A target wins over a position from
// SetIKPosition; with neither, or with a bone missing, the animated pose stays.
void Animator::SolveIK(Figure* f, HandIK& goal, IKRuntime& rt) {
    if (goal.weight <= 0 || rt.upper < 0 || rt.lower < 0 || rt.hand < 0) return;
    Transform* target = goal.target.Get();
    if (!target && !rt.hasPosition) return;
    TwoBoneChain chain{f->Bone(rt.upper), f->Bone(rt.lower), f->Bone(rt.hand)};
    Vector3 where = target ? target->position() : rt.position;
    Vector3 hint = math::SqrMagnitude(goal.hint) > 0 ? f->transform()->TransformDirection(goal.hint) : Vector3(0);
    SolveTwoBoneIK(chain, where, hint, goal.weight);
    // Done after the solve, because turning the upper bones carries the hand's rotation along.
    if (goal.matchRotation && target && chain.end)
        chain.end->SetRotation(math::Slerp(chain.end->rotation(), target->rotation(), goal.weight));
}

void Animator::SetIKPosition(IKGoal goal, const Vector3& world) {
    IKRuntime& rt = ik_[static_cast<int>(goal)];
    rt.position = world;
    rt.hasPosition = true;
}

// ---- parameters ----

void Animator::Warn(std::string_view n, const char* what) const {
    // The kind is part of the key, so "parameter:Run" and "state:Run" are each logged once.
    std::string key = std::string(what) + ":" + std::string(n);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::WarningF("Animator \"{}\": {} \"{}\" does not exist", name(), what, n);
}

int Animator::ParameterIndex(std::string_view n) const {
    const AnimatorController* ctl = controller.Get();
    return ctl ? ctl->ParameterIndex(n) : -1;
}

int Animator::Find(std::string_view n, const char* what) const {
    int i = ParameterIndex(n);
    if (i < 0) Warn(n, what);
    return i;
}

// Ready first, so values_ fits the present controller; the range check also drops the -1 of an
// unknown name. The type is not checked: a Value holds float, int and flag side by side.
void Animator::SetFloat(int index, float v) {
    if (!Ready() || index < 0 || index >= static_cast<int>(values_.size())) return;
    values_[index].f = v;
}
void Animator::SetTrigger(int index) {
    if (!Ready() || index < 0 || index >= static_cast<int>(values_.size())) return;
    values_[index].b = true;
}
void Animator::SetFloat(std::string_view n, float v) { SetFloat(Find(n, "parameter"), v); }
void Animator::SetTrigger(std::string_view n) { SetTrigger(Find(n, "parameter")); }
void Animator::SetInteger(std::string_view n, int v) {
    int i = Find(n, "parameter");
    if (Ready() && i >= 0) values_[i].i = v;
}
void Animator::SetBool(std::string_view n, bool v) {
    int i = Find(n, "parameter");
    if (Ready() && i >= 0) values_[i].b = v;
}
void Animator::ResetTrigger(std::string_view n) { SetBool(n, false); }

// The getters do not call Ready, so while values_ is still empty they give 0 or false, not the
// parameter's default.
float Animator::GetFloat(std::string_view n) const {
    int i = Find(n, "parameter");
    return i >= 0 && i < static_cast<int>(values_.size()) ? values_[i].f : 0.f;
}
int Animator::GetInteger(std::string_view n) const {
    int i = Find(n, "parameter");
    return i >= 0 && i < static_cast<int>(values_.size()) ? values_[i].i : 0;
}
bool Animator::GetBool(std::string_view n) const {
    int i = Find(n, "parameter");
    return i >= 0 && i < static_cast<int>(values_.size()) && values_[i].b;
}

// ---- states ----

void Animator::Play(std::string_view state, float fadeSeconds) {
    if (!Ready()) return;
    int s = compiledFor_->StateIndex(state);
    if (s < 0) {
        Warn(state, "state");
        return;
    }
    if (fadeSeconds <= 0) {
        EnterState(s);
        return;
    }
    // Replaces a running cross-fade: current_ stays the source and the state that was fading in is
    // dropped. Naming the playing state fades into a fresh start of it.
    next_ = s;
    nextTime_ = 0;
    nextAtStart_ = true;
    fade_ = 0;
    fadeDuration_ = fadeSeconds;
}

const std::string& Animator::CurrentStateName() const {
    return current_ >= 0 && compiledFor_ ? compiledFor_->states[current_].name : kEmpty;
}
const std::string& Animator::NextStateName() const {
    return next_ >= 0 && compiledFor_ ? compiledFor_->states[next_].name : kEmpty;
}

void Animator::ExposeState(Json& out) const {
    out["state"] = CurrentStateName();
    if (next_ >= 0) out["next"] = NextStateName();
    out["time"] = time_;
    out["normalizedTime"] = NormalizedTime();
    // The values the animator holds, which a designer cannot read off the
    // controller file: numbers for floats and whole numbers, flags for bools
    // and triggers (true = set and not yet consumed).
    Json& params = out["parameters"] = Json::object();
    // values_ is laid out for compiledFor_; after a controller swap Ready has not yet seen, names
    // and values would not match, so parameters stays empty.
    if (!compiledFor_ || compiledFor_ != controller.Get()) return;
    for (size_t i = 0; i < values_.size() && i < compiledFor_->parameters.size(); ++i) {
        const AnimatorParameter& p = compiledFor_->parameters[i];
        Json& v = params[p.name];
        switch (p.type) {
            case AnimatorParameterType::Float: v = values_[i].f; break;
            case AnimatorParameterType::Int: v = values_[i].i; break;
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger: v = values_[i].b; break;
        }
    }
}

}  // namespace engine
