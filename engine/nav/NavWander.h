#pragma once
// NavWander: roams an agent between random points of the navigation mesh
// around where it started, and tells an animator how fast it goes. For
// crowds that only need to look alive (bystanders, demo scenes).
//
// Whenever the agent is within arriveDistance of its goal, a new goal is
// drawn inside `radius` of the agent's start, snapped to the mesh (up to ten
// draws). The agent may live on another object: several wanderers can read
// one agent, with pickGoals on for only one of them (riders on a cart).
// With an animator, `startTrigger` is set on the first frame and
// `speedParameter` gets the agent's speed / fullRateSpeed every frame.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

class NavWander : public Behaviour {
public:
    Ref<NavMeshAgent> agent;       // absent = the agent on this object
    float radius = 8;              // metres around the start
    float arriveDistance = 0.2f;   // metres
    Ref<Animator> animator;        // optional
    std::string startTrigger;      // "" = none
    std::string speedParameter;    // "" = none
    float fullRateSpeed = 3.5f;    // metres per second that give the parameter 1
    bool pickGoals = true;         // false: only follow the agent's speed

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("agent", &NavWander::agent)
            .Add("radius", &NavWander::radius)
            .Add("arriveDistance", &NavWander::arriveDistance)
            .Add("animator", &NavWander::animator)
            .Add("startTrigger", &NavWander::startTrigger)
            .Add("speedParameter", &NavWander::speedParameter)
            .Add("fullRateSpeed", &NavWander::fullRateSpeed)
            .Add("pickGoals", &NavWander::pickGoals);
    }

    void Start() override;
    void Update() override;

private:
    void PickGoal();
    Vector3 home_{0, 0, 0};
    int speedIndex_ = -1;
};

}  // namespace engine
