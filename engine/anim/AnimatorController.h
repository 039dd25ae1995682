#pragma once
// AnimatorController: the parameters, states and transitions an Animator
// runs, a data asset in assets/anim/*.json:
//
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Run", "type": "Trigger"}, {"name": "RunSpeed", "type": "Float", "defaultFloat": 1}],
//     "defaultState": "Idle",
//     "states": [{"name": "Idle", "clip": {"asset": "anim/DudeIdle.json"}},
//                {"name": "Run", "clip": {"asset": "anim/DudeRun.json"}, "speedParameter": "RunSpeed"}],
//     "transitions": [{"from": "Idle", "to": "Run", "duration": 0.15,
//                      "conditions": [{"parameter": "Run", "mode": "If"}]}]}}
//
// A transition from "Any" (or "") leaves whatever state is playing. Every
// condition of a transition must hold; a trigger that lets a transition
// fire is consumed by it. The names are checked when an animator first
// uses the controller; a transition naming an unknown state or parameter is
// logged with the asset's path and never fires.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/reflect/Assets.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// If / IfNot test a bool or trigger; Greater, Less, Equals, NotEqual compare
// a float or int with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    static void Reflect(Fields& f) {
        f.Add("name", &AnimatorParameter::name)
            .Add("type", &AnimatorParameter::type)
            .Add("defaultFloat", &AnimatorParameter::defaultFloat)
            .Add("defaultInt", &AnimatorParameter::defaultInt)
            .Add("defaultBool", &AnimatorParameter::defaultBool);
    }
};

struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip;     // absent = holds the bind pose
    float speed = 1;             // playback rate
    std::string speedParameter;  // float parameter multiplying the rate; "" = none
    static void Reflect(Fields& f) {
        f.Add("name", &AnimatorState::name)
            .Add("clip", &AnimatorState::clip)
            .Add("speed", &AnimatorState::speed)
            .Add("speedParameter", &AnimatorState::speedParameter);
    }
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    static void Reflect(Fields& f) {
        f.Add("parameter", &AnimatorCondition::parameter)
            .Add("mode", &AnimatorCondition::mode)
            .Add("threshold", &AnimatorCondition::threshold);
    }
};

struct AnimatorTransition {
    std::string from;          // state name; "Any" or "" = from every state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float duration = 0.1f;     // seconds of cross-fade
    bool hasExitTime = false;  // also wait until the state has played exitTime of its clip
    float exitTime = 1;        // in clip lengths (1 = the end of the first play)
    bool canTransitionToSelf = false;  // an "Any" transition may restart the state it leads to
    static void Reflect(Fields& f) {
        f.Add("from", &AnimatorTransition::from)
            .Add("to", &AnimatorTransition::to)
            .Add("conditions", &AnimatorTransition::conditions)
            .Add("duration", &AnimatorTransition::duration)
            .Add("hasExitTime", &AnimatorTransition::hasExitTime)
            .Add("exitTime", &AnimatorTransition::exitTime)
            .Add("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    }
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;  // "" = the first state
    std::vector<AnimatorTransition> transitions;

    static void Reflect(Fields& f) {
        Asset::Reflect(f);
        f.Add("parameters", &AnimatorController::parameters)
            .Add("states", &AnimatorController::states)
            .Add("defaultState", &AnimatorController::defaultState)
            .Add("transitions", &AnimatorController::transitions);
    }

    // ---- resolved form, built on first use ----
    struct Condition {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from;  // -1 = any state
        int to;
        std::vector<Condition> conditions;
        float duration, exitTime;
        bool hasExitTime, canTransitionToSelf;
    };
    struct Compiled {
        int defaultState = -1;
        std::vector<int> speedParameter;      // per state, -1 = none
        std::vector<Transition> anyState;     // in file order
        std::vector<std::vector<Transition>> byState;
    };
    const Compiled& Compile();
    // Changed designer data (tools and tests): check the names again.
    void Invalidate() { compiled_ = false; }

    int ParameterIndex(std::string_view name) const;
    int StateIndex(std::string_view name) const;

private:
    Compiled c_;
    bool compiled_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorParameterType, {{engine::AnimatorParameterType::Float, "Float"},
                                                  {engine::AnimatorParameterType::Int, "Int"},
                                                  {engine::AnimatorParameterType::Bool, "Bool"},
                                                  {engine::AnimatorParameterType::Trigger, "Trigger"}});
ENGINE_ENUM_NAMES(engine::AnimatorConditionMode, {{engine::AnimatorConditionMode::If, "If"},
                                                  {engine::AnimatorConditionMode::IfNot, "IfNot"},
                                                  {engine::AnimatorConditionMode::Greater, "Greater"},
                                                  {engine::AnimatorConditionMode::Less, "Less"},
                                                  {engine::AnimatorConditionMode::Equals, "Equals"},
                                                  {engine::AnimatorConditionMode::NotEqual, "NotEqual"}});
