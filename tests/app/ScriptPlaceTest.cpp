// The place action: an object jumps to a marker with everything physical it
// carries, and the run goes on from rest there.
#include <gmock/gmock.h>

#include "app/Script.h"
#include "engine/core/Application.h"
#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using ::testing::HasSubstr;

namespace physics_test {
namespace {

class ScriptPlace : public PhysicsTest {
protected:
    script::Runner& Play(const std::string& text) {
        auto parsed = script::Parse(text);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        runner_ = std::make_unique<script::Runner>(world(), std::move(parsed.actions));
        return *runner_;
    }
    void TearDown() override {
        runner_.reset();
        PhysicsTest::TearDown();
    }
    std::unique_ptr<script::Runner> runner_;
};

}  // namespace

TEST(ScriptPlaceGrammar, PlaceTakesTwoPaths) {
    auto p = script::Parse("1 place Car \"Lanes/Push Wall/Start\"");
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.actions[0].kind, script::Kind::Place);
    EXPECT_EQ(p.actions[0].object, "Car");
    EXPECT_EQ(p.actions[0].marker, "Lanes/Push Wall/Start");
    for (const char* bad : {"1 place Car", "1 place", "1 place A B C"})
        EXPECT_THAT(script::Parse(bad).error, HasSubstr("place needs OBJECT_PATH MARKER_PATH")) << bad;
}

// A moving car carrying a jointed rider (a dude gripping it) and a loose
// child body: after the jump both keep their offsets, the joint holds, and
// nothing moves on.
TEST_F(ScriptPlace, TheObjectTakesTheMarkersPoseWithItsBodiesAtRestAndJointsHeld) {
    Ground();
    RigidBody* car = Box("Car", {0, 0.5f, 0}, 100, {2, 1, 4});
    RigidBody* rider = Box("Rider", {0, 0.5f, -2.5f}, 1, {0.4f, 0.4f, 0.4f});
    rider->transform()->SetParent(car->transform());
    rider->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(car);
    GameObject* lanes = Make("Lanes");
    GameObject* lane = Make("Lava", lanes);
    lane->transform()->SetPosition({40, 0, 10});
    GameObject* start = Make("Start", lane);
    start->transform()->SetPosition({40, 0.5f, 10});
    start->transform()->SetRotation(math::Euler(0, 90, 0));
    // A decoy with the same name elsewhere: only the exact path counts.
    Make("Start", Make("Other"))->transform()->SetPosition({-50, 0, 0});

    StepSeconds(0.5f);
    car->SetVelocity({0, 0, 8});
    car->SetAngularVelocity({0, 2, 0});
    Step();
    Play("f0 place Car Lanes/Lava/Start");
    Step();
    ASSERT_FALSE(runner_->Failed()) << runner_->Error();
    StepSeconds(1);

    Vector3 p = car->transform()->position();
    EXPECT_NEAR(p.x, 40, 0.05f);
    EXPECT_NEAR(p.z, 10, 0.05f);
    EXPECT_NEAR(math::Angle(car->transform()->rotation(), math::Euler(0, 90, 0)), 0, 1.f);
    EXPECT_LT(glm::length(car->velocity()), 0.05f) << "at rest at the marker";
    EXPECT_LT(glm::length(car->angularVelocity()), 0.05f);
    // The rider sits 2.5 m behind the car's centre, in the car's axes, as before.
    Vector3 held = car->transform()->TransformPoint({0, 0, -2.5f});
    EXPECT_NEAR(math::Distance(rider->transform()->position(), held), 0, 0.05f);
}

TEST_F(ScriptPlace, AMissingObjectOrMarkerStopsTheRunNamingIt) {
    Make("Car");
    Make("Lanes");
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"f1 place Truck Lanes", "no object \"Truck\" in the loaded scenes"},
        {"f1 place Car Lanes/Lava/Start", "no marker \"Lanes/Lava/Start\" in the loaded scenes"},
        {"f1 place Car Car", "is part of \"Car\""},
    };
    for (auto& c : cases) {
        Play(c.line);
        Step();
        EXPECT_TRUE(runner_->Failed()) << c.line;
        EXPECT_THAT(runner_->Error(), HasSubstr(c.message)) << c.line;
        EXPECT_TRUE(Application::QuitRequested());
    }
}

}  // namespace physics_test
