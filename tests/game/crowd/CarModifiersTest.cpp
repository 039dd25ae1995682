// The car model's speed rules, the boost and slow-down, forces, effects and
// start-up.
#include "engine/physics/Physics.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/CharacterData.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;
using Quorvi::Trundle::CharacterData;
using Quorvi::Trundle::Enums::CarModifiersEffect;

class CarModifiersTest : public testing_support::EngineTest {
protected:
    // A moving car with round numbers that the tests below count on: its cap is 8 + 1 * 10 = 18,
    // and its steering angle is 30 less one degree per dude, not below 10. Most tests call the
    // model directly or Tick it by hand, so the time that passes is exactly what they give it.
    CarModifiers* Model(int minDudes = 0, int maxDudes = 20) {
        auto* m = MakeWith<CarModifiers>("Car");
        m->minSpeed = 8;
        m->speedPerDude = 1;
        m->acceleration = 5;
        m->minDudesCount = minDudes;
        m->maxDudesCount = maxDudes;
        // Written straight into the field, past the clamp in SetDudesCount, so the bounds given to
        // Model must include 10.
        m->dudesCount = 10;  // cap 18
        m->minSteerAngle = 10;
        m->maxSteerAngle = 30;
        m->steerAnglePerDude = 1;
        m->speedUpTime = 1;
        m->slowDownTime = 1;
        m->slowDownMultiplierIncrease = 1;
        // Both keys have the same value, so the factor is 0.5 at every moment of the slow-down and
        // no test depends on when it looks.
        m->slowDownCurve.keys = {{0, 0.5f}, {1, 0.5f}};  // halves the per-dude part
        // The TopSpeed getter reads 0 for a car that is not moving.
        m->SetIsMoving(true);
        return m;
    }
};

// Both bounds are themselves allowed: 2 and 12 are stored as they are, while 1 is raised to 2 and
// 40 is cut to 12.
TEST_F(CarModifiersTest, DudeCountStaysWithinItsBounds) {
    CarModifiers* m = Model(2, 12);
    struct Case {
        int set, stored;
    } cases[] = {{-5, 2}, {1, 2}, {2, 2}, {7, 7}, {12, 12}, {40, 12}};
    for (auto c : cases) {
        m->SetDudesCount(c.set);
        EXPECT_EQ(m->DudesCount(), c.stored) << "set " << c.set;
    }
}

// The value is held between minSpeed and the cap for the current dudes. With 10 dudes 30 is cut to
// 18 and 3 is raised to 8; with none the cap is 8 itself, so 20 becomes 8.
TEST_F(CarModifiersTest, TopSpeedIsClampedLowBoundFirst) {
    CarModifiers* m = Model();
    struct Case {
        int dudes;
        float set, stored;
    } cases[] = {{10, 12, 12}, {10, 30, 18}, {10, 3, 8}, {0, 20, 8}};
    for (auto c : cases) {
        m->SetDudesCount(c.dudes);
        m->SetTopSpeed(c.set);
        EXPECT_FLOAT_EQ(m->topSpeed, c.stored) << c.dudes << " dudes, set " << c.set;
    }
    // A cap below minSpeed still yields minSpeed for a low value.
    m->minSpeed = 10;
    m->speedPerDude = -5;
    m->SetTopSpeed(2);
    EXPECT_FLOAT_EQ(m->topSpeed, 10.f);
}

// Each dude takes one degree off the 30: five leave 25, and twenty leave 10, which is just the
// lower bound.
TEST_F(CarModifiersTest, SteeringShrinksWithDudesBetweenItsBounds) {
    CarModifiers* m = Model();
    struct Case {
        int dudes;
        float angle;
    } cases[] = {{0, 30}, {5, 25}, {20, 10}};
    for (auto c : cases) {
        m->SetDudesCount(c.dudes);
        EXPECT_FLOAT_EQ(m->SteerAngle(), c.angle);
    }
}

