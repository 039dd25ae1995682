/*
 * Keeps an agent walking between random mesh points around its starting position and passes its
 * relative speed to an animator. Start records the centre and resolves the animator parameter
 * before Update uses them.
 */
#include "engine/nav/NavWander.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

void NavWander::Start() {
    if (!agent) agent = GetComponent<NavMeshAgent>();
    // Taken from the agent's object, which may not be this one, and before PickGoal, which draws
    // around it.
    if (NavMeshAgent* a = agent.Get()) home_ = a->transform()->position();
    if (Animator* a = animator.Get()) {
        if (!startTrigger.empty()) a->SetTrigger(startTrigger);
        if (!speedParameter.empty()) speedIndex_ = a->ParameterIndex(speedParameter);
    }
    PickGoal();
}

void NavWander::PickGoal() {
    NavMeshAgent* a = agent.Get();
    if (!pickGoals || !a || !a->isActiveAndEnabled()) return;
    for (int i = 0; i < 10; ++i) {
        // The disc lies flat: c.y becomes the z offset. If all ten draws miss, the old destination
        // stays.
        Vector2 c = Random::insideUnitCircle() * radius;
        NavMeshHit hit;
        if (NavMesh::SamplePosition(home_ + Vector3(c.x, 0, c.y), hit, 1.f) && a->SetDestination(hit.position)) return;
    }
}

void NavWander::Update() {
    NavMeshAgent* a = agent.Get();
    if (!a || !a->isActiveAndEnabled()) return;
    // Remaining distance is 0 without a destination, so with a positive arriveDistance a failed
    // pick is tried again next frame.
    if (pickGoals && a->remainingDistance() < arriveDistance) PickGoal();
    if (Animator* an = animator.Get(); an && speedIndex_ >= 0 && fullRateSpeed > 0)
        an->SetFloat(speedIndex_, math::Magnitude(a->velocity()) / fullRateSpeed);
}

}  // namespace engine
