// Navigation: the mesh built from surfaces, sampling within a distance,
// areas, and agents walking to their destinations.
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWander.h"
#include "tests/support/Harness.h"

namespace nav_test {
namespace {

using namespace engine;

class NavTest : public testing_support::EngineTest {
protected:
    // Makes a box surface centred on the given point, so a height of 1 at y = -0.5 puts its top at
    // y = 0. The fields are set after the component is added, and the sampling tests query without
    // stepping, so the mesh must have picked them up by the time of the query.
    NavMeshSurface* Floor(const Vector3& at, const Vector3& size, int area = 0) {
        auto* s = MakeWith<NavMeshSurface>("Floor");
        s->transform()->SetPosition(at);
        s->size = size;
        s->area = area;
        return s;
    }
    // The object is placed before the agent is added, so the agent starts out at that point.
    NavMeshAgent* Agent(const Vector3& at) {
        GameObject* g = Make("Walker");
        g->transform()->SetPosition(at);
        return g->AddComponent<NavMeshAgent>();
    }
};

TEST_F(NavTest, SamplingFindsTheNearestMeshPointOnlyWithinTheDistance) {
    Floor({0, -0.5f, 0}, {10, 1, 10});  // top face at y = 0, walkable to about 0.4 m from its edges (the agent radius on the grid)
    // The last field is the expected mesh point and is read only in cases that should be found.
    // For the point at x = 6 the mesh ends near 4.5, about 1.5 m away, so a distance of 2 finds it
    // and a distance of 1 does not.
    struct Case {
        Vector3 from;
        float within;
        bool found;
        Vector3 at;
    } cases[] = {
        {{1, 0.5f, 1}, 1, true, {1, 0, 1}},
        {{1, 0.5f, 1}, 0.4f, false, {}},         // half a metre above: out of reach
        {{1, 3, 1}, 1, false, {}},
        {{6, 0, 0}, 2, true, {4.5f, 0, 0}},      // beyond the edge: pulled back onto the mesh
        {{6, 0, 0}, 1, false, {}},
        {{0, -0.5f, 0}, 1, true, {0, 0, 0}},     // inside the box: its top is the mesh
        {{1, 0, 1}, 0, false, {}},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        bool found = NavMesh::SamplePosition(c.from, hit, c.within);
        EXPECT_EQ(found, c.found) << c.from.x << ", " << c.from.y << ", " << c.from.z << " within " << c.within;
        // The flag in the hit must agree with the return value, also when nothing was found.
        EXPECT_EQ(hit.hit, c.found);
        if (!found || !c.found) continue;
        EXPECT_LT(math::Distance(hit.position, c.at), 0.15f) << hit.position.x << " " << hit.position.y << " " << hit.position.z;
        EXPECT_NEAR(hit.distance, math::Distance(c.from, hit.position), 1e-4f);
        EXPECT_LE(hit.distance, c.within);
    }
    EXPECT_GT(NavMesh::PolygonCount(), 0);
}

TEST_F(NavTest, AreaMasksChooseWhichSurfacesASampleMayLandOn) {
    // The floors span x from -2 to 2 and from 8 to 12, so a sample reaching 1 m can touch only the
    // one beneath it.
    Floor({0, 0, 0}, {4, 0.2f, 4}, 0);
    Floor({10, 0, 0}, {4, 0.2f, 4}, 3);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({10, 0.2f, 0}, hit, 1));
    EXPECT_EQ(hit.area, 3);
    // Bit n of the mask admits area n. Bit 0 alone shuts out the floor of area 3, though it lies
    // right below the point.
    EXPECT_FALSE(NavMesh::SamplePosition({10, 0.2f, 0}, hit, 1, 1u << 0));
    EXPECT_TRUE(NavMesh::SamplePosition({10, 0.2f, 0}, hit, 1, 1u << 3));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0.2f, 0}, hit, 1, 1u << 0));
}

TEST_F(NavTest, AnAgentWalksAroundAWallToItsDestinationAndReportsZeroRemaining) {
    Floor({0, -0.5f, 0}, {12, 1, 12});
    auto* wall = Floor({0, 1, 0}, {1, 2, 8});
    // A surface that is not walkable blocks the mesh instead of adding to it. This one fills x
    // from -0.5 to 0.5 and z from -4 to 4, which leaves a way round at both ends.
    wall->walkable = false;
    NavMeshAgent* agent = Agent({-4, 0, 0});
    agent->speed = 3;
    Step();
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
    Step(3);
    float first = agent->remainingDistance();
    // Even hugging the wall's corners the route is about 5.3 + 1 + 5.3 = 11.6 m, and three steps
    // use up little of it.
    EXPECT_GT(first, 9.f) << "the path goes round the wall, longer than the straight 8 m";
    float closest = 99;
    bool arrived = false;
    // At 3 m/s, 500 steps of 0.02 s allow 30 m of walking, so an agent that never arrives ends the
    // loop instead of hanging the test.
    for (int i = 0; i < 500 && !arrived; ++i) {
        Step();
        Vector3 p = agent->transform()->position();
        // Records the sideways distance only while the agent is level with the wall, and 99
        // elsewhere so that the minimum ignores those frames. Staying above 3.9 means it passed
        // beyond the wall's end at z = 4.
        closest = std::min(closest, std::fabs(p.x) < 0.8f ? std::fabs(p.z) : 99.f);
        arrived = agent->remainingDistance() == 0;
    }
    EXPECT_TRUE(arrived);
    EXPECT_GT(closest, 3.9f) << "it never walked through the wall";
    EXPECT_LT(math::Distance(agent->transform()->position(), {4, 0, 0}), 0.05f);
    EXPECT_FALSE(agent->hasPath());
    Step(10);
    EXPECT_EQ(agent->remainingDistance(), 0.f) << "and stays there";
}

