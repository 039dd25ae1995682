#pragma once
// Navigation mesh: where agents can walk, built from the level's walkable
// geometry, and the queries on it.
//
// Objects carrying a NavMeshSurface give the geometry (a box or a plane of
// the given size, in the object's transform). The mesh is built when it is
// first needed after surfaces were added or removed: at level load that is
// the first agent step or query. Surfaces that move later do not rebuild it
// by themselves; call NavMesh::Rebuild() when the level's shape changed.
//
// Areas: every surface names an area 0..15 (0 = walkable); queries take a
// mask of areas (bit n = area n).
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

struct NavMeshHit {
    Vector3 position{0, 0, 0};  // the point on the mesh
    float distance = 0;         // metres from the query point
    int area = -1;              // area of the polygon hit
    bool hit = false;
};

class NavMesh {
public:
    static constexpr uint32_t AllAreas = 0xffffu;

    // The point of the mesh nearest to `source` within `maxDistance` metres
    // (a sphere). False, with hit.hit false, when there is none.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, uint32_t areaMask = AllAreas);

    // Builds the mesh now from the current surfaces (it is built on demand
    // otherwise). Returns whether the mesh has any polygon.
    static bool Build();
    // Marks the mesh out of date; the next use rebuilds it.
    static void Rebuild();
    static bool IsBuilt();
    static int PolygonCount();
};

// How the mesh is cut, for agents of one size. The first enabled one in the
// world counts; without one the defaults below are used. A change of fields
// takes effect at the next build (NavMesh::Rebuild()).
class NavMeshSettings : public Behaviour {
public:
    float agentRadius = 0.3f;     // metres kept clear of walls and edges
    float agentHeight = 1.8f;     // metres of headroom
    float agentMaxClimb = 0.4f;   // metres of step an agent walks up
    float agentMaxSlope = 45;     // degrees
    float cellSize = 0.2f;        // metres: the grid the geometry is sampled on
    float cellHeight = 0.1f;      // metres
    float minRegionArea = 2;      // square metres: smaller islands are dropped

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("agentRadius", &NavMeshSettings::agentRadius)
            .Add("agentHeight", &NavMeshSettings::agentHeight)
            .Add("agentMaxClimb", &NavMeshSettings::agentMaxClimb)
            .Add("agentMaxSlope", &NavMeshSettings::agentMaxSlope)
            .Add("cellSize", &NavMeshSettings::cellSize)
            .Add("cellHeight", &NavMeshSettings::cellHeight)
            .Add("minRegionArea", &NavMeshSettings::minRegionArea);
    }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