// Rising takes time but falling does not: the new value is the old one plus acceleration * dt,
// then cut to the cap of that moment.
TEST_F(CarModifiersTest, TopSpeedClimbsAtTheAccelerationAndDropsAtOnceWhenTheCapFalls) {
    CarModifiers* m = Model();
    m->SetTopSpeed(8);
    for (int i = 0; i < 10; ++i) m->Tick(0.1f);  // +5 per second
    EXPECT_NEAR(m->topSpeed, 13.f, 1e-4f);
    // Three more seconds would add 15 and give 28; the cap stops it at 18.
    for (int i = 0; i < 30; ++i) m->Tick(0.1f);
    EXPECT_FLOAT_EQ(m->topSpeed, 18.f);  // the cap
    m->SetDudesCount(4);                 // lost six dudes: cap 12
    m->Tick(0.02f);
    EXPECT_FLOAT_EQ(m->topSpeed, 12.f);
    m->SetDudesCount(10);  // gained them back: climbs again
    // 12 + 5 * 0.2 = 13: the climb goes on from the lowered value, not from the 18 held before.
    m->Tick(0.2f);
    EXPECT_NEAR(m->topSpeed, 13.f, 1e-4f);
}

// The field and the getter differ here: the field is still clamped to at least minSpeed, while
// TopSpeed() gives 0 as long as the car is not moving. The 18 it had before is lost.
TEST_F(CarModifiersTest, AStoppedCarRestartsFromZeroEveryFrameAndReadsZero) {
    CarModifiers* m = Model();
    m->SetTopSpeed(18);
    m->SetIsMoving(false);
    m->Tick(0.02f);
    EXPECT_FLOAT_EQ(m->topSpeed, 8.f);  // 0 + 5 * 0.02, raised to minSpeed
    EXPECT_FLOAT_EQ(m->TopSpeed(), 0.f);
}

TEST_F(CarModifiersTest, ABoostDuringASlowDownLiftsTheCapUntilItEnds) {
    CarModifiers* m = Model();
    m->SlowDownCar();
    // The design time and the time left are changed together, so the slow-down is at its start and
    // outlasts the boost.
    m->slowDownTime = m->slowDownTimeLeft = 2;  // a 2 s slow-down
    EXPECT_FLOAT_EQ(m->SlowDownMultiplier(), 0.5f);
    EXPECT_FLOAT_EQ(m->MaxSpeed(), 13.f);  // 8 + 10 * 0.5
    m->SpeedUpCar(0.5f);
    // While a boost runs the cap is a flat 10000, whatever the dudes and the slow-down would give.
    EXPECT_FLOAT_EQ(m->MaxSpeed(), 10000.f);
    // Both timers run down side by side: 0.6 s ends the 0.5 s boost and leaves about 1.4 s of the
    // slow-down, so its cap of 13 is back.
    for (int i = 0; i < 30; ++i) m->Tick(0.02f);  // 0.6 s: the boost is over
    EXPECT_LE(m->speedUpTimeLeft, 0.f);
    EXPECT_GT(m->slowDownTimeLeft, 0.f);
    EXPECT_FLOAT_EQ(m->MaxSpeed(), 13.f);
    m->StopSpeedUp();
    EXPECT_FLOAT_EQ(m->SpeedUpForce(), 0.f);
}

// The force is speedUpForce times the curve, read at the part of the design time already used:
// after 0.25 s of 1 s the curve is at 0.75, so 100 becomes 75.
TEST_F(CarModifiersTest, BoostForceFollowsItsCurveOverTheBoost) {
    CarModifiers* m = Model();
    m->speedUpForce = 100;
    m->speedUpCurve.keys = {{0, 1}, {1, 0}};
    m->SpeedUpCar();
    EXPECT_FLOAT_EQ(m->SpeedUpForce(), 100.f);
    m->Tick(0.25f);
    EXPECT_FLOAT_EQ(m->SpeedUpForce(), 75.f);
    // A boost longer than its designed time starts before the curve: held at its first key.
    m->SpeedUpCar(3);
    EXPECT_FLOAT_EQ(m->SpeedUpForce(), 100.f);
    // A zero-length design time gives a finite force, never a non-number.
    m->speedUpTime = 0;
    // With a design time of 0 there is nothing to divide the elapsed time by; the force must still
    // come out as that of the curve's first key.
    m->SpeedUpCar(1);
    EXPECT_FLOAT_EQ(m->SpeedUpForce(), 100.f);
}

