// Colliders: shapes follow their object's world scale, zero included.
#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A 1 m box grows to 4 m after it was made, by its own scale or a parent's,
// on a static collider or a body's: the next step's queries meet it where it
// now reaches, and shrinking it back lets them pass again.
TEST_F(PhysicsTest, AColliderFollowsItsWorldScaleAtTheNextStep) {
    struct Case {
        const char* name;
        bool parentScaled;
        bool onBody;
    };
    for (Case k : {Case{"own scale, static", false, false}, Case{"parent's scale, static", true, false},
                   Case{"own scale, body", false, true}, Case{"parent's scale, body", true, true}}) {
        SCOPED_TRACE(k.name);
        GameObject* holder = Make("Holder");
        GameObject* box = Make("Box", holder);
        box->AddComponent<BoxCollider>()->size = {1, 1, 1};
        if (k.onBody) {
            auto* rb = box->AddComponent<RigidBody>();
            rb->SetUseGravity(false);
        }
        Step();
        auto reaches = [] { return Physics::Raycast({1.5f, 0, -10}, {0, 0, 1}, 20.f); };
        EXPECT_FALSE(reaches());
        Transform* scaled = k.parentScaled ? holder->transform() : box->transform();
        scaled->SetLocalScale({4, 4, 4});
        Step();
        EXPECT_TRUE(reaches()) << "a ray 1.5 m off the centre meets the 4 m box";
        EXPECT_EQ(Physics::OverlapSphere({0, 1.8f, 0}, 0.1f).size(), 1u);
        scaled->SetLocalScale({1, 1, 1});
        Step();
        EXPECT_FALSE(reaches());
        DestroyImmediate(holder);
    }
}

// Scaled to zero, a collider is nothing: a body falls through it, queries
// miss it, nobody hears a contact, nothing turns NaN; scaled back, it holds.
TEST_F(PhysicsTest, AColliderScaledToZeroCollidesAsNothingAndComesBack) {
    struct Case {
        const char* name;
        Vector3 scale;
        bool scaleTheFaller;  // the falling body's own collider, not the floor
    };
    for (Case k : {Case{"floor at zero", {0, 0, 0}, false}, Case{"floor flat on one axis", {1, 0, 1}, false},
                   Case{"falling body at zero", {0, 0, 0}, true}}) {
        SCOPED_TRACE(k.name);
        GameObject* floor = Make("Floor");
        floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
        floor->AddComponent<ReportLog>();
        RigidBody* faller = Box("Faller", {0, 2, 0});
        faller->gameObject()->AddComponent<ReportLog>();
        Transform* zeroed = k.scaleTheFaller ? faller->transform() : floor->transform();
        zeroed->SetLocalScale(k.scale);
        StepSeconds(1);
        Vector3 p = faller->transform()->position();
        EXPECT_TRUE(Finite(p));
        EXPECT_TRUE(Finite(faller->velocity()));
        EXPECT_LT(p.y, -1.f) << "fell through";
        EXPECT_TRUE(ReportLog::Lines().empty()) << ReportLog::Lines().front();
        Vector3 at = k.scaleTheFaller ? p : Vector3(0, 0, 0);
        EXPECT_FALSE(Physics::Raycast(at + Vector3(0, 0, -5), {0, 0, 1}, 10.f));
        EXPECT_TRUE(Physics::OverlapSphere(at, 0.3f).empty());
        auto [lo, hi] = zeroed->GetComponent<Collider>()->bounds();
        EXPECT_TRUE(Finite(lo) && Finite(hi));

        // Back to full size: it holds a body again.
        zeroed->SetLocalScale({1, 1, 1});
        faller->transform()->SetPosition({0, 2, 0});
        faller->SetVelocity({0, 0, 0});
        StepSeconds(1);
        EXPECT_NEAR(faller->transform()->position().y, 1.f, 0.05f) << "rests on the floor";
        EXPECT_FALSE(ReportLog::Lines().empty());
        ReportLog::Lines().clear();
        DestroyImmediate(floor);
        DestroyImmediate(faller->gameObject());
    }
}

}  // namespace
}  // namespace physics_test
