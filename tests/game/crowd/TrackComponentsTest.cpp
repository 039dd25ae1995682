// The small track and car components: the racer trigger, the fall detector
// and the roll-over guard, and the two that pin a transform after every frame.
#include "app/StateDump.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/CharacterTrigger.h"
#include "game/crowd/PinTransform.h"
#include "game/crowd/Rollover.h"
#include "game/flow/FlowScreens.h"
#include "game/obstacles/ClampRotation.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::ProjectSpecific::CarCharacter::FixRotation;
using Quorvi::ProjectSpecific::CarCharacter::FreezePosition;
using Quorvi::Trundle::AntiRolloverBehaviour;
using Quorvi::Trundle::CharacterData;
using Quorvi::Trundle::FallDetector;
using Quorvi::Trundle::GameplayContent::CharacterTrigger;
using Quorvi::Trundle::Utils::ClampRotation;

// The tests call the trigger callbacks themselves with the colliders made here, so no physics step
// is needed for a racer to enter or leave.
class TrackComponentsTest : public testing_support::EngineTest {
protected:
    // CharacterData sits on the same object as the returned collider: that is what tells a racer
    // from the plain cone colliders, which carry none.
    engine::BoxCollider* Racer(const std::string& name, bool isPlayer) {
        auto* g = Make(name);
        g->AddComponent<CharacterData>()->isPlayer = isPlayer;
        return g->AddComponent<engine::BoxCollider>();
    }
};

// Moves and turns its object every frame, as an animation would.
class Wobble : public engine::Behaviour {
public:
    // The move is relative and the turn absolute: unpinned, local x would grow by 1 a frame while
    // the angle stayed at 30 about z. A pin therefore has to write after this Update in the same
    // frame for its target to be what the test reads.
    void Update() override {
        transform()->SetLocalPosition(transform()->localPosition() + engine::Vector3(1, 0, 0));
        transform()->SetLocalEulerAngles({0, 0, 30});
    }
};

TEST_F(TrackComponentsTest, ACharacterTriggerSwitchesItsObjectsOnForTheRacersItAccepts) {
    struct Case {
        bool onlyPlayer;
        bool isPlayer;
        bool switchedOn;
    };
    // These are all four pairings of the two flags. Only a bot at a trigger with onlyPlayer set is
    // refused; with the flag off, bots and the player are both accepted.
    for (const Case c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "onlyPlayer " << c.onlyPlayer << ", player " << c.isPlayer);
        // A new trigger and a new crowd object each round keep an earlier round's triggered flag
        // or switched-on crowd from deciding this one.
        auto* trigger = MakeWith<CharacterTrigger>("Trigger");
        trigger->onlyPlayer = c.onlyPlayer;
        auto* crowd = Make("Crowd");
        crowd->SetActive(false);
        trigger->objectsToEnable = {crowd, nullptr};  // an empty slot is skipped
        // The cone enters first, while the crowd is still off, so a crowd found on after the next
        // call can only be the racer's doing.
        trigger->OnTriggerEnter(MakeWith<engine::BoxCollider>("Cone"));  // not a racer
        EXPECT_FALSE(crowd->activeSelf());
        trigger->OnTriggerEnter(Racer("Car", c.isPlayer));
        EXPECT_EQ(crowd->activeSelf(), c.switchedOn);
        // The flag records an accepted racer, not a mere contact: the bot refused by onlyPlayer
        // leaves it false.
        EXPECT_EQ(trigger->triggered, c.switchedOn);
    }
}

TEST_F(TrackComponentsTest, ACharacterTriggerNeverSwitchesAnythingOff) {
    auto* trigger = MakeWith<CharacterTrigger>("Trigger");
    auto* crowd = Make("Crowd");
    trigger->objectsToEnable = {crowd};
    trigger->OnTriggerEnter(Racer("Car", false));
    // The crowd is active from the start and the enter keeps it so. The exit then gets a collider
    // on the crowd object itself, and even that must leave it on.
    trigger->OnTriggerExit(crowd->AddComponent<engine::BoxCollider>());
    EXPECT_TRUE(crowd->activeSelf());
}

TEST_F(TrackComponentsTest, AFallDetectorSuspendsTheGuardWhileACarIsInside) {
    auto* car = Make("Car");
    auto* collider = car->AddComponent<engine::BoxCollider>();
    auto* clamp = car->AddComponent<ClampRotation>();
    auto* guard = car->AddComponent<AntiRolloverBehaviour>();
    // The guard is the link between the zone and the clamp: the detector starts from the entering
    // collider and ends at the clamp this field names, switching its enabled flag off on enter and
    // back on at exit.
    guard->counterRolloverComponent = clamp;
    auto* jump = MakeWith<FallDetector>("Jump");

    jump->OnTriggerEnter(collider);
    EXPECT_FALSE(clamp->enabled());
    jump->OnTriggerExit(collider);
    EXPECT_TRUE(clamp->enabled());

    // A car without a guard, and a guard without a clamp, are passed over.
    jump->OnTriggerEnter(MakeWith<engine::BoxCollider>("Cone"));
    // With the link cleared, the clamp is still on the car but no longer reached through the
    // guard, so the enter below leaves it enabled. The guard then reports null for clampEnabled,
    // which keeps "no clamp" apart from the false of a clamp that is switched off.
    guard->counterRolloverComponent = nullptr;
    jump->OnTriggerEnter(collider);
    engine::Json state;
    guard->ExposeState(state);
    EXPECT_TRUE(state["clampEnabled"].is_null());
    EXPECT_TRUE(clamp->enabled());
}

