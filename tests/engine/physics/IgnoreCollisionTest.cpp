// Ignored collider pairs: the two pass through each other and hear nothing
// of each other, while each still meets everything else.
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

class IgnoreCollisionTest : public PhysicsTest {
protected:
    RigidBody* Ball(const Vector3& at) {
        GameObject* g = Make("Ball");
        g->transform()->SetPosition(at);
        g->AddComponent<SphereCollider>()->radius = 0.25f;
        g->AddComponent<ReportLog>();
        return g->AddComponent<RigidBody>();
    }
    Collider* Shelf(const Vector3& at, Vector3 size = {4, 0.2f, 4}) {
        GameObject* g = Make("Shelf");
        g->transform()->SetPosition(at);
        auto* c = g->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    // A kinematic body of two colliders, one above the other: one compound.
    RigidBody* Rack(Collider*& roof, Collider*& floor) {
        GameObject* rack = Make("Rack");
        auto* rb = rack->AddComponent<RigidBody>();
        rb->SetKinematic(true);
        for (auto [name, y, out] : {std::tuple{"Roof", 2.f, &roof}, std::tuple{"Floor", 1.f, &floor}}) {
            GameObject* part = Make(name, rack);
            part->transform()->SetLocalPosition({0, y, 0});
            auto* c = part->AddComponent<BoxCollider>();
            c->size = {3, 0.2f, 3};
            *out = c;
        }
        return rb;
    }
};

TEST_F(IgnoreCollisionTest, IgnoredCollidersPassThroughSilentlyAndMeetAgainWhenUndone) {
    Ground();
    Collider* shelf = Shelf({0, 2, 0});
    RigidBody* ball = Ball({0, 3, 0});
    Collider* ballCollider = ball->GetComponent<Collider>();
    Physics::IgnoreCollision(ballCollider, shelf);
    EXPECT_TRUE(Physics::GetIgnoreCollision(shelf, ballCollider));
    StepSeconds(2);
    EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.02f);  // through the shelf, onto the ground
    EXPECT_EQ(Count("Ball: CollisionEnter Ground"), 1);
    EXPECT_EQ(Count("Ball: CollisionEnter Shelf"), 0);

    // Undone while the two overlap and nothing moves: they meet at the next step.
    ball->SetUseGravity(false);
    ball->transform()->SetPosition({0, 2, 0});
    Step(3);
    EXPECT_EQ(Count("Ball: CollisionEnter Shelf"), 0);
    Physics::IgnoreCollision(ballCollider, shelf, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(ballCollider, shelf));
    Step();
    EXPECT_EQ(Count("Ball: CollisionEnter Shelf"), 1);
    StepSeconds(1);
    EXPECT_GT(std::fabs(ball->transform()->position().y - 2.f), 0.3f);  // pushed out of the shelf
}

// The pair is one part of a compound body: the other part still holds.
TEST_F(IgnoreCollisionTest, APartOfACompoundBodyIsIgnoredAloneEvenWhileTouching) {
    Collider *roof = nullptr, *floor = nullptr;
    Rack(roof, floor);
    RigidBody* ball = Ball({0, 3, 0});
    Collider* ballCollider = ball->GetComponent<Collider>();
    StepSeconds(1);
    EXPECT_NEAR(ball->transform()->position().y, 2.35f, 0.02f);  // resting on the roof
    EXPECT_EQ(Count("Ball: CollisionEnter Roof"), 1);

    Physics::IgnoreCollision(ballCollider, roof);
    Step();
    EXPECT_EQ(Count("Ball: CollisionExit Roof"), 1);  // the touch that was going on ends
    int stays = Count("Ball: CollisionStay Roof");
    StepSeconds(1);
    EXPECT_NEAR(ball->transform()->position().y, 1.35f, 0.02f);  // through the roof, onto the floor
    EXPECT_EQ(Count("Ball: CollisionEnter Floor"), 1);
    EXPECT_EQ(Count("Ball: CollisionStay Roof"), stays);
    EXPECT_EQ(Count("Ball: CollisionEnter Roof"), 1);

    Physics::IgnoreCollision(ballCollider, roof, false);
    ball->transform()->SetPosition({0, 2.6f, 0});
    StepSeconds(1);
    EXPECT_NEAR(ball->transform()->position().y, 2.35f, 0.02f);  // the roof holds it again
    EXPECT_EQ(Count("Ball: CollisionEnter Roof"), 2);
}

TEST_F(IgnoreCollisionTest, AnIgnoredPairOutlivesDisablingButEndsWithEitherCollider) {
    Ground();
    Collider* shelf = Shelf({0, 2, 0});
    RigidBody* ball = Ball({0, 3, 0});
    Physics::IgnoreCollision(ball->GetComponent<Collider>(), shelf);
    shelf->SetEnabled(false);
    shelf->SetEnabled(true);
    StepSeconds(1.5f);
    EXPECT_LT(ball->transform()->position().y, 1.f) << "still ignored after the shelf was switched off and on";

    // The shelf's collider is destroyed and a new one made in its place: the
    // new one is not ignored (even if it is made where the old one was).
    GameObject* shelfObject = shelf->gameObject();
    DestroyImmediate(shelf);
    auto* fresh = shelfObject->AddComponent<BoxCollider>();
    fresh->size = {4, 0.2f, 4};
    EXPECT_FALSE(Physics::GetIgnoreCollision(ball->GetComponent<Collider>(), fresh));
    ball->transform()->SetPosition({0, 3, 0});
    StepSeconds(1.5f);
    EXPECT_NEAR(ball->transform()->position().y, 2.35f, 0.02f);

    // The other side destroyed while ignoring: nothing is left behind.
    Physics::IgnoreCollision(ball->GetComponent<Collider>(), fresh);
    DestroyImmediate(ball->gameObject());
    Step();
    RigidBody* next = Ball({0, 3, 0});
    EXPECT_FALSE(Physics::GetIgnoreCollision(next->GetComponent<Collider>(), fresh));
    StepSeconds(1.5f);
    EXPECT_NEAR(next->transform()->position().y, 2.35f, 0.02f);
}

TEST_F(IgnoreCollisionTest, AColliderNeverEnabledCannotBeIgnoredAndTheCallSaysSo) {
    Collider* shelf = Shelf({0, 2, 0});
    GameObject* off = Make("Off");
    off->SetActive(false);
    auto* sleeping = off->AddComponent<SphereCollider>();
    Physics::IgnoreCollision(shelf, sleeping);
    EXPECT_FALSE(Physics::GetIgnoreCollision(shelf, sleeping));
    EXPECT_TRUE(log.ContainsSubstring("IgnoreCollision"));
    EXPECT_TRUE(log.ContainsSubstring("\"Off\""));
}

}  // namespace
}  // namespace physics_test