TEST_F(CarModifiersTest, SlowTheCarImmediatelyScalesTheTopSpeedThroughTheClamp) {
    CarModifiers* m = Model();
    // Under the usual cap of 18 the 20 below would be cut first, and half of it would be 9, not
    // 10.
    m->speedPerDude = 2;  // cap 28
    m->SetTopSpeed(20);
    m->SlowTheCarImmediately(0.5f);
    EXPECT_FLOAT_EQ(m->topSpeed, 10.f);
    m->SetIsMoving(false);
    m->SlowTheCarImmediately(0.5f);
    // Half of 10 would be 5, which is under minSpeed, so the clamp raises it to 8.
    EXPECT_FLOAT_EQ(m->topSpeed, 8.f);
}

// The same dude may be in the list twice. From a, b, a one removal takes only the first a and
// leaves b, a in order; the count is a separate number and stays at the 10 set by Model.
TEST_F(CarModifiersTest, DudesAreAddedAndTheFirstMatchRemovedWithoutTouchingTheCount) {
    CarModifiers* m = Model();
    auto* a = MakeWith<JointHolder>("A");
    auto* b = MakeWith<JointHolder>("B");
    m->AddDude(a);
    m->AddDude(b);
    m->AddDude(a);
    m->RemoveDude(a);
    ASSERT_EQ(m->dudeslist.size(), 2u);
    EXPECT_EQ(m->dudeslist[0].Get(), b);
    EXPECT_EQ(m->dudeslist[1].Get(), a);
    EXPECT_EQ(m->DudesCount(), 10);
}

TEST_F(CarModifiersTest, EffectsStartTheirPlayerAndUnknownOrMissingOnesDoNothing) {
    CarModifiers* m = Model();
    auto* squash = MakeWith<FeedbackPlayer>("Squash");
    auto* shrink = MakeWith<FeedbackPlayer>("Shrink");
    m->squashFeedbacks = squash;
    m->reduceSizeFastFeedbacks = shrink;
    m->PlayEffect(CarModifiersEffect::Squash);
    m->PlayEffect(CarModifiersEffect::ReduceSizeFast);
    m->PlayEffect(CarModifiersEffect::SquashEasy);            // no player set
    // The play counts below also show that such a value does not fall through to one of the two
    // players that are set.
    m->PlayEffect(static_cast<CarModifiersEffect>(7));        // outside the enumeration
    EXPECT_EQ(squash->playCount, 1);
    EXPECT_EQ(shrink->playCount, 1);
}

// The parts are added one at a time: no container, a container without a body, then both. Until
// the last stage the forces go nowhere and the speed reads 0.
TEST_F(CarModifiersTest, ForcesAndVelocityNeedTheBody) {
    CarModifiers* m = Model();
    m->AddForce({0, 0, 5}, ForceMode::VelocityChange);  // no container: nothing happens
    EXPECT_FLOAT_EQ(m->GetVelocityMPS(), 0.f);
    auto* body = m->gameObject()->AddComponent<BoxCollider>()->gameObject()->AddComponent<RigidBody>();
    // Without gravity the speed comes from the forces alone.
    body->SetUseGravity(false);
    auto* pc = m->gameObject()->AddComponent<PhysicsContainer>();
    m->physContainer = pc;
    m->AddForce({0, 0, 5}, ForceMode::VelocityChange);  // a container without a body
    Step();
    EXPECT_FLOAT_EQ(m->GetVelocityMPS(), 0.f);
    pc->rb = body;
    m->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    m->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    Step();
    // Exactly 5: the two earlier pushes were dropped, not kept until a body was there.
    // VelocityChange ignores the mass, so the force is the change in m/s.
    EXPECT_NEAR(m->GetVelocityMPS(), 5.f, 1e-4f);
    EXPECT_NEAR(m->GetVelocityMPH(), 18.f, 1e-3f);  // km/h
    EXPECT_NEAR(body->angularVelocity().y, 2.f, 1e-2f);  // less a step of angular drag
}

