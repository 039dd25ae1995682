#pragma once
// How a free dude roams the road, and the small animated parts around it.
//
// A dude's brain picks a random reachable spot near it and its movement
// heads there over the navigation mesh; on arrival it picks the next one.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"
#include "game/crowd/Characters.h"

// Movement over the navigation mesh, by an agent.
class AgentMovement : public MovementBase {
public:
    engine::Ref<engine::NavMeshAgent> agent;

    // Heads the agent there (the base's point is not written).
    void SetDestinationPoint(const engine::Vector3& point) override;
    // The agent's remaining path distance; 0 without an agent.
    float GetRemainingDistance() override;
    // Switches the agent on or off.
    void Toggle(bool status) override;

    static void Reflect(engine::Fields& f) {
        MovementBase::Reflect(f);
        f.Add("agent", &AgentMovement::agent);
    }
};

// The figure of a character, switched on and off.
class CharacterView : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    void Toggle(bool flag) {
        if (engine::Animator* a = animator.Get()) a->SetEnabled(flag);
    }
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("animator", &CharacterView::animator);
    }
};

namespace Quorvi::Trundle {

class MobBrain : public Quorvi::SDK::VizuDide::AiBrainBase {
public:
    float findDistance = 1;       // metres from a candidate to the mesh; grows by 0.1 per miss
    int iterationCount = 10;      // candidates tried per pick
    float checkSphereRadius = 5;  // metres around the dude where candidates are drawn
    engine::Ref<MovementBase> movement;

    // Its first destination.
    void Start() override;
    // A new destination once within 0.2 m of the current one.
    void Update() override;
    // The movement, then this brain, on or off.
    void Toggle(bool status);
    // A random spot within checkSphereRadius that has the mesh within
    // findDistance (the spot itself, not the mesh point); the dude's own
    // position after iterationCount misses.
    engine::Vector3 GetNewDestinationPoint();

    static void Reflect(engine::Fields& f) {
        AiBrainBase::Reflect(f);
        f.Add("findDistance", &MobBrain::findDistance)
            .Add("iterationCount", &MobBrain::iterationCount)
            .Add("checkSphereRadius", &MobBrain::checkSphereRadius)
            .Add("movement", &MobBrain::movement);
    }
};

// A roaming dude as a character.
class MobCharacter : public Quorvi::SDK::VizuDide::GameCharacter {
public:
    static void Reflect(engine::Fields& f) { GameCharacter::Reflect(f); }
};

// A hand swinging for ever between two points, through their midpoint:
// speeding up into the middle, slowing into each end.
class MovingHand : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> startPoint, endPoint;
    float duration = 1;  // seconds of one swing there and back
    engine::Sequence animation;  // runtime

    void Awake() override;
    void OnDestroy() override { animation.Kill(false); }
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("startPoint", &MovingHand::startPoint).Add("endPoint", &MovingHand::endPoint).Add("duration", &MovingHand::duration);
    }
};

}  // namespace Quorvi::Trundle
