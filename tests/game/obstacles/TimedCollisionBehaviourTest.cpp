// The rate limiter over collision reports: one start per touching object,
// stays at most once per interval, one exit when its last contact closes.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/obstacles/TimedCollisionBehaviour.h"
#include "tests/support/Harness.h"

namespace {

using engine::Physics;
using Quorvi::Trundle::Utils::TimedCollisionBehaviour;

// Writes what it is told, with the engine time of each stay.
class Probe : public TimedCollisionBehaviour {
public:
    std::vector<std::string> events;
    // One entry for each stay, in the same order as the "stay" lines in events, so the gaps
    // between them can be measured.
    std::vector<float> stayTimes;
    void TimedCollisionStart(const engine::Collision& c) override { events.push_back("start " + c.gameObject()->name()); }
    void TimedCollisionStay(const engine::Collision& c) override {
        events.push_back("stay " + c.gameObject()->name());
        stayTimes.push_back(engine::Time::time);
    }
    void TimedCollisionExit(const engine::Collision& c) override { events.push_back("exit " + c.gameObject()->name()); }
};

using Events = std::vector<std::string>;

class TimedCollisionTest : public testing_support::EngineTest {
protected:
    // Builds a wall with the probe and a car with two colliders under one body. The tests then
    // inject contact reports by hand instead of driving the car into the wall, which gives them
    // exact control over the order of enters, stays and exits.
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* wall = Make("Wall");
        wallCollider = wall->AddComponent<engine::BoxCollider>();
        probe = wall->AddComponent<Probe>();
        // One body, two colliders on child objects: the report names the body's object.
        car = Make("Car");
        // Well away from the wall at the origin, so physics adds no contacts to the injected ones.
        car->transform()->SetPosition({0, 0, -20});
        front = MakeWith<engine::BoxCollider>("Front", car);
        back = MakeWith<engine::BoxCollider>("Back", car);
        back->transform()->SetLocalPosition({0, 0, -2});
        // Without gravity the car stays where it was put, even through the test that steps for 2.5
        // s.
        car->AddComponent<engine::RigidBody>()->SetUseGravity(false);
        Step();  // the body takes its colliders
    }

    engine::BoxCollider* wallCollider = nullptr;
    Probe* probe = nullptr;
    engine::GameObject* car = nullptr;
    engine::BoxCollider* front = nullptr;
    engine::BoxCollider* back = nullptr;
};

TEST_F(TimedCollisionTest, TwoCollidersOfOneBodyStartOnceAndExitWhenBothHaveLeft) {
    Physics::InjectCollisionEnter(wallCollider, front);
    Physics::InjectCollisionEnter(wallCollider, back);
    EXPECT_EQ(probe->events, (Events{"start Car"}));
    ASSERT_NE(probe->RecordOf(car), nullptr);
    // The second enter only raises the count of the existing record; it gives no second start.
    EXPECT_EQ(probe->RecordOf(car)->collisionsCount, 2);

    // The count goes from 2 to 1 here and to 0 at the next exit, which is when the exit is told
    // and the record removed.
    Physics::InjectCollisionExit(wallCollider, front);
    EXPECT_EQ(probe->events, (Events{"start Car"})) << "the back is still touching";
    Physics::InjectCollisionExit(wallCollider, back);
    EXPECT_EQ(probe->events, (Events{"start Car", "exit Car"}));
    EXPECT_EQ(probe->RecordOf(car), nullptr);
}

// With an interval of 1 s, the stays fall due about 1 s and 2 s after the enter. A third would be
// due at about 3 s, after the contact has ended.
TEST_F(TimedCollisionTest, AContactOfTwoAndAHalfSecondsStaysTwiceAnIntervalApart) {
    probe->interval = 1;
    const float start = engine::Time::time;
    Physics::InjectCollisionEnter(wallCollider, front);
    // A stay is reported after every step, about 125 times at 0.02 s each, and the limiter lets
    // two through.
    while (engine::Time::time - start < 2.5f) {
        Step();
        Physics::InjectCollisionStay(wallCollider, front);
    }
    ASSERT_EQ(probe->stayTimes.size(), 2u);
    EXPECT_GE(probe->stayTimes[0], start + 1.f);
    EXPECT_LT(probe->stayTimes[0], start + 1.f + frameDelta) << "the first stay report at or after one interval";
    // The second wait is measured from the stay that was let through, not from the enter. A stay
    // can only be told when a report comes in, so each may be late by less than one frame.
    EXPECT_GE(probe->stayTimes[1], probe->stayTimes[0] + 1.f);
    EXPECT_LT(probe->stayTimes[1], probe->stayTimes[0] + 1.f + frameDelta);
}

// Only an enter opens a record. A stay or exit without one is dropped and must not leave an empty
// record behind.
TEST_F(TimedCollisionTest, StaysAndExitsWithoutARecordDoNothing) {
    Physics::InjectCollisionStay(wallCollider, front);
    Physics::InjectCollisionExit(wallCollider, front);
    EXPECT_TRUE(probe->events.empty());
    EXPECT_TRUE(probe->collisions.empty());
}

TEST_F(TimedCollisionTest, SwitchedOffMidContactItStartsAfreshWhenTouchedAgain) {
    // Switched off while touching, it never hears the exit; its records go
    // with it, so the next touch is a new start rather than a second contact.
    for (bool wholeObject : {false, true}) {
        // Both rounds use the same probe, so the log is emptied for the second one.
        probe->events.clear();
        Physics::InjectCollisionEnter(wallCollider, front);
        // Switching off the object and switching off just the component are separate paths, and
        // both have to clear the records.
        if (wholeObject) probe->gameObject()->SetActive(false);
        else probe->SetEnabled(false);
        Physics::InjectCollisionExit(wallCollider, front);  // unheard
        EXPECT_TRUE(probe->collisions.empty());
        if (wholeObject) probe->gameObject()->SetActive(true);
        else probe->SetEnabled(true);
        Physics::InjectCollisionEnter(wallCollider, front);
        EXPECT_EQ(probe->events, (Events{"start Car", "start Car"})) << (wholeObject ? "object" : "component");
        ASSERT_NE(probe->RecordOf(car), nullptr);
        // A record left over from before the switch would make this 2, and the second start would
        // be missing from the log.
        EXPECT_EQ(probe->RecordOf(car)->collisionsCount, 1);
        // Closes the contact, so the next round begins without a record.
        Physics::InjectCollisionExit(wallCollider, front);
        EXPECT_EQ(probe->events.back(), "exit Car");
    }
}

TEST_F(TimedCollisionTest, TheDumpListsTheTouchingObjects) {
    probe->interval = 0.5f;
    Step(5);
    // Taken before the enters with no step in between, so it is also the time of the first
    // contact. The dumped runTime is then that time plus the interval, the earliest moment a stay
    // is let through.
    const float now = engine::Time::time;
    Physics::InjectCollisionEnter(wallCollider, front);
    Physics::InjectCollisionEnter(wallCollider, back);
    engine::Json state;
    probe->ExposeState(state);
    // Records are kept by touching object, so two colliders of one car make a single entry with a
    // count of 2.
    ASSERT_EQ(state["collisions"].size(), 1u);
    EXPECT_EQ(state["collisions"][0]["object"], "Car");
    EXPECT_EQ(state["collisions"][0]["collisionsCount"], 2);
    EXPECT_FLOAT_EQ(state["collisions"][0]["runTime"].get<float>(), now + 0.5f);
}

}  // namespace
