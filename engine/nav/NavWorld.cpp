/*
 * Builds a Detour navigation mesh from the registered surfaces with Recast and moves the
 * registered agents over it with a Detour crowd. Changes to surfaces or settings just set dirty_;
 * EnsureBuilt does the work at the next query or step. A build frees mesh, query and crowd, then
 * makes new ones and places the agents again, so a crowdIndex_ is valid for one crowd only. Each
 * frame StepAgents takes over moves made by code, steps the crowd and writes positions back to the
 * transforms.
 */
#include "engine/nav/NavWorld.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

constexpr float kArrive = 0.05f;  // metres: closer than this to the destination counts as there
constexpr int kMaxFilters = DT_CROWD_MAX_QUERY_FILTER_TYPE;

// Triangle soup in world space as Recast takes it: three floats per vertex, three indices and one
// area per triangle.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    int VertexCount() const { return static_cast<int>(verts.size() / 3); }
    int Add(const Vector3& v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return VertexCount() - 1;
    }
    Vector3 At(int i) const { return {verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]}; }
    // One triangle, wound so Recast's normal (cross(b - a, c - a)) points along `outward`.
    void Triangle(int a, int b, int c, const Vector3& outward, unsigned char walkArea, float minUpY) {
        Vector3 n = glm::cross(At(b) - At(a), At(c) - At(a));
        // Swapping two corners reverses the normal, so n is negated with them; its y is needed for
        // the slope test below.
        if (glm::dot(n, outward) < 0) std::swap(b, c), n = -n;
        tris.insert(tris.end(), {a, b, c});
        n = math::Normalized(n);
        // For a unit normal, y is the cosine of the slope: a 45 degree limit needs more than
        // 0.707. Steeper or non-walkable triangles still go in with the null area, so they block.
        areas.push_back(walkArea != RC_NULL_AREA && n.y > minUpY ? walkArea : RC_NULL_AREA);
    }
};

void AddShape(Geometry& g, const NavMeshSurface& s, float minUpY) {
    const Matrix4& m = s.transform()->localToWorldMatrix();
    auto world = [&](const Vector3& p) { return Vector3(m * Vector4(s.center + p, 1)); };
    // Shifted by one because Recast's null area is 0: designer area 0 becomes 1 and 15 becomes 16.
    // Build shifts it back.
    unsigned char area = s.walkable ? static_cast<unsigned char>(std::clamp(s.area, 0, 15) + 1) : RC_NULL_AREA;
    Vector3 h = s.size * 0.5f;
    if (s.shape == NavMeshSurfaceShape::Plane) {
        int a = g.Add(world({-h.x, 0, -h.z})), b = g.Add(world({h.x, 0, -h.z}));
        int c = g.Add(world({h.x, 0, h.z})), d = g.Add(world({-h.x, 0, h.z}));
        // With w = 0 the matrix turns and scales the direction without moving it.
        Vector3 up = Vector3(m * Vector4(0, 1, 0, 0));
        g.Triangle(a, b, c, up, area, minUpY);
        g.Triangle(a, c, d, up, area, minUpY);
        return;
    }
    int base = g.VertexCount();
    // Bits 0, 1 and 2 of i choose the positive side in x, y and z: corner 5 is (+x, -y, +z). The
    // face table relies on this numbering.
    for (int i = 0; i < 8; ++i) g.Add(world({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}));
    Vector3 mid = world({0, 0, 0});
    // Faces as corner bit patterns: -x, +x, -y, +y, -z, +z.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        // f[0] and f[2] are diagonal corners, so their midpoint is the face centre, and centre -
        // mid points outward even when the transform mirrors the box.
        Vector3 centre = (g.At(base + f[0]) + g.At(base + f[2])) * 0.5f;
        g.Triangle(base + f[0], base + f[1], base + f[2], centre - mid, area, minUpY);
        g.Triangle(base + f[0], base + f[2], base + f[3], centre - mid, area, minUpY);
    }
}

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

