// The push obstacle: how squarely a car meets it, what a head-on and a
// glancing hit do to the car's motion, and the twists while it scrapes along.
#include <cmath>
#include <optional>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/PhysicsContainer.h"
#include "game/obstacles/PushObstacle.h"
#include "tests/support/Harness.h"

namespace {

using engine::Physics;
using engine::Vector3;
using Quorvi::Trundle::Obstacles::PushObstacle;
namespace math = engine::math;

// Plain pointers to the parts of one car, so that a test can report a contact through the
// collider, then read the motion off the body and the boost off the car model.
struct TestCar {
    engine::GameObject* root = nullptr;
    engine::BoxCollider* collider = nullptr;
    engine::RigidBody* rb = nullptr;
    CarModifiers* modifiers = nullptr;
};

// A division by a zero threshold would put NaN or infinity into the motion, and the next step
// would carry it into the position, so the hit cases check all of these.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    // A NaN distance fails this comparison too, so a broken vector is reported as a failure.
    if (math::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A push obstacle that keeps the record of the first car hit it saw.
struct SpyPush : PushObstacle {
    std::optional<CollisionData> first;
    // The record is taken before the base class handles the hit, and only for a collider whose own
    // object holds the car model. The base call must stay, or the car would be neither stopped nor
    // thrown back.
    void TimedCollisionStart(const engine::Collision& c) override {
        if (auto* m = c.collider->gameObject()->GetComponent<CarModifiers>(); m && !first) first = GetCollisionData(c, m);
        PushObstacle::TimedCollisionStart(c);
    }
};

class PushObstacleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        wall = Make("Wall");
        wall->transform()->SetPosition({0, 0, 5});
        wallCollider = wall->AddComponent<engine::BoxCollider>();
        // One metre thick around z = 5, so the near face is at z = 4.5, the contact point used in
        // the reports below. The wall gets no rigid body and so stays static.
        wallCollider->size = {6, 2, 1};
        push = wall->AddComponent<PushObstacle>();
    }

    // A car body turned `yaw` degrees from +z, floating without gravity or
    // drag, with a car model whose boost does not push.
    TestCar MakeCar(const std::string& name, float yaw = 0, Vector3 at = {0, 0, -20}) {
        // By default the car starts at z = -20, well clear of the wall, so the only contacts are
        // the ones a test builds or injects.
        TestCar car;
        car.root = Make(name);
        car.root->transform()->SetPosition(at);
        car.root->transform()->SetRotation(math::Euler(0, yaw, 0));
        car.collider = car.root->AddComponent<engine::BoxCollider>();
        car.collider->size = {1, 0.5f, 2};
        car.rb = car.root->AddComponent<engine::RigidBody>();
        car.rb->mass = 50;
        // With nothing else acting on the body, a change of velocity or spin must come from the
        // obstacle, which lets the tests compare exact numbers.
        car.rb->useGravity = false;
        car.rb->angularDrag = 0;
        car.rb->ApplySettings();
        auto* container = car.root->AddComponent<PhysicsContainer>();
        container->rb = car.rb;
        car.modifiers = car.root->AddComponent<CarModifiers>();
        // The obstacle reaches the body through this link: with a null container GetCollisionData
        // gives no record and the car is not hit at all.
        car.modifiers->physContainer = container;
        car.modifiers->speedUpForce = 0;
        car.modifiers->speedUpPushDownForce = 0;
        return car;
    }

    // A report as the wall's side sees it: `normal` runs from the car into the wall.
    engine::Collision Report(const TestCar& car, const Vector3& normal) const {
        engine::Collision c;
        c.collider = car.collider;
        c.rigidbody = car.rb;
        c.contacts.push_back({{0, 0, 4.5f}, normal, 0, wallCollider, car.collider});
        return c;
    }

    engine::Json State() const {
        engine::Json out;
        push->ExposeState(out);
        return out;
    }

    engine::GameObject* wall = nullptr;
    engine::BoxCollider* wallCollider = nullptr;
    PushObstacle* push = nullptr;
};

// hitDot is the car's forward direction dotted with the normal. collisionDot is the larger of that
// and how far forward points along x, either way. For yaw -90 and normal (0, 0, -1), forward is
// (-1, 0, 0), so hitDot is 0 and collisionDot is 1.
struct SquareCase {
    float yaw;
    Vector3 normal;
    float hitDot, collisionDot;
};