TEST_F(TrackComponentsTest, FixRotationAndFreezePositionPinTheLocalTransformAfterEveryFrame) {
    auto* parent = Make("Car");
    // The parent is moved and turned so that local and world values differ. With 90 degrees on the
    // parent and 45 on the part, both about y, the world angle is 135; a pin that wrote its target
    // as a world value would fail the local checks below.
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    auto* part = Make("Spoiler", parent);
    part->AddComponent<Wobble>();
    part->AddComponent<FixRotation>()->targetRotation = {0, 45, 0};
    part->AddComponent<FreezePosition>()->targetPosition = {0, 1, -2};
    // Several frames are needed because Wobble pushes again in each: x goes from the pinned 0 to 1
    // and must be brought back to 0. A pin applied just once would drift from the second frame on.
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        const engine::Vector3 e = part->transform()->localEulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.y, 45, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
        const engine::Vector3 p = part->transform()->localPosition();
        EXPECT_NEAR(p.x, 0, 1e-5f);
        EXPECT_NEAR(p.y, 1, 1e-5f);
        EXPECT_NEAR(p.z, -2, 1e-5f);
    }
}

}  // namespace

namespace {

// Scene files name these components and their fields; the dump shows their state.
TEST_F(TrackComponentsTest, TheFinishGatesAndGuardsLoadFromASceneFile) {
    // References are resolved by id across the whole file, whatever the order: the gate names
    // label 30 on its own child, and the trigger's list names object 4, not a component. The
    // assertion stops the test on a failed load and prints the logged errors, since the dump below
    // would then mean nothing.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "Line", "components": [{"type": "Finish", "id": 10}]},
        {"id": 2, "name": "Gate", "components": [
            {"type": "MultiplierGate", "id": 20, "fields": {"gateText": {"ref": 30}, "gateType": "Multiply",
                "actionValue": 3, "actionChars": ["+", "-", "x"]}}],
         "children": [{"id": 3, "name": "Label", "components": [{"type": "TextMesh", "id": 30}]}]},
        {"id": 4, "name": "Bot", "components": [
            {"type": "ClampRotation", "id": 40, "enabled": false, "fields": {"maxRotation": [30, -1, 20]}},
            {"type": "AntiRolloverBehaviour", "id": 41, "fields": {"counterRolloverComponent": {"ref": 40}}},
            {"type": "FixRotation", "id": 42, "fields": {"targetRotation": [0, 10, 0]}},
            {"type": "FreezePosition", "id": 43, "fields": {"targetPosition": [0, 2, 0]}}]},
        {"id": 5, "name": "Zones", "components": [
            {"type": "DeathZone", "id": 50}, {"type": "FallDetector", "id": 51},
            {"type": "CharacterTrigger", "id": 52, "fields": {"onlyPlayer": true, "objectsToEnable": [{"ref": 4}]}}]},
        {"id": 6, "name": "Table", "components": [{"type": "TableView", "id": 60}]},
        {"id": 7, "name": "FinishScreen", "components": [
            {"type": "FinishScreen", "id": 70, "fields": {"tableView": {"ref": 60}}}]}]})"))
        << ::testing::PrintToString(log.Lines(engine::LogLevel::Error));
    // One frame runs first, so the dump shows the components after their first frame, not just as
    // loaded.
    Step();
    const auto doc = dump::Document(world());
    // Finds the first component of that type on the object with that path; for root objects the
    // path is just the name. A miss records a failure and returns an empty value, so the remaining
    // checks still run.
    auto state = [&](const char* object, const char* type) -> engine::Json {
        for (const auto& o : doc["scenes"][0]["objects"])
            if (o["path"] == object)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return c["state"];
        ADD_FAILURE() << object << " has no " << type;
        return {};
    };
    // The states are compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(state("Line", "Finish").dump(), R"({"finished":false,"finishers":[]})");
    // The label joins the sign for the gate's type and its value: Multiply takes "x" from
    // actionChars, and actionValue 3 makes it "x3".
    EXPECT_EQ(state("Gate", "MultiplierGate").dump(), R"({"text":"x3","carsActedOn":0})");
    EXPECT_EQ(state("Bot", "ClampRotation").dump(), R"({"enabled":false,"maxRotation":[30,-1,20]})");
    // False, not null: the reference to clamp 40 was resolved, and that clamp is loaded switched
    // off.
    EXPECT_EQ(state("Bot", "AntiRolloverBehaviour").dump(), R"({"clampEnabled":false})");
    EXPECT_EQ(state("Zones", "DeathZone").dump(), R"({"playerLost":false,"botsCaught":[],"hits":0,"pushersRemoved":0,"lastActionTime":null})");
    EXPECT_EQ(state("Table", "TableView").dump(), R"({"characterData":[],"rowsShown":0,"animating":false})");
    auto* screen = engine::GameObject::Find("FinishScreen")->GetComponent<Quorvi::Scripts::UITrundle::FinishScreen>();
    // Comparing pointers shows that the screen's reference 60 became the live table component.
    EXPECT_EQ(screen->TableView(), engine::GameObject::Find("Table")->GetComponent<Quorvi::Trundle::UI::FinishTable::TableView>());
}

}  // namespace