NavWorld::NavWorld(World& world) : world_(world), filter_(std::make_unique<dtQueryFilter>()) {
    system_ = world_.AddSystem(Stage::Routines, [this] { StepAgents(Time::deltaTime); });
}

NavWorld::~NavWorld() {
    // The system's lambda holds this object, so it goes before anything it uses is freed.
    world_.RemoveSystem(system_);
    Release();
}

NavWorld& NavWorld::Get() { return World::Current()->Service<NavWorld>(); }

void NavWorld::Release() {
    // The indices name slots of the crowd freed below; left in place they would be used on the
    // next one. The crowd and query go before the mesh they refer to.
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    if (crowd_) dtFreeCrowd(crowd_);
    if (query_) dtFreeNavMeshQuery(query_);
    if (nav_) dtFreeNavMesh(nav_);
    crowd_ = nullptr;
    query_ = nullptr;
    nav_ = nullptr;
    polygons_ = 0;
    built_ = false;
}

// ---- membership ----

void NavWorld::AddSurface(NavMeshSurface* s) {
    surfaces_.push_back(s);
    // Just marks the mesh, so adding many surfaces in a row costs one build at the next use.
    dirty_ = true;
}
void NavWorld::RemoveSurface(NavMeshSurface* s) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), s), surfaces_.end());
    dirty_ = true;
}
void NavWorld::AddSettings(NavMeshSettings* s) {
    // Build reads the front of the list, so the settings enabled earliest count until they are
    // removed.
    settings_.push_back(s);
    dirty_ = true;
}
void NavWorld::RemoveSettings(NavMeshSettings* s) {
    settings_.erase(std::remove(settings_.begin(), settings_.end(), s), settings_.end());
    dirty_ = true;
}

void NavWorld::AddAgent(NavMeshAgent* a) {
    agents_.push_back(a);
    // Forgets the position written before it was disabled, so a move made meanwhile is not
    // compared with it. Without a mesh, placing waits for MakeCrowd.
    a->hasWritten_ = false;
    if (IsBuilt()) Place(a);
}

