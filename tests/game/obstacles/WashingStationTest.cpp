// The washing station: a shove at once, dudes washed off 0.45 s later only
// while car and station are still there, and limp dudes blown along.
#include <string>

#include "engine/anim/Ragdoll.h"
#include "engine/render/Effects.h"
#include "game/obstacles/PatrolObject.h"
#include "game/obstacles/WashingStation.h"
#include "tests/game/obstacles/HazardFixture.h"

namespace {

using namespace hazard_test;
using Quorvi::Trundle::Obstacles::WashingStation;

class WashingStationTest : public HazardTest {
protected:
    // The zone is centred at z 20 and, at the default size, reaches from z 19 to 21. Taking off
    // two dudes from a car of three leaves one behind, so a test can tell the limit from a full
    // clearance.
    WashingStation* MakeStation(engine::Vector3 size = {6, 2, 2}) {
        WashingStation* s = MakeZone<WashingStation>("Wash", {0, 0, 20}, size);
        s->removeAmount = 2;
        return s;
    }
    // Counts the points still taken as the car itself sees them. This is a separate view from the
    // spawner's count, so a dude dropped from one list but not the other shows up.
    static int Occupied(const TestCar& car) {
        int n = 0;
        for (PusherPoint* p : car.points) n += p->IsAvailable() ? 0 : 1;
        return n;
    }
};

TEST_F(WashingStationTest, ACarIsShovedAtOnceAndWashedOffAfterTheWait) {
    WashingStation* station = MakeStation();
    auto* mover = MakeWith<Level::PatrolObject>("Mover", station->gameObject());
    mover->patrolSpeed = 1;
    station->patrolObject = mover;
    HazardCar car = MakeCrowdedCar("Car", true, 3);
    // The counter may already stand above zero, so only the difference made by this one hit is
    // checked.
    const int tapsBefore = Medium();

    // One metre to the right gives the shove a clear direction: 1000 N*s over 1000 kg adds 1 m/s
    // along +x.
    Place(car, {1, 0, 20});  // right of the centre line
    Step();
    EXPECT_FALSE(mover->enabled()) << "the station stops moving for good";
    EXPECT_EQ(Medium() - tapsBefore, 1);
    EXPECT_EQ(State(station)["hits"], 1);
    Step();
    EXPECT_NEAR(car.body->velocity().x, 1.f, 0.05f) << "1000 N*s on the 1000 kg car, away from the centre";

    // The two steps already taken plus 0.4 s must still fall short of the 0.45 s wait. The further
    // 0.1 s below then carries the clock past it.
    StepSeconds(0.4f);
    EXPECT_EQ(car.spawner->PusherCount(), 3) << "not before the wait is over";
    StepSeconds(0.1f);
    // Three dudes less the two of removeAmount leave one, and the spawner, the modifiers and the
    // points must all agree on that.
    EXPECT_EQ(car.spawner->PusherCount(), 1);
    EXPECT_EQ(car.modifiers->DudesCount(), 1);
    EXPECT_EQ(Occupied(car), 1);
    engine::Json state = State(station);
    EXPECT_EQ(state["pushersRemoved"], 2);
    EXPECT_EQ(state["washedDudes"].size(), 2u);
}

TEST_F(WashingStationTest, NothingIsWashedOffACarThatIsGoneWhenTheWaitEnds) {
    enum class Gone { Car, Spawner, Model, Station };
    // In each case one object goes 0.2 s after the hit, while the wait is still running, so the
    // delayed part finds its target or its owner missing.
    for (Gone gone : {Gone::Car, Gone::Spawner, Gone::Model, Gone::Station}) {
        SCOPED_TRACE(testing::Message() << "gone: " << static_cast<int>(gone));
        WashingStation* station = MakeStation();
        // At z 40 the car is well outside the zone, so the direct trigger call below is what
        // starts the wait.
        HazardCar car = MakeCrowdedCar("Car", false, 3, {0, 0, 40});
        // Cleared after the set-up, so the error count covers just the hit, the removal and the
        // end of the wait.
        log.Clear();
        station->OnTriggerEnter(car.collider);
        StepSeconds(0.2f);
        switch (gone) {
            case Gone::Car: engine::Destroy(car.root); break;
            case Gone::Spawner: engine::Destroy(car.spawner); break;
            case Gone::Model: engine::Destroy(car.modifiers); break;
            case Gone::Station: engine::Destroy(station->gameObject()); break;
        }
        Step();
        // 0.2 s, one step and 0.5 s add up to more than the 0.45 s wait, so a pending wash would
        // have run by now.
        StepSeconds(0.5f);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        // A destroyed car takes its points with it and a destroyed station has no state to read,
        // so each check is skipped for the case that removed its subject.
        if (gone != Gone::Car) EXPECT_EQ(Occupied(car), 3) << "the dudes stay on";
        if (gone != Gone::Station) EXPECT_EQ(State(station)["pushersRemoved"], 0);
        // A manual tear-down and set-up gives the next case a new world. The framework's own calls
        // before and after the test keep the pairs balanced.
        TearDown();
        SetUp();
    }
}

TEST_F(WashingStationTest, DudesWashedOffAreBlownAlongWhileInside) {
    struct Case {
        engine::Vector3 washForce;
        bool blown;
    };
    // The zero force is the control: it shows that coming off the car does not by itself send a
    // dude along z.
    for (const Case& c : {Case{{0, 0, 0}, false}, Case{{0, 0, 3}, true}}) {
        SCOPED_TRACE(testing::Message() << "wash force z " << c.washForce.z);
        // The zone spans z 14 to 26 and y -20 to 20, so a dude who drops off the car at z 22 is
        // still inside while the speed is measured.
        WashingStation* station = MakeStation({10, 40, 12});
        station->removeAmount = 1;
        station->washForce = c.washForce;
        HazardCar car = MakeCrowdedCar("Car", false, 1);
        // Taken while the dude still sits on his point, because the washing empties that point.
        JointHolder* dude = car.points[0]->Pusher();
        ASSERT_NE(dude, nullptr);
        Place(car, {0, 0, 22});
        Step();
        StepSeconds(WashingStation::kWashDelay + 0.05f);
        // Both states are preconditions: a dude who is not yet off the car and limp would make the
        // speed check below meaningless.
        ASSERT_EQ(dude->state(), JointHolder::State::Leaving);
        ASSERT_EQ(dude->Puppet()->state(), engine::RagdollState::Dead);
        StepSeconds(0.3f);
        const float vz = dude->Chest()->velocity().z;
        if (c.blown) EXPECT_GT(vz, 2.f);
        else EXPECT_LT(std::abs(vz), 1.f);
        TearDown();
        SetUp();
    }
}

TEST_F(WashingStationTest, OnlyALimpDudeWithAChestIsBlown) {
    struct Case {
        const char* what;
        bool limp;
        bool chest;
        bool blown;
    };
    const Case cases[] = {
        {"limp", true, true, true},
        {"limp without a chest", true, false, false},
        {"still standing", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WashingStation* station = MakeStation();
        station->washForce = {20, 0, 0};
        // At z 60 the dude is far from the zone, so the one hand-made stay call is the only push
        // he can get from the station.
        JointHolder* dude = MakeDude("Dude", {0, 0, 60});
        Step();
        // The spine is fetched before the chest is cleared, so its speed can be read in all three
        // cases.
        engine::RigidBody* spine = dude->Puppet()->Body("Spine");
        ASSERT_NE(spine, nullptr);
        dude->Puppet()->Activate();
        // Without the kill the puppet stays active but is not limp, and the same force of 20 must
        // leave it alone.
        if (c.limp) dude->Puppet()->Kill();
        if (!c.chest) dude->chest = nullptr;
        log.Clear();
        // The dude's own collider reports inside the station.
        station->OnTriggerStay(dude->gameObject()->GetComponent<engine::Collider>());
        Step();
        if (c.blown) EXPECT_GT(spine->velocity().x, 0.5f);
        else EXPECT_LT(std::abs(spine->velocity().x), 0.1f);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(WashingStationTest, StopJetsPlaysTheJetsAndStartJetsStopsThem) {
    WashingStation* station = MakeStation();
    auto* left = MakeWith<engine::ParticleSystem>("Jet L", station->gameObject());
    auto* right = MakeWith<engine::ParticleSystem>("Jet R", station->gameObject());
    // Neither jet may be running beforehand, otherwise the first pair of checks would pass without
    // the call doing anything.
    left->playOnAwake = right->playOnAwake = false;
    left->Stop();
    right->Stop();
    // The empty slot sits between the two jets, so a loop that gave up at it would leave the right
    // one untouched.
    station->jets = {left, nullptr, right};
    station->StopJets();
    EXPECT_TRUE(left->isPlaying());
    EXPECT_TRUE(right->isPlaying());
    station->StartJets();
    EXPECT_FALSE(left->isPlaying());
    EXPECT_FALSE(right->isPlaying());
}

}  // namespace
