#pragma once
// NavWorld: the per-world navigation state over Recast and Detour. Game code
// uses NavMesh, NavMeshSurface and NavMeshAgent; this is what they share.
//
// It owns the built mesh, a query object and the crowd that moves agents,
// and plugs one step into the frame (Stage::Routines, after every Update):
// rebuild if the surfaces changed, move every agent by the frame's scaled
// time, write their positions back.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace engine {

class NavWorld : public WorldService {
public:
    explicit NavWorld(World& world);
    ~NavWorld() override;

    static NavWorld& Get();  // the current world's (made on first use)

    void AddSurface(NavMeshSurface* s);
    void RemoveSurface(NavMeshSurface* s);
    void AddSettings(NavMeshSettings* s);
    void RemoveSettings(NavMeshSettings* s);
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    void MarkDirty() { dirty_ = true; }

    // Builds if out of date; true when a mesh exists.
    bool EnsureBuilt();
    bool Build();
    int PolygonCount() const { return polygons_; }
    bool IsBuilt() const { return built_ && !dirty_; }

    // Nearest mesh point to p within a box of half-extents `ext`; false when none.
    bool Nearest(const Vector3& p, const Vector3& ext, uint32_t areaMask, Vector3& out, uint64_t* ref = nullptr,
                 int* area = nullptr);

    // ---- agents ----
    bool RequestDestination(NavMeshAgent* a);
    bool Warp(NavMeshAgent* a, const Vector3& p);
    void Stop(NavMeshAgent* a);
    float Remaining(const NavMeshAgent* a) const;
    Vector3 Velocity(const NavMeshAgent* a) const;

    void StepAgents(float dt);

private:
    void Release();
    void MakeCrowd();
    bool Place(NavMeshAgent* a);
    void UpdateParams(NavMeshAgent* a, bool force);
    void Arrive(NavMeshAgent* a);

    World& world_;
    int system_ = 0;
    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshSettings*> settings_;
    std::vector<NavMeshAgent*> agents_;
    dtNavMesh* nav_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int crowdCapacity_ = 0;
    int polygons_ = 0;
    bool built_ = false;
    bool dirty_ = true;
    bool warnedEmpty_ = false;
};

}  // namespace engine