void NavWorld::RemoveAgent(NavMeshAgent* a) {
    if (crowd_ && a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}

// ---- building ----

bool NavWorld::EnsureBuilt() {
    // Build clears dirty_ even when it fails, so a level that yields no mesh is not rebuilt every
    // frame.
    if (dirty_) Build();
    return nav_ != nullptr;
}

bool NavWorld::Build() {
    Release();
    // Cleared before any work: MakeCrowd below places agents through Nearest, whose EnsureBuilt
    // would otherwise start a second build inside this one.
    dirty_ = false;
    built_ = true;
    NavMeshSettings defaults;
    const NavMeshSettings& s = settings_.empty() ? defaults : *settings_.front();

    Geometry g;
    // The limit of 89 degrees keeps the cosine above zero, so vertical faces never become
    // walkable.
    const float minUpY = std::cos(math::Clamp(s.agentMaxSlope, 0.f, 89.f) * math::Deg2Rad);
    for (NavMeshSurface* surface : surfaces_) AddShape(g, *surface, minUpY);
    if (g.tris.empty()) {
        if (!agents_.empty() && !warnedEmpty_) Log::Warning("NavMesh: no surfaces to build a navigation mesh from");
        warnedEmpty_ = true;
        return false;
    }

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so whole cells never allow more than the
    // settings do: a radius of 0.3 with 0.2 cells becomes 2 cells, or 0.4 metres.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Recast counts regions in cells: 2 square metres at a cell size of 0.2 are about 50 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(g.verts.data(), g.VertexCount(), cfg.bmin, cfg.bmax);
    // Recast rounds span tops up to whole cells; starting the grid half a
    // cell low and lowering the result by half a cell (below) leaves floors
    // at round heights exact and any other within half a cell.
    cfg.bmin[1] -= cfg.ch * 0.5f;
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pm = rcAllocPolyMesh();
    rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
    // Each way out from here on has to call this once; the five Recast objects are not owned by
    // anything else.
    auto cleanup = [&] {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pm);
        rcFreePolyMeshDetail(dm);
    };
    bool ok = rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
              rcRasterizeTriangles(&ctx, g.verts.data(), g.VertexCount(), g.tris.data(), g.areas.data(),
                                   static_cast<int>(g.areas.size()), *hf, cfg.walkableClimb);
    if (ok) {
        // This filter can make spans walkable while the next two take walkability away, so it runs
        // first. All three precede the compact heightfield, which keeps walkable spans only.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        // Each stage reads the result of the one before, and && stops at the first failure.
        // Eroding by the agent's radius comes before the regions, so that paths can treat the
        // agent as a point.
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
             rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
             rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
             rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
             rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm) &&
             rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
    }
    if (!ok || pm->npolys == 0) {
        if (!ok) Log::Error("NavMesh: building the navigation mesh failed");
        cleanup();
        return false;
    }
    // Polygons store 16-bit vertex indices, and 0xffff marks an unused corner.
    if (pm->nverts >= 0xffff) {
        Log::ErrorF("NavMesh: the level is too large for one navigation tile ({} vertices); use a larger cellSize",
                    pm->nverts);
        cleanup();
        return false;
    }
    // Recast areas are 1 + the designer's area; Detour gets the area itself
    // and a flag bit per area, which the area masks of queries test.
    for (int i = 0; i < pm->npolys; ++i) {
        // Designer area 3 arrives as 4, goes back to 3 and gets flag 1 << 3 = 8.
        int a = pm->areas[i] == RC_NULL_AREA ? 0 : pm->areas[i] - 1;
        pm->areas[i] = static_cast<unsigned char>(a);
        pm->flags[i] = static_cast<unsigned short>(1u << a);
    }

    dtNavMeshCreateParams p{};
    p.verts = pm->verts;
    p.vertCount = pm->nverts;
    p.polys = pm->polys;
    p.polyAreas = pm->areas;
    p.polyFlags = pm->flags;
    p.polyCount = pm->npolys;
    p.nvp = pm->nvp;
    p.detailMeshes = dm->meshes;
    p.detailVerts = dm->verts;
    p.detailVertsCount = dm->nverts;
    p.detailTris = dm->tris;
    p.detailTriCount = dm->ntris;
    // These three are in metres, unlike their namesakes in cfg, which are in cells.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pm->bmin);
    rcVcopy(p.bmax, pm->bmax);
    // Detour derives polygon vertices from bmin, while detail vertices are already in world units.
    // Both have to drop by the same half cell or the two surfaces would disagree.
    p.bmin[1] -= cfg.ch * 0.5f;
    for (int i = 0; i < dm->nverts; ++i) dm->verts[i * 3 + 1] -= cfg.ch * 0.5f;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    ok = dtCreateNavMeshData(&p, &data, &size);
    // Read before cleanup frees pm. Detour has packed what it needs into data by now.
    polygons_ = pm->npolys;
    cleanup();
    if (!ok) {
        Log::Error("NavMesh: building the navigation mesh failed");
        polygons_ = 0;
        return false;
    }
    nav_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns data once init succeeds; on failure it is still ours to
    // free.
    if (dtStatusFailed(nav_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Release();
        // Release cleared the flag; set again so this failure leaves the same state as the earlier
        // ones.
        built_ = true;
        Log::Error("NavMesh: building the navigation mesh failed");
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    query_->init(nav_, 4096);
    warnedEmpty_ = false;
    // Comes last, because placing agents needs both the mesh and the query.
    MakeCrowd();
    return true;
}

void NavWorld::MakeCrowd() {
    if (crowd_) dtFreeCrowd(crowd_);
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    float maxRadius = 1;
    for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
    // Never shrinks, and leaves room for as many agents again: 100 agents give 200 slots.
    crowdCapacity_ = std::max<int>({crowdCapacity_, 128, static_cast<int>(agents_.size()) * 2});
    crowd_ = dtAllocCrowd();
    crowd_->init(crowdCapacity_, maxRadius, nav_);
    // Avoidance qualities as in Detour's own examples: more samples, better choices.
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 1, 2, 3};
    // q is the numeric value of ObstacleAvoidanceType from Low to High, stored in slot q - 1;
    // UpdateParams picks the slot by the same rule.
    for (int q = 1; q < 4; ++q) {
        dtObstacleAvoidanceParams op = *crowd_->getObstacleAvoidanceParams(0);
        op.velBias = 0.5f;
        op.adaptiveDivs = divs[q];
        op.adaptiveRings = rings[q];
        op.adaptiveDepth = depth[q];
        crowd_->setObstacleAvoidanceParams(q - 1, &op);
    }
    crowd_->getEditableFilter(0)->setIncludeFlags(0xffff);
    for (NavMeshAgent* a : agents_) {
        for (float& k : a->paramKey_) k = -1;
        Place(a);
    }
}

