/*
 * Connects the navigation components and the static query functions to the current world's
 * NavWorld, which owns the mesh and the crowd. Enabling a component registers it there and
 * disabling takes it out. The agent methods keep the destination flags on the component and leave
 * path and movement to NavWorld, so both sides have to be changed together.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavWorld.h"

namespace engine {

// ---- queries ----

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, uint32_t areaMask) {
    // Cleared first so that each early return leaves hit.hit false.
    hit = NavMeshHit{};
    // Written as a negation so that NaN is refused too.
    if (!(maxDistance > 0)) return false;
    Vector3 p;
    int area = -1;
    if (!NavWorld::Get().Nearest(source, Vector3(maxDistance), areaMask, p, nullptr, &area)) return false;
    float d = math::Distance(source, p);
    // Nearest searches a box, whose corners lie beyond the sphere: with a limit of 1, a point at
    // offset (0.8, 0, 0.8) is 1.13 away and is refused here.
    if (d > maxDistance) return false;
    hit = {p, d, area, true};
    return true;
}

bool NavMesh::Build() { return NavWorld::Get().Build(); }
void NavMesh::Rebuild() { NavWorld::Get().MarkDirty(); }
bool NavMesh::IsBuilt() { return NavWorld::Get().IsBuilt(); }
int NavMesh::PolygonCount() {
    NavWorld::Get().EnsureBuilt();
    return NavWorld::Get().PolygonCount();
}

// ---- components ----
// Leaving uses FindService: a world being torn down must not make a new one.

void NavMeshSettings::OnEnable() { NavWorld::Get().AddSettings(this); }
void NavMeshSettings::OnDisable() {
    if (auto* w = World::Current()->FindService<NavWorld>()) w->RemoveSettings(this);
}

void NavMeshSurface::OnEnable() { NavWorld::Get().AddSurface(this); }
void NavMeshSurface::OnDisable() {
    if (auto* w = World::Current()->FindService<NavWorld>()) w->RemoveSurface(this);
}

void NavMeshAgent::OnEnable() { NavWorld::Get().AddAgent(this); }
void NavMeshAgent::OnDisable() {
    if (auto* w = World::Current()->FindService<NavWorld>()) w->RemoveAgent(this);
}

bool NavMeshAgent::SetDestination(const Vector3& point) {
    Vector3 before = destination_;
    bool had = hasDestination_;
    // RequestDestination reads the wish from destination_ and replaces it with the snapped point,
    // so it is set before the call and put back on failure.
    destination_ = point;
    if (NavWorld::Get().RequestDestination(this)) return true;
    destination_ = before;
    hasDestination_ = had;
    return false;
}

float NavMeshAgent::remainingDistance() const {
    auto* w = World::Current()->FindService<NavWorld>();
    return w ? w->Remaining(this) : 0.f;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    arrived_ = false;
    // A request still waiting for the next agent step would otherwise bring the forgotten
    // destination back.
    needsRequest_ = false;
    if (auto* w = World::Current()->FindService<NavWorld>()) w->Stop(this);
}

void NavMeshAgent::SetIsStopped(bool s) { stopped_ = s; }

Vector3 NavMeshAgent::velocity() const {
    auto* w = World::Current()->FindService<NavWorld>();
    return w ? w->Velocity(this) : Vector3(0);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    // An inactive agent is not in the crowd, so just the object moves; enabling it later places it
    // from there.
    if (!isActiveAndEnabled()) {
        transform()->SetPosition(position);
        return false;
    }
    return NavWorld::Get().Warp(this, position);
}

void NavMeshAgent::ExposeState(Json& out) const {
    out["onNavMesh"] = isOnNavMesh();
    out["hasPath"] = hasPath();
    out["remainingDistance"] = remainingDistance();
}

}  // namespace engine