struct FakeRegistry : IRacerRegistry {
    std::vector<CarModifiers*> players;
    int bots = 0;
    void RegisterPlayer(CarModifiers* p) override { players.push_back(p); }
    void RegisterBot(Quorvi::GameplayFramework::Core::AiController*) override { ++bots; }
};

// The registry is a static hook shared by all models, here first absent and then a fake.
TEST_F(CarModifiersTest, APlayerCarRegistersOnItsFirstFrameOrReportsTheMissingManager) {
    CarModifiers* m = Model();
    auto* data = m->gameObject()->AddComponent<CharacterData>();
    data->isPlayer = true;
    m->charData = data;
    CarModifiers::registry = nullptr;
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameManager instance or GameManager.GameStateModule is null"));

    FakeRegistry reg;
    // The lambda holds reg by reference, so the hook must not outlive this test's local.
    CarModifiers::registry = [&] { return static_cast<IRacerRegistry*>(&reg); };
    CarModifiers* second = MakeWith<CarModifiers>("Second");
    second->charData = data;
    CarModifiers* bot = MakeWith<CarModifiers>("Bot");  // no identity: not a player
    // First frame for Second and Bot only. The car from Model had its first frame in the step
    // above and does not try again, hence one player in the list.
    Step();
    // Cleared before the ASSERT, which leaves the test when it fails and would otherwise keep the
    // static hook pointing at a dead local.
    CarModifiers::registry = nullptr;
    ASSERT_EQ(reg.players.size(), 1u);
    EXPECT_EQ(reg.players[0], second);
    (void)bot;
}

TEST_F(CarModifiersTest, TheBoostPushesTheBodyForwardAndDownEveryStep) {
    GameObject* car = Make("Car");
    // Turned away from +z, so a push along the world's axis instead of the car's own forward would
    // show up in z.
    car->transform()->SetRotation(math::Euler(0, 90, 0));  // facing +x
    car->AddComponent<BoxCollider>();
    auto* rb = car->AddComponent<RigidBody>();
    rb->SetUseGravity(false);
    auto* pc = car->AddComponent<PhysicsContainer>();
    pc->rb = rb;
    auto* m = car->AddComponent<CarModifiers>();
    m->physContainer = pc;
    m->speedUpForce = 100;
    m->speedUpCurve.keys = {{0, 1}, {1, 1}};
    // Applied whole on each step and not scaled by the time step, unlike the forward force.
    m->speedUpPushDownForce = 0.5f;
    Step();  // started
    // The boost is far longer than the five steps measured, and the curve is flat at 1, so the
    // push is the same on each of them.
    m->SpeedUpCar(10);
    Step(5);
    // Five steps of 100 * 0.02 = 2 m/s forward and 0.5 m/s down each.
    EXPECT_NEAR(rb->velocity().x, 10.f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, -2.5f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 0.f, 1e-3f);
}

// The name in use is held out of the pool: after each call two of the three are left to draw from,
// so the next name cannot be the same one.
TEST_F(CarModifiersTest, ANickPoolNeverGivesTheSameNameTwiceInARow) {
    auto* data = MakeWith<CharacterData>("Bot");
    Quorvi::ProjectSpecific::CarCharacter::NickPool pool;
    pool.nicknames = {"A", "B", "C"};
    data->nickPool = &pool;
    std::string last;
    for (int i = 0; i < 30; ++i) {
        std::string name = data->Name();
        EXPECT_NE(name, last);
        last = name;
        EXPECT_EQ(pool.nicknames.size(), i == 0 ? 2u : 2u);
    }
    // A player keeps its own name even though a pool is set.
    data->isPlayer = true;
    data->name = "Me";
    EXPECT_EQ(data->Name(), "Me");
    // The pool is a local of this test and the component outlives it, so the pointer is cleared
    // first.
    data->nickPool = nullptr;
}

}  // namespace