bool NavWorld::Nearest(const Vector3& p, const Vector3& ext, uint32_t areaMask, Vector3& out, uint64_t* refOut,
                       int* areaOut) {
    if (!EnsureBuilt()) return false;
    // The filter is shared by all queries, so the mask is set on each call. Its bits match the
    // flags Build gave the polygons.
    filter_->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    dtPolyRef ref = 0;
    float pt[3], c[3] = {p.x, p.y, p.z}, e[3] = {ext.x, ext.y, ext.z};
    // Detour reports success with a zero reference when nothing lies in the box, so both are
    // tested.
    if (dtStatusFailed(query_->findNearestPoly(c, e, filter_.get(), &ref, pt)) || !ref) return false;
    out = V(pt);
    if (refOut) *refOut = ref;
    if (areaOut) {
        unsigned char area = 0;
        nav_->getPolyArea(ref, &area);
        *areaOut = area;
    }
    return true;
}

// ---- agents ----

bool NavWorld::Place(NavMeshAgent* a) {
    if (!crowd_) return false;
    // The object's origin sits baseOffset above the mesh, so the search starts from the agent's
    // foot point.
    Vector3 at = a->transform()->position() - Vector3(0, a->baseOffset, 0);
    Vector3 onMesh;
    Vector3 ext{std::max(2.f, a->radius * 4), std::max(2.f, a->height), std::max(2.f, a->radius * 4)};
    // On failure the agent stays out of the crowd and StepAgents skips it until something places
    // it again, such as a rebuild or Warp.
    if (!Nearest(at, ext, a->areaMask, onMesh)) {
        Log::WarningF("NavMeshAgent \"{}\": not close enough to the navigation mesh to be placed", a->name());
        return false;
    }
    for (float& k : a->paramKey_) k = -1;
    dtCrowdAgentParams params{};
    params.radius = a->radius;
    params.height = a->height;
    params.maxSpeed = a->speed;
    params.maxAcceleration = a->acceleration;
    params.collisionQueryRange = a->radius * 12;
    params.pathOptimizationRange = a->radius * 30;
    float pos[3] = {onMesh.x, onMesh.y, onMesh.z};
    int idx = crowd_->addAgent(pos, &params);
    if (idx < 0) {  // full: a crowd twice the size takes everyone again
        crowdCapacity_ *= 2;
        // The agent is already in agents_, so MakeCrowd places it with the others, and its index
        // tells whether that worked.
        MakeCrowd();
        return a->crowdIndex_ >= 0;
    }
    a->crowdIndex_ = idx;
    // Forced, because the parameters given to addAgent lack the avoidance, separation and area
    // filter set there.
    UpdateParams(a, true);
    // Recording the snapped position keeps StepAgents from taking the snap for a move by code.
    a->written_ = onMesh + Vector3(0, a->baseOffset, 0);
    a->transform()->SetPosition(a->written_);
    a->hasWritten_ = true;
    // A new crowd slot has no target, so a journey under way is requested again at the next step.
    if (a->hasDestination_ && !a->arrived_) a->needsRequest_ = true;
    return true;
}