class HowSquarely : public PushObstacleTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(HowSquarely, TheLargerOfFacingTheNormalAndFacingAcrossTheRoad) {
    const SquareCase& c = GetParam();
    TestCar car = MakeCar("Car", c.yaw);
    Step();
    std::optional<PushObstacle::CollisionData> data = push->GetCollisionData(Report(car, c.normal), car.modifiers);
    ASSERT_TRUE(data.has_value());
    EXPECT_NEAR(data->hitDot, c.hitDot, 1e-5f);
    EXPECT_NEAR(data->collisionDot, c.collisionDot, 1e-5f);
    EXPECT_EQ(data->rb.Get(), car.rb);
    EXPECT_EQ(data->carTransform.Get(), car.root->transform());
    EXPECT_EQ(data->hitNormal, c.normal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HowSquarely,
    ::testing::Values(SquareCase{0, {0, 0, 1}, 1, 1},      // straight at it
                      SquareCase{0, {0, 0, -1}, -1, 0},    // along z, the wall behind: never negative
                      SquareCase{180, {0, 0, 1}, -1, 0},   // reversing into it
                      SquareCase{90, {0, 0, 1}, 0, 1},     // across the road: head-on whatever the normal
                      SquareCase{-90, {0, 0, -1}, 0, 1},
                      SquareCase{90, {1, 0, 0}, 1, 1}));

TEST_F(PushObstacleTest, NoBodyNoContactsOrADyingBodyGiveNoRecord) {
    TestCar car = MakeCar("Car");
    Step();
    engine::Collision noContacts = Report(car, {0, 0, 1});
    noContacts.contacts.clear();
    EXPECT_FALSE(push->GetCollisionData(noContacts, car.modifiers).has_value());

    // The object still exists here, as no step has run since the call, so the check must notice
    // that the body is on its way out and not merely look for null.
    engine::Destroy(car.rb);  // asked to go at the end of the frame
    EXPECT_FALSE(push->GetCollisionData(Report(car, {0, 0, 1}), car.modifiers).has_value());

    TestCar bare = MakeCar("Bare");
    bare.modifiers->physContainer = nullptr;
    Step();
    EXPECT_FALSE(push->GetCollisionData(Report(bare, {0, 0, 1}), bare.modifiers).has_value());
    // The same car again, this time through the whole event path: without a record the hit is not
    // even counted.
    Physics::InjectCollisionEnter(wallCollider, bare.collider, {0, 0, 4.5f}, {0, 0, 1});
    EXPECT_EQ(State()["hits"], 0) << "a car without a body is left alone";
}

// A glancing hit leaves 1 - speed squared / reduceSqr of the spin, never less than 0; a head-on
// hit leaves none. At 15 m/s with 700 that is 1 - 225 / 700 = 0.679, so a spin of 2 becomes about
// 1.36.
struct HitCase {
    const char* name;
    float collisionDot;
    float speed;       // m/s along x before the hit
    float reduceSqr;   // reduceTorqueVelocitySqr
    bool motionKept;   // false: velocity zeroed (head-on)
    float spinLeft;    // share of the spin (0, 2, 0) left right after the hit
};

class HitBranches : public PushObstacleTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitBranches, HeadOnStopsTheCarAndAGlancingHitDampsItsSpinBySpeed) {
    const HitCase& c = GetParam();
    push->reduceTorqueVelocitySqr = c.reduceSqr;
    TestCar car = MakeCar("Car");
    Step();
    const Vector3 v{c.speed, 0, 0};
    car.rb->SetVelocity(v);
    car.rb->SetAngularVelocity({0, 2, 0});
    // Handing over a ready-made record skips the geometry, so collisionDot can sit exactly on the
    // threshold, which a yaw angle would hit only by luck of rounding.
    push->ProcessHit(PushObstacle::CollisionData(car.modifiers, car.rb, car.root->transform(), {0, 0, 1}, c.collisionDot,
                                                 c.collisionDot));
    // Checked before the next step on purpose: stopping and damping act on the body at once, while
    // the push and the twist only show after a physics step.
    EXPECT_TRUE(Near(car.rb->velocity(), c.motionKept ? v : Vector3(0)));
    EXPECT_TRUE(Finite(car.rb->angularVelocity()));
    EXPECT_TRUE(Near(car.rb->angularVelocity(), {0, 2.f * c.spinLeft, 0}));
    Step();  // the push and the twist land
    EXPECT_TRUE(Finite(car.rb->velocity()));
    EXPECT_TRUE(Finite(car.rb->angularVelocity()));
    EXPECT_TRUE(Finite(car.root->transform()->position()));
}

