// Spinners and bouncers: per-frame turns about the right axes, and a bounce
// sequence that lives exactly as long as its bouncer.
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/obstacles/Spinners.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::Trundle::Utils::Rotate;

class SpinnersTest : public testing_support::EngineTest {};

// The angle in degrees between two rotations.
float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    const float d = std::min(1.f, std::abs(glm::dot(a, b)));
    return 2 * std::acos(d) * engine::math::Rad2Deg;
}

TEST_F(SpinnersTest, RotateAddsItsVectorTimesFrameTimeToTheLocalAngles) {
    auto* r = MakeWith<Rotate>("Spinner");  // (0, 60, 0) degrees per second
    Step(10);
    EXPECT_NEAR(r->transform()->localEulerAngles().y, 60 * 10 * frameDelta, 1e-3f);
    Step(40);
    EXPECT_NEAR(r->transform()->localEulerAngles().y, 60, 1e-2f);
}

TEST_F(SpinnersTest, RotateRunsThroughNinetyDegreesOnX) {
    auto* r = MakeWith<Rotate>("Flipper");
    r->rotationVector = {90, 0, 0};
    StepSeconds(2);  // 180 degrees about x
    const engine::Quaternion expected = engine::math::Euler({180, 0, 0});
    EXPECT_LT(AngleBetween(r->transform()->localRotation(), expected), 0.1f);
    StepSeconds(2);  // a full turn
    EXPECT_LT(AngleBetween(r->transform()->localRotation(), engine::math::Euler({0, 0, 0})), 0.1f);
}

TEST_F(SpinnersTest, RotateGoesOnFromARotationSetByOthers) {
    auto* r = MakeWith<Rotate>("Spinner");
    Step(5);
    r->transform()->SetLocalEulerAngles({0, 200, 0});
    Step();
    EXPECT_NEAR(r->transform()->localEulerAngles().y, 200 + 60 * frameDelta, 1e-3f);
}

TEST_F(SpinnersTest, TheGrinderTurnsAboutItsOwnForwardAxis) {
    auto* g = MakeWith<RollingGrinderRotator>("Grinder");
    g->rorataionSpeed = 90;
    g->transform()->SetEulerAngles({0, 90, 0});  // its forward is world +x
    const engine::Vector3 forward = g->transform()->forward();
    const engine::Quaternion start = g->transform()->rotation();
    Step(25);  // half a second: 45 degrees
    EXPECT_NEAR(engine::math::Distance(g->transform()->forward(), forward), 0, 1e-4f) << "the axis stays put";
    EXPECT_NEAR(AngleBetween(g->transform()->rotation(), start), 45, 0.05f);
    // Turned about +z the left-handed way: up tips towards -right.
    const engine::Quaternion turned = start * engine::math::Euler({0, 0, 45});
    EXPECT_LT(AngleBetween(g->transform()->rotation(), turned), 0.05f);
}

class BouncerTest : public testing_support::EngineTest {
protected:
    Bouncer* MakeBouncer() {
        engine::GameObject* go = Make("Prop");
        // Designer values are in place before the object wakes, as a scene gives them.
        go->SetActive(false);
        auto* b = go->AddComponent<Bouncer>();
        b->punch = {2, 2, 2};
        b->durationFirstScale = 0.5f;
        b->durationSecondScale = 0.5f;
        b->ease = engine::Ease::Linear;
        b->chillTime = 0.2f;
        go->SetActive(true);
        return b;
    }
    float ScaleX(Bouncer* b) const { return b->transform()->localScale().x; }
};

TEST_F(BouncerTest, ScalesUpToThePunchBackToOneAndRests) {
    Bouncer* b = MakeBouncer();
    // Within a frame (0.02 s, 0.04 of scale) of each point.
    Step(12);  // 0.24 s
    EXPECT_NEAR(ScaleX(b), 1.48f, 0.045f);
    Step(13);  // 0.5 s: the top
    EXPECT_NEAR(ScaleX(b), 2.f, 0.045f);
    Step(25);  // 1 s: back to one
    EXPECT_NEAR(ScaleX(b), 1.f, 0.045f);
    Step(5);   // 1.1 s
    EXPECT_NEAR(ScaleX(b), 1.f, 1e-3f) << "resting";
    StepSeconds(2);
    EXPECT_TRUE(b->animation.IsActive()) << "it loops for ever";
}

TEST_F(BouncerTest, TheSequenceDiesWithTheBouncer) {
    Bouncer* b = MakeBouncer();
    engine::Transform* prop = b->transform();
    StepSeconds(0.2f);
    const engine::Sequence s = b->animation;
    ASSERT_TRUE(s.IsActive());
    engine::Destroy(b);  // the bouncer only: its object stays
    Step();
    EXPECT_FALSE(s.IsActive());
    const float at = prop->localScale().x;
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(prop->localScale().x, at) << "nothing scales the prop any more";

    Bouncer* other = MakeBouncer();
    const engine::Sequence s2 = other->animation;
    Step();
    engine::Destroy(other->gameObject());  // the bouncer with its object
    Step();
    EXPECT_FALSE(s2.IsActive());
}

}  // namespace