void NavWorld::UpdateParams(NavMeshAgent* a, bool force) {
    // A stopped agent gets a top speed of 0 but keeps its target, so it can go on without a new
    // request. Any field that should reach the crowd when changed has to be part of this key.
    const float key[6] = {a->stopped_ ? 0.f : std::min(a->speed, a->brakeSpeed_), a->acceleration, a->radius, a->height,
                          static_cast<float>(a->avoidance), static_cast<float>(a->areaMask)};
    if (!force && std::equal(key, key + 6, a->paramKey_)) return;
    std::copy(key, key + 6, a->paramKey_);
    // Starts from the crowd's own copy so that fields not set here keep their values.
    dtCrowdAgentParams params = crowd_->getAgent(a->crowdIndex_)->params;
    params.radius = a->radius;
    params.height = a->height;
    params.maxSpeed = key[0];
    params.maxAcceleration = a->acceleration;
    params.collisionQueryRange = a->radius * 12;
    params.pathOptimizationRange = a->radius * 30;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a->avoidance != ObstacleAvoidanceType::None) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        params.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a->avoidance) - 1);
    }
    // One crowd filter per distinct area mask; slot 0 walks everywhere.
    unsigned short mask = static_cast<unsigned short>(a->areaMask & 0xffff);
    params.queryFilterType = 0;
    if (mask != 0xffff) {
        for (int i = 1; i < kMaxFilters; ++i) {
            dtQueryFilter* f = crowd_->getEditableFilter(i);
            // A new crowd's filters include every flag, so 0xffff marks a free slot. The first
            // slot that has this mask or is free is taken; if there is none, the agent stays on
            // slot 0.
            if (f->getIncludeFlags() == mask || f->getIncludeFlags() == 0xffff) {
                f->setIncludeFlags(mask);
                params.queryFilterType = static_cast<unsigned char>(i);
                break;
            }
        }
    }
    crowd_->updateAgentParameters(a->crowdIndex_, &params);
}

bool NavWorld::RequestDestination(NavMeshAgent* a) {
    Vector3 p;
    uint64_t ref = 0;
    Vector3 ext{std::max(2.f, a->radius * 4), std::max(4.f, a->height * 2), std::max(2.f, a->radius * 4)};
    // Failing here leaves the agent untouched, so a request made from StepAgents is tried again
    // next frame.
    if (!Nearest(a->destination_, ext, a->areaMask, p, &ref)) return false;
    // Keeps the snapped point, so distances are measured to a place the agent can reach.
    a->destination_ = p;
    a->hasDestination_ = true;
    a->arrived_ = false;
    a->needsRequest_ = false;
    // Checked after Nearest, which may have rebuilt the mesh and given the agent a new index.
    if (crowd_ && a->crowdIndex_ >= 0) {
        float pos[3] = {p.x, p.y, p.z};
        crowd_->requestMoveTarget(a->crowdIndex_, static_cast<dtPolyRef>(ref), pos);
    } else {
        a->needsRequest_ = true;
    }
    return true;
}