// The comparison with 0.5 is strict, so the next float above it is already head-on. 729 / 700 is
// more than 1 and must end at no spin, not at a reversed one. A threshold of zero or less turns
// the damping off, which also avoids 0 / 0 for a car at rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitBranches,
    ::testing::Values(HitCase{"ExactlyAtTheThresholdIsGlancing", 0.5f, 15, 700, true, 1.f - 225.f / 700.f},
                      HitCase{"JustAboveIsHeadOn", std::nextafter(0.5f, 1.f), 15, 700, false, 0},
                      HitCase{"FastGlancingLosesAllSpin", 0.5f, 27, 700, true, 0},  // 729 m2/s2
                      HitCase{"AtRestKeepsItsSpin", 0.5f, 0, 700, true, 1},
                      HitCase{"NoThresholdDampsNothing", 0.4f, 15, 0, true, 1},
                      HitCase{"NoThresholdAtRest", 0.4f, 0, 0, true, 1},
                      HitCase{"NegativeThreshold", 0.4f, 15, -5, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PushObstacleTest, AHeadOnHitThrowsTheCarBackAndTwistsIt) {
    TestCar car = MakeCar("Car");
    car.modifiers->speedUpTimeLeft = 3;
    Step();
    car.rb->SetVelocity({0, 0, 10});
    Physics::InjectCollisionEnter(wallCollider, car.collider, {0, 0, 4.5f}, {0, 0, 1});
    EXPECT_EQ(car.modifiers->speedUpTimeLeft, 0.f) << "the boost is cancelled";
    Step();
    // Back by the reflection (10 x 0.3) and the back force (2); spun by the
    // normal turned a quarter left (3) and the push torque (2, downwards).
    EXPECT_TRUE(Near(car.rb->velocity(), {0, 0, -5}));
    EXPECT_TRUE(Near(car.rb->angularVelocity(), {-3, -2, 0}));
    EXPECT_EQ(State()["hits"], 1);
}

TEST_F(PushObstacleTest, ASidewaysCarIsHitHeadOnAndPushedInItsOwnAxes) {
    // Facing +x while sliding along +z into the wall: the reflection
    // (0, 0, -5) and the back force act along the car's own z, which is world x.
    TestCar car = MakeCar("Car", 90);
    // Forward is +x and the normal is +z, so hitDot is 0; only the across-the-road part, which is
    // 1 here, makes this a head-on hit.
    car.modifiers->speedUpTimeLeft = 3;
    Step();
    car.rb->SetVelocity({0, 0, 5});
    car.rb->SetAngularVelocity({0, 1, 0});
    Physics::InjectCollisionEnter(wallCollider, car.collider, {0, 0, 4.5f}, {0, 0, 1});
    EXPECT_EQ(car.rb->velocity(), Vector3(0));
    EXPECT_EQ(car.rb->angularVelocity(), Vector3(0));
    EXPECT_EQ(car.modifiers->speedUpTimeLeft, 0.f);
    Step();
    // The reflection gives -5 x 0.3 = -1.5 and the back force -2, together -3.5 along the car's
    // own z axis.
    EXPECT_TRUE(Near(car.rb->velocity(), {-3.5f, 0, 0}));
    // The twist, unlike the push, is the same as for a car facing the wall, so it acts in world
    // axes. The earlier spin of 1 is gone, or y would be -1.
    EXPECT_TRUE(Near(car.rb->angularVelocity(), {-3, -2, 0}));
}

TEST_F(PushObstacleTest, WithoutDisableSpeedUpAHeadOnHitLeavesTheBoostRunning) {
    // Stopping the car and cancelling its boost are separate effects of a head-on hit; this switch
    // governs only the second.
    push->disableSpeedUp = false;
    TestCar car = MakeCar("Car");
    car.modifiers->speedUpTimeLeft = 3;
    Step();
    car.rb->SetVelocity({0, 0, 10});
    car.rb->SetAngularVelocity({0, 1, 0});
    Physics::InjectCollisionEnter(wallCollider, car.collider, {0, 0, 4.5f}, {0, 0, 1});
    EXPECT_EQ(car.rb->velocity(), Vector3(0));
    EXPECT_EQ(car.rb->angularVelocity(), Vector3(0));
    EXPECT_EQ(car.modifiers->speedUpTimeLeft, 3.f);
}

TEST_F(PushObstacleTest, ACarAlongZWithTheWallBehindItIsNeitherPushedNorTwisted) {
    TestCar car = MakeCar("Car");
    Step();
    car.rb->SetVelocity({0, 0, 4});
    car.rb->SetAngularVelocity({0, 1, 0});
    // Forward against this normal gives hitDot -1 and the car does not face across the road, so
    // collisionDot is 0. That selects the glancing branch with nothing to scale a push or twist
    // by, yet the hit still counts.
    Physics::InjectCollisionEnter(wallCollider, car.collider, {0, 0, 4.5f}, {0, 0, -1});
    Step();
    EXPECT_TRUE(Near(car.rb->velocity(), {0, 0, 4}));
    // The glancing branch still damps the spin by the speed (16 of 700).
    EXPECT_TRUE(Near(car.rb->angularVelocity(), {0, 1.f - 16.f / 700.f, 0}));
    EXPECT_EQ(State()["hits"], 1);
}

TEST_F(PushObstacleTest, ScrapingAlongTwistsOncePerIntervalWithoutStoppingTheCar) {
    push->interval = 1;
    TestCar car = MakeCar("Car", 0);
    Step();
    const Vector3 normal = math::Normalized({1, 0, 1});  // glancing: forward . n = 0.707 > 0.5, so the first hit is head-on
    Physics::InjectCollisionEnter(wallCollider, car.collider, {0, 0, 4.5f}, normal);
    Step();
    EXPECT_EQ(State()["hits"], 1);
    const float start = engine::Time::time;
    int twists = 0;
    while (engine::Time::time - start < 2.5f) {
        // The motion is set afresh before each report, so a spin seen after the step belongs to
        // that step alone and one twist is not counted again in later frames.
        car.rb->SetVelocity({0, 0, 3});
        car.rb->SetAngularVelocity({0, 0, 0});
        Physics::InjectCollisionStay(wallCollider, car.collider, {0, 0, 4.5f}, normal);
        Step();
        EXPECT_TRUE(Near(car.rb->velocity(), {0, 0, 3})) << "a stay never stops the car";
        if (math::Magnitude(car.rb->angularVelocity()) > 0.1f) ++twists;
    }
    // A stay is reported on every step, but with an interval of 1 s only those at about 1 s and 2
    // s after the first hit act within the 2.5 s. Together with that first hit they make three.
    EXPECT_EQ(twists, 2);
    EXPECT_EQ(State()["hits"], 3);
}

TEST_F(PushObstacleTest, ADudeOrACarsChildPartOnlyLeavesARecord) {
    TestCar car = MakeCar("Car");
    // The car model is looked for on the collider's own object and not on its parents, so a hit on
    // this part must not count as a hit on the car.
    auto* bumper = MakeWith<engine::BoxCollider>("Bumper", car.root);  // no car model on its own object
    engine::GameObject* dude = Make("Dude");
    // Ten metres to the side, so that the dude's body and the car's do not touch each other.
    dude->transform()->SetPosition({10, 0, -20});
    auto* dudeCollider = dude->AddComponent<engine::BoxCollider>();
    dude->AddComponent<engine::RigidBody>()->SetUseGravity(false);
    Step();
    car.rb->SetVelocity({0, 0, 10});
    Physics::InjectCollisionEnter(wallCollider, bumper, {0, 0, 4.5f}, {0, 0, 1});
    Physics::InjectCollisionEnter(wallCollider, dudeCollider, {0, 0, 4.5f}, {0, 0, 1});
    EXPECT_TRUE(Near(car.rb->velocity(), {0, 0, 10}));
    // The bumper's contact is filed under the object that carries the body, the car's root, and
    // not under the bumper itself.
    EXPECT_NE(push->RecordOf(car.root), nullptr);
    EXPECT_NE(push->RecordOf(dude), nullptr);
    const engine::Json state = State();
    EXPECT_EQ(state["hits"], 0);
    EXPECT_EQ(state["collisions"].size(), 2u);
    EXPECT_TRUE(state["lastActionTime"].is_null());
}

TEST_F(PushObstacleTest, ACarDrivingIntoAStaticWallIsHitHeadOnAndThrownBack) {
    // Real contacts: the wall's report carries a normal from the car into the
    // wall, so driving straight at it is head-on.
    TestCar car = MakeCar("Car", 0, {0, 0, 0});
    car.modifiers->speedUpTimeLeft = 3;
    // The plain obstacle has to go at once, or both components would answer the same contact and
    // push the car twice. push then points at the spy, so that State() reads the one that is left.
    engine::DestroyImmediate(push);
    auto* spy = wall->AddComponent<SpyPush>();
    push = spy;
    Step();
    car.rb->SetVelocity({0, 0, 10});
    float closest = 0;
    // The car's front is at z = 1 and the wall's face at 4.5, so 3.5 m at 10 m/s takes about 0.35
    // s, or 18 steps. The limit of 50 only keeps a car that never arrives from looping for ever.
    for (int i = 0; i < 50 && State()["hits"] == 0; ++i) {
        Step();
        closest = car.root->transform()->position().z;
    }
    ASSERT_TRUE(spy->first.has_value()) << "the car never reached the wall";
    EXPECT_GT(spy->first->hitNormal.z, 0.99f);
    EXPECT_GT(spy->first->hitDot, 0.99f);
    EXPECT_EQ(car.modifiers->speedUpTimeLeft, 0.f);
    Step(10);
    // A loose bound, since a real contact adds the solver's own response to the push; the exact
    // speeds are checked with injected contacts above.
    EXPECT_LT(car.rb->velocity().z, -1.f) << "thrown back";
    EXPECT_LT(car.root->transform()->position().z, closest);
    EXPECT_EQ(State()["hits"], 1);
}

}  // namespace