TEST_F(NavTest, AStoppingDistanceEndsTheWalkShortOfTheDestination) {
    Floor({0, -0.5f, 0}, {20, 1, 4});
    NavMeshAgent* agent = Agent({-8, 0, 0});
    agent->stoppingDistance = 2;
    agent->SetDestination({8, 0, 0});
    StepSeconds(10);
    // Stopping 2 m short of x = 8 leaves the agent near x = 6, and the remaining distance stays at
    // 2 instead of dropping to zero.
    EXPECT_NEAR(agent->transform()->position().x, 6, 0.5f);
    EXPECT_NEAR(agent->remainingDistance(), 2, 0.1f);
}

TEST_F(NavTest, ADisabledAgentStandsStillAndGoesOnWhenEnabledAgain) {
    Floor({0, -0.5f, 0}, {20, 1, 4});
    NavMeshAgent* agent = Agent({-8, 0, 0});
    agent->SetDestination({8, 0, 0});
    StepSeconds(1);
    agent->SetEnabled(false);
    float x = agent->transform()->position().x;
    StepSeconds(1);
    EXPECT_FLOAT_EQ(agent->transform()->position().x, x);
    // No new destination is given, so the old one must have survived the pause.
    agent->SetEnabled(true);
    StepSeconds(8);
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    EXPECT_NEAR(agent->transform()->position().x, 8, 0.05f);
}

TEST_F(NavTest, ALevelFileBuildsItsMeshWhenItLoadsAndAgentsRoamOnIt) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "Road", "position": [0, 0, 0],
         "components": [{"type": "NavMeshSurface", "id": 10, "fields": {"shape": "Plane", "size": [6, 0, 30]}}]},
        {"id": 2, "name": "Dude", "position": [0, 0, -10],
         "components": [{"type": "NavMeshAgent", "id": 20, "fields": {"speed": 4}}]}]})"));
    Step();
    auto* agent = GameObject::Find("Dude")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({20, 0, 0})) << "nothing of the mesh is near that point";
    EXPECT_TRUE(agent->SetDestination({0, 0, 10}));
    // The way from z = -10 to z = 10 is 20 m, or 5 s at speed 4; the rest is slack for starting
    // and turning. The refused destination before it must not get in the way.
    StepSeconds(7);
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    EXPECT_NEAR(agent->transform()->position().z, 10, 0.05f);
    EXPECT_GT(agent->transform()->forward().z, 0.9f) << "it turned to face the way it walked";
}

TEST_F(NavTest, AnAgentMovedByCodeCarriesOnFromWhereItWasPut) {
    Floor({0, -0.5f, 0}, {20, 1, 20});
    NavMeshAgent* agent = Agent({-8, 0, 0});
    agent->SetDestination({8, 0, 0});
    StepSeconds(1);
    // Moves the agent in the middle of its walk. It must accept the new place, not jump back to
    // its old path, and then reach the same destination from there.
    agent->transform()->SetPosition({0, 0, 6});
    Step();
    EXPECT_LT(math::Distance(agent->transform()->position(), {0, 0, 6}), 0.2f);
    StepSeconds(6);
    EXPECT_EQ(agent->remainingDistance(), 0.f);
}

TEST_F(NavTest, AWandererKeepsItsAgentMovingWithinItsRadiusOfHome) {
    Floor({0, -0.5f, 0}, {40, 1, 40});
    NavMeshAgent* agent = Agent({5, 0, 5});
    auto* wander = agent->gameObject()->AddComponent<NavWander>();
    wander->radius = 3;
    float travelled = 0, farthest = 0;
    Vector3 last = agent->transform()->position();
    for (int i = 0; i < 1000; ++i) {
        Step();
        Vector3 p = agent->transform()->position();
        // Adds up the movement of every frame, so walking to and fro counts in full, while the
        // farthest distance shows whether it strayed from home at (5, 0, 5).
        travelled += math::Distance(p, last);
        farthest = std::max(farthest, math::Distance(p, {5, 0, 5}));
        last = p;
    }
    // Over 20 s this asks for an average of 1.5 m/s.
    EXPECT_GT(travelled, 30.f) << "twenty seconds of roaming, not standing";
    EXPECT_LT(farthest, 3.5f);
}

}  // namespace
}  // namespace nav_test
