/*
 * Keeps an agent walking from one random spot to the next, and moves a hand along a looping tween
 * path. MobBrain's Start sends the first destination through MovementBase, and Update then polls
 * the remaining distance and sends another once it falls below 0.2.
 */
#include "game/crowd/Movement.h"

#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/tween/Tweens.h"

void AgentMovement::SetDestinationPoint(const engine::Vector3& point) {
    if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(point);
}

float AgentMovement::GetRemainingDistance() {
    engine::NavMeshAgent* a = agent.Get();
    return a ? a->remainingDistance() : 0.f;
}

void AgentMovement::Toggle(bool status) {
    if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(status);
}

namespace Quorvi::Trundle {

void MobBrain::Start() {
    if (MovementBase* m = movement.Get()) m->SetDestinationPoint(GetNewDestinationPoint());
}

void MobBrain::Update() {
    MovementBase* m = movement.Get();
    if (m && m->GetRemainingDistance() < 0.2f) m->SetDestinationPoint(GetNewDestinationPoint());
}

void MobBrain::Toggle(bool status) {
    if (MovementBase* m = movement.Get()) m->Toggle(status);
    SetEnabled(status);
}

engine::Vector3 MobBrain::GetNewDestinationPoint() {
    engine::Vector3 here = transform()->position();
    for (int i = 0; i < iterationCount; ++i) {
        // Each try is drawn around the same starting position, so misses do not add up to a longer
        // walk.
        engine::Vector3 candidate = here + engine::Random::insideUnitSphere() * checkSphereRadius;
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(candidate, hit, findDistance)) return candidate;
        // Starting from 1, three misses leave 1.3, and the next pick begins there.
        findDistance += 0.1f;  // kept for later picks
    }
    return here;
}

void MovingHand::Awake() {
    engine::Transform* from = startPoint.Get();
    engine::Transform* to = endPoint.Get();
    if (!from || !to) return;
    // The positions are read once, so moving either point later does not change the path.
    engine::Vector3 a = from->position(), b = to->position();
    engine::Vector3 mid = (a + b) * 0.5f;
    // With duration 1 each leg takes 0.25 s: b is reached at 0.5 s and a again at 1 s.
    float quarter = duration / 4;
    engine::Transform* t = transform();
    animation = engine::Sequence::Create();
    animation.Append(engine::tweens::Move(t, mid, quarter).SetEase(engine::Ease::InQuad));
    animation.Append(engine::tweens::Move(t, b, quarter).SetEase(engine::Ease::OutQuad));
    animation.Append(engine::tweens::Move(t, mid, quarter).SetEase(engine::Ease::InQuad));
    animation.Append(engine::tweens::Move(t, a, quarter).SetEase(engine::Ease::OutQuad));
    animation.SetLoops(-1, engine::LoopType::Restart);
}

}  // namespace Quorvi::Trundle
