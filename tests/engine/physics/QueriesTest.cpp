// Raycasts, overlap queries with layer masks, and sphere casts.
#include <functional>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

// Lines three colliders up on the z axis, in front of a ray from the origin: the trigger Zone
// spans z 2 to 3, Near has its front at 4.5 and Far, on layer 3, at 9.5.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        near_ = Ball("Near", {0, 0, 5}, 0);
        far_ = Ball("Far", {0, 0, 10}, 3);
        zone_ = Trigger("Zone", {0, 0, 2.5f}, {1, 1, 1});
        // One step runs once all three are placed, so the tests query a world that has already
        // been stepped.
        Step();
    }
    // Keeps the collider's default radius; the distances expected below rely on it being 0.5. No
    // body is added, so the ball stays where it is put.
    Collider* Ball(const std::string& name, const Vector3& at, int layer) {
        GameObject* g = Make(name);
        g->SetLayer(layer);
        g->transform()->SetPosition(at);
        return g->AddComponent<SphereCollider>();
    }
    Collider *near_, *far_, *zone_;
};

TEST_F(QueryTest, ARaycastHitsTheNearestColliderWithPointNormalAndDistance) {
    RaycastHit hit;
    // Triggers are ignored here, or Zone would be met first at z = 2. Near's centre at 5 less its
    // radius 0.5 gives the 4.5 expected below, and the normal points back towards the ray's
    // origin.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, near_);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
}

TEST_F(QueryTest, RaycastMasksTriggersAndReach) {
    RaycastHit hit;
    // Each row changes what the same ray may see. Mask 1u << 3 leaves only Far, whose front at 9.5
    // is beyond a reach of 5, and nothing in the scene is on layer 7.
    struct Case {
        uint32_t mask;
        QueryTriggerInteraction triggers;
        float reach;
        const char* expected;  // name of the hit collider's object, or "" for no hit
    } cases[] = {
        {kAllLayers, QueryTriggerInteraction::Collide, 100, "Zone"},
        {kAllLayers, QueryTriggerInteraction::Ignore, 100, "Near"},
        {1u << 3, QueryTriggerInteraction::Ignore, 100, "Far"},
        {1u << 3, QueryTriggerInteraction::Ignore, 5, ""},
        {1u << 7, QueryTriggerInteraction::Collide, 100, ""},
    };
    for (const Case& c : cases) {
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.reach, c.mask, c.triggers);
        // The collider is read only after a hit, since hit is shared by all the cases and a miss
        // gives it no collider to rely on.
        EXPECT_EQ(got ? hit.collider->gameObject()->name() : std::string(), c.expected) << "mask " << c.mask << " reach " << c.reach;
    }
    // With the default arguments the trigger counts too, which makes three hits.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 3u);
}

TEST_F(QueryTest, OverlapSphereAndBoxFindCollidersOnTheMaskedLayers) {
    // Names are kept in the order the query returned them, so the comparisons below check order as
    // well as content. That order is not by distance: Zone is the closest to the origin and still
    // comes last.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject()->name());
        return out;
    };
    using N = std::vector<std::string>;
    // The sphere spans z 4.5 to 10.5, which takes in both balls but stays clear of Zone, whose far
    // side is at 3.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7.5f}, 3)), (N{"Near", "Far"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7.5f}, 3, 1u << 3)), (N{"Far"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7.5f}, 1.5f)), N{});  // 2.5 from each centre: no touch
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 10, kAllLayers, QueryTriggerInteraction::Ignore)), (N{"Near", "Far"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 10)), (N{"Near", "Far", "Zone"}));
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 5}, {0.6f, 0.6f, 0.6f})), (N{"Near"}));
    // A thin box turned 90 degrees about y lies along x and misses the ball.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 6.8f}, {0.1f, 0.1f, 2}, math::Euler(0, 90, 0))), N{});
    // The second argument holds half extents: unturned, the box spans z 4.8 to 8.8, past Near's
    // back at 5.5 but short of Far's front at 9.5.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 6.8f}, {0.1f, 0.1f, 2})), (N{"Near"}));
}

TEST_F(QueryTest, OverlapSeesABodysChildColliderAndItsBody) {
    GameObject* car = Make("Car");
    car->transform()->SetPosition({20, 0, 0});
    GameObject* nose = Make("Nose", car);
    nose->transform()->SetLocalPosition({0, 0, 2});
    nose->AddComponent<BoxCollider>();
    GameObject* tail = Make("Tail", car);
    tail->transform()->SetLocalPosition({0, 0, -2});
    tail->AddComponent<BoxCollider>();
    // The body sits on the parent, which has no collider of its own, so a hit on Tail has to lead
    // up to it through attachedRigidbody.
    auto* rb = car->AddComponent<RigidBody>();
    // Without gravity the car stays at y = 0 through the step, where the query looks for it.
    rb->SetUseGravity(false);
    Step();
    auto hits = Physics::OverlapSphere({20, 0, -2}, 0.5f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject()->name(), "Tail");
    EXPECT_EQ(hits[0]->attachedRigidbody(), rb);
}

