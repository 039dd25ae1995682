// Multiplier gates: add, remove or multiply the pushers of a car driving
// through, through the car's pusher spawner; and the gate's label.
#include <string>

#include "engine/render/Effects.h"
#include "game/crowd/MultiplierGate.h"
#include "tests/game/crowd/CrowdFixture.h"

namespace {

using namespace crowd_test;
using Quorvi::Trundle::MultiplierGate;
using Quorvi::Trundle::Enums::GateActionType;

class GatesTest : public CrowdTest {
protected:
    // The signs stand in the order add, remove, multiply, because the gate picks one by its type.
    // The label is written during the first frame, so a test may still change any of these fields
    // until it calls Step.
    MultiplierGate* MakeGate(GateActionType type, int value) {
        auto* gate = MakeWith<MultiplierGate>("Gate");
        gate->gateType = type;
        gate->actionValue = value;
        gate->actionChars = {"+", "-", "x"};
        gate->gateText = MakeWith<engine::TextMesh>("Label", gate->gameObject());
        return gate;
    }

    // Counts from the car's side, by points taken, whoever filled them. Road dudes are included,
    // which makes this an independent check on the spawner's own count.
    static int Occupied(const TestCar& car) {
        int n = 0;
        for (PusherPoint* p : car.points) n += p->IsAvailable() ? 0 : 1;
        return n;
    }
};

TEST_F(GatesTest, MultiplyAddsTheSpawnersOwnCountTimesValueMinusOneAsFreePointsAllow) {
    struct Case {
        int points;      // push points on the car
        int roadDudes;   // joined from the road: never multiplied
        int spawned;     // added by the spawner before the gate
        int value;
        int expectedCount;  // the spawner's count after the gate
    };
    // The gate asks for spawned x (value - 1) more dudes, capped by the free points. In the second
    // row 4 x 2 = 8 are wanted, but 9 points less 1 road dude and 4 spawned leave 4, so the count
    // ends at 8 and not at 12.
    const Case cases[] = {
        {14, 0, 4, 3, 12},  // 4 x 3: 8 more
        {9, 1, 4, 3, 8},    // only 4 points free after the 4 and the road dude
        {6, 0, 4, 1, 4},    // times 1 adds nobody
        {6, 2, 0, 3, 0},    // a count of 0 adds nobody, road dudes or not
        {6, 0, 3, 0, 3},    // times 0 takes nobody off either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spawned << " x " << c.value << " on " << c.points << " points");
        TestCar car = MakeCar("Car", false, c.points);
        for (int i = 0; i < c.roadDudes; ++i) Attached("Road" + std::to_string(i), car);
        PusherSpawner* s = MakeSpawner(car, c.points);
        MultiplierGate* gate = MakeGate(GateActionType::Multiply, c.value);
        Step();
        // Has to come after Step and before the gate: the multiplication works on what the spawner
        // has added so far. The assertion makes sure that all of them found a point, or the
        // expected counts would mean nothing.
        s->Add(c.spawned);
        ASSERT_EQ(s->PusherCount(), c.spawned);
        const int dudesBefore = car.modifiers->DudesCount();

        gate->OnTriggerEnter(car.collider);
        EXPECT_EQ(s->PusherCount(), c.expectedCount);
        EXPECT_EQ(Occupied(car), c.roadDudes + c.expectedCount);
        EXPECT_EQ(car.modifiers->DudesCount(), dudesBefore + c.expectedCount - c.spawned) << "one per added dude";
        // Every object of this case dies here, so the pointers made above must not be used past
        // this line.
        TearDown();  // a fresh world for the next case
        SetUp();
    }
}

TEST_F(GatesTest, RemoveDropsTheDudesButNotTheCarsDudeCount) {
    TestCar car = MakeCar("Car", false, 3);
    JointHolder* dude = Attached("Road", car);
    PusherSpawner* s = MakeSpawner(car, 3);
    MultiplierGate* gate = MakeGate(GateActionType::Remove, 2);
    Step();
    ASSERT_EQ(car.modifiers->DudesCount(), 1);

    gate->OnTriggerEnter(car.collider);
    EXPECT_TRUE(car.points[0]->IsAvailable());
    EXPECT_EQ(dude->state(), JointHolder::State::Leaving);
    EXPECT_EQ(car.modifiers->DudesCount(), 1) << "the speed cap stays as it was";
    // The spawner added nobody, so its count starts at 0 and falls by one for each dude dropped,
    // even one that came from the road. The gate asks for 2 but the car carries only 1, hence -1
    // and not -2.
    EXPECT_EQ(s->PusherCount(), -1);
}

TEST_F(GatesTest, EveryColliderOfACarActsOnItsOwn) {
    TestCar car = MakeCar("Car", false, 6);
    // A second collider on the car's own object, where the spawner can be found. Each of the two
    // sets the gate off separately: 2 + 2 = 4 pushers. So carsActedOn counts the times the gate
    // acted, not different cars.
    auto* second = car.root->AddComponent<engine::BoxCollider>();
    PusherSpawner* s = MakeSpawner(car, 6);
    MultiplierGate* gate = MakeGate(GateActionType::Add, 2);
    auto* part = MakeWith<engine::BoxCollider>("Bumper", car.root);  // a child: no spawner of its own
    auto* stray = MakeWith<engine::BoxCollider>("Cone");
    Step();

    gate->OnTriggerEnter(car.collider);
    gate->OnTriggerEnter(second);
    gate->OnTriggerEnter(part);
    gate->OnTriggerEnter(stray);
    EXPECT_EQ(s->PusherCount(), 4);
    EXPECT_EQ(gate->carsActedOn, 2);
    engine::Json state;
    gate->ExposeState(state);
    EXPECT_EQ(state["carsActedOn"], 2);
    EXPECT_EQ(state["text"], "+2");
}

TEST_F(GatesTest, TheLabelShowsTheSignAndTheValueOrTheNumberAlone) {
    struct Case {
        GateActionType type;
        std::vector<std::string> chars;
        int value;
        const char* text;
        bool warned;
    };
    // The last three rows have no sign for their type: the list is too short, it is empty, or the
    // type lies past its end. The label then falls back to the bare number and a warning is
    // logged.
    const Case cases[] = {
        {GateActionType::Add, {"+", "-", "x"}, 5, "+5", false},
        {GateActionType::Remove, {"+", "-", "x"}, 2, "-2", false},
        {GateActionType::Multiply, {"+", "-", "x"}, 3, "x3", false},
        {GateActionType::Multiply, {"+", "-"}, 3, "3", true},
        {GateActionType::Add, {}, 12, "12", true},
        {static_cast<GateActionType>(7), {"+", "-", "x"}, 4, "4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.Clear();
        MultiplierGate* gate = MakeGate(c.type, c.value);
        // Replaces the signs that MakeGate put in, and must do so before Step, which writes the
        // label.
        gate->actionChars = c.chars;
        Step();
        EXPECT_EQ(gate->gateText->text, c.text);
        EXPECT_EQ(log.ContainsSubstring("the label shows the number alone"), c.warned);
        TearDown();
        SetUp();
    }
}

TEST_F(GatesTest, AGateOfNoKnownTypeLeavesTheCarAlone) {
    TestCar car = MakeCar("Car", false, 3);
    PusherSpawner* s = MakeSpawner(car, 3);
    MultiplierGate* gate = MakeGate(static_cast<GateActionType>(7), 2);
    Step();
    gate->OnTriggerEnter(car.collider);
    EXPECT_EQ(s->PusherCount(), 0);
    // An unknown type leaves the counter alone as well, so carsActedOn tells real effects apart
    // from mere contacts.
    EXPECT_EQ(gate->carsActedOn, 0);
}

TEST_F(GatesTest, AGateWithoutALabelSaysSoAndStillWorks) {
    TestCar car = MakeCar("Car", false, 3);
    PusherSpawner* s = MakeSpawner(car, 3);
    MultiplierGate* gate = MakeGate(GateActionType::Add, 1);
    // Destroyed before the first frame, so the gate already finds its label missing when it comes
    // to write the text.
    engine::DestroyImmediate(gate->gateText.Get());
    Step();
    EXPECT_TRUE(log.ContainsSubstring("MultiplierGate on \"Gate\": no gateText set; the gate has no label"));
    gate->OnTriggerEnter(car.collider);
    EXPECT_EQ(s->PusherCount(), 1);
}

}  // namespace