bool NavWorld::Warp(NavMeshAgent* a, const Vector3& position) {
    // Comes first because a build replaces the crowd and the indices used below.
    if (!EnsureBuilt()) return false;
    if (crowd_ && a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    // Place reads its starting point from the transform, so the object moves before the call. If
    // placing fails, it stays at this position.
    a->transform()->SetPosition(position);
    return Place(a);
}

void NavWorld::Stop(NavMeshAgent* a) {
    if (crowd_ && a->crowdIndex_ >= 0) crowd_->resetMoveTarget(a->crowdIndex_);
}

float NavWorld::Remaining(const NavMeshAgent* a) const {
    if (!a->hasDestination_) return 0;
    if (a->arrived_) return a->arrivedRemaining_;
    if (!crowd_ || a->crowdIndex_ < 0) return math::Distance(a->transform()->position() - Vector3(0, a->baseOffset, 0), a->destination_);
    const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
    Vector3 at = V(ag->npos);
    // Until the path is found the corners do not describe it, so the straight line stands in.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) return math::Distance(at, a->destination_);
    float d = 0;
    // Adds the legs from corner to corner: from (0, 0, 0) through (3, 0, 0) to (3, 0, 4) gives 3 +
    // 4 = 7.
    for (int i = 0; i < ag->ncorners; ++i) {
        Vector3 c = V(&ag->cornerVerts[i * 3]);
        d += math::Distance(at, c);
        at = c;
    }
    // The crowd holds just the next few corners. If the last is not the end of the path, a
    // straight line to the target covers the rest, so a long winding path reads short.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += math::Distance(at, V(ag->corridor.getTarget()));
    return d;
}

Vector3 NavWorld::Velocity(const NavMeshAgent* a) const {
    if (!crowd_ || a->crowdIndex_ < 0) return {0, 0, 0};
    return V(crowd_->getAgent(a->crowdIndex_)->vel);
}

void NavWorld::Arrive(NavMeshAgent* a) {
    // Measured before arrived_ is set, since Remaining answers with arrivedRemaining_ afterwards.
    const float left = Remaining(a);
    a->arrived_ = true;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
    if (a->stoppingDistance <= kArrive) {
        // Settle exactly on the destination: the last few centimetres of the
        // crowd's slow-down would otherwise take a second.
        for (int i = 0; i < 3; ++i) {
            ag->npos[i] = a->destination_[i];
            ag->vel[i] = ag->nvel[i] = ag->dvel[i] = 0;
        }
        a->arrivedRemaining_ = 0;
    } else {
        a->arrivedRemaining_ = left;
    }
    // Ends the crowd's steering; hasDestination_ stays set, and arrived_ holds until a new
    // request.
    crowd_->resetMoveTarget(a->crowdIndex_);
}

void NavWorld::StepAgents(float dt) {
    // A dirty mesh is built here even without agents.
    if (agents_.empty() && !dirty_) return;
    if (!EnsureBuilt() || !crowd_) return;
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        Vector3 now = a->transform()->position();
        // The limit is on the squared distance, so moves under 0.1 millimetres are ignored.
        if (a->hasWritten_ && math::SqrMagnitude(now - a->written_) > 1e-8f) {
            // Moved by code: take the agent there.
            crowd_->removeAgent(a->crowdIndex_);
            a->crowdIndex_ = -1;
            if (!Place(a)) continue;
        }
        // Brake ahead of a stopping distance so the agent halts there
        // rather than coasting past it.
        a->brakeSpeed_ = a->speed;
        if (a->stoppingDistance > kArrive && a->hasDestination_ && !a->arrived_) {
            float room = std::max(0.f, Remaining(a) - a->stoppingDistance);
            // The speed that can still be braked to zero within room is sqrt(2 * a * room): with
            // acceleration 8 and 0.25 metres left it is 2 metres per second. The floor of 0.2
            // keeps the agent creeping until it counts as arrived.
            a->brakeSpeed_ = std::max(0.2f, std::sqrt(2 * a->acceleration * room));
        }
        UpdateParams(a, false);
        if (a->needsRequest_) RequestDestination(a);
    }
    // With no time passing the crowd stands still, but moves by code and new parameters have
    // already been taken over above.
    if (dt > 0) crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        // Waits for a valid path: before that Remaining is a straight line, which can be short to
        // a point behind a wall.
        if (a->hasDestination_ && !a->arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            Remaining(a) <= std::max(a->stoppingDistance, kArrive))
            Arrive(a);
        Transform* t = a->transform();
        Vector3 pos = V(ag->npos) + Vector3(0, a->baseOffset, 0);
        t->SetPosition(pos);
        // Read back rather than copied from pos, so rounding in the transform is not taken for a
        // move by code next frame.
        a->written_ = t->position();
        a->hasWritten_ = true;
        // Dropping y keeps the turn a pure yaw on slopes. Below 0.1 metres per second the object
        // keeps its heading.
        Vector3 v{ag->vel[0], 0, ag->vel[2]};
        if (a->updateRotation && dt > 0 && math::SqrMagnitude(v) > 0.01f) {
            Quaternion goal = math::LookRotation(v, math::Up);
            // Turns at most this frame's share: 360 degrees per second over 0.02 seconds allows
            // 7.2 degrees.
            t->SetRotation(math::RotateTowards(t->rotation(), goal, a->angularSpeed * dt));
        }
    }
}

}  // namespace engine