TEST_F(QueryTest, OverlapSphereMeetsEachShapeExactlyAtItsSurface) {
    // Each shape at x = 40 (scaled and turned where said); the query sphere
    // of radius 1 comes from +x, touching at `reach` from the centre.
    struct Case {
        const char* what;
        // Half the shape's length along x plus the query radius of 1. The ball scaled by 2 gives
        // 0.5 * 2 + 1 = 2, and the turned box 4 / 2 + 1 = 3.
        float reach;  // from the shape's centre along x to where the sphere's edge meets it
        std::function<void(GameObject*)> make;
    };
    const Case cases[] = {
        {"ball of radius 0.5", 1.5f, [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 0.5f; }},
        {"ball scaled 2", 2.f, [](GameObject* g) {
             g->transform()->SetLocalScale({2, 2, 2});
             g->AddComponent<SphereCollider>()->radius = 0.5f;
         }},
        {"box 2 wide", 2.f, [](GameObject* g) { g->AddComponent<BoxCollider>()->size = {2, 2, 2}; }},
        {"box turned 90 about y: its 4 m side along x", 3.f, [](GameObject* g) {
             g->transform()->SetRotation(math::Euler(0, 90, 0));
             g->AddComponent<BoxCollider>()->size = {1, 1, 4};
         }},
        {"capsule lying along x", 2.f, [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->radius = 0.25f;
             // The height includes the round caps: half of 2, plus the query radius, gives the
             // reach of 2.
             c->height = 2;
             c->direction = 0;
         }},
        {"a body's child ball", 1.5f, [this](GameObject* g) {
             GameObject* child = Make("Child", g);
             child->AddComponent<SphereCollider>()->radius = 0.5f;
             g->AddComponent<RigidBody>()->SetUseGravity(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* g = Make("Shape");
        g->transform()->SetPosition({40, 0, 0});
        c.make(g);
        Step();
        // The box's margin lets it be met a hair early; never late.
        EXPECT_EQ(Physics::OverlapSphere({40 + c.reach - 0.01f, 0, 0}, 1).size(), 1u);
        // Nothing may be found 0.06 beyond the surface. The fixture's own colliders near x = 0 are
        // too far away to disturb either count.
        EXPECT_TRUE(Physics::OverlapSphere({40 + c.reach + 0.06f, 0, 0}, 1).empty());
        Destroy(g);
        // The old shape must be gone before the next one is made in the same place, or both checks
        // would see it as well.
        Step();
    }
}

TEST_F(QueryTest, ASphereCastStopsAtTheFirstColliderItsSphereMeets) {
    RaycastHit hit;
    // Offset by 1.2 sideways: a ray misses the 0.5 balls, a 1 m sphere does not.
    EXPECT_FALSE(Physics::Raycast({1.2f, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, QueryTriggerInteraction::Ignore));
    // The sphere touches Near when the centres are 1 + 0.5 = 1.5 apart. With 1.2 of that sideways,
    // 0.9 remains along z, so the cast stops near 5 - 0.9 = 4.1, inside the bounds below. Zone
    // would be touched earlier if triggers were not ignored.
    ASSERT_TRUE(Physics::SphereCast({1.2f, 0, 0}, 1.f, {0, 0, 1}, hit, 100, kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, near_);
    EXPECT_GT(hit.distance, 3.5f);
    EXPECT_LT(hit.distance, 5.f);
    // A reach of 2 ends well before the 4.1 needed for contact.
    EXPECT_FALSE(Physics::SphereCast({1.2f, 0, 0}, 1.f, {0, 0, 1}, hit, 2, kAllLayers, QueryTriggerInteraction::Ignore));
}

TEST_F(QueryTest, AQueryAfterTheStepFindsAKinematicBodyWhereItWasMoved) {
    RigidBody* lift = Box("Lift", {0, 0, 0});
    lift->SetKinematic(true);
    // This step lets physics take the lift in at the origin first, so that the move below is a
    // real change of place.
    Step();
    lift->MovePosition({0, 6, 0});  // far past its old bounds in one step
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 6, 0}, {1, 0, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Lift");
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
    // The old place must be empty too: this ray runs through the origin at z = 0, and Zone only
    // begins at z = 2.
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, 10));
}

}  // namespace
}  // namespace physics_test
