// The brick wall: the first car through is cut to a share of its top speed
// and the wall is spent; only the player's hit shakes the camera.
#include <vector>

#include "game/flow/CameraController.h"
#include "game/obstacles/BrickWall.h"
#include "game/obstacles/PatrolObject.h"
#include "tests/game/obstacles/HazardFixture.h"

namespace {

using namespace hazard_test;
using Quorvi::ProjectSpecific::CameraController;
using Quorvi::Trundle::Obstacles::BrickWall;

// Stands in for the real shaker. It is a Behaviour so that it can sit on the rig as a component,
// and it notes each magnitude in call order without moving anything.
class RecordingShaker : public engine::Behaviour, public Quorvi::ProjectSpecific::ICameraShaker {
public:
    std::vector<float> shakes;
    void StartShake(float magnitude) override { shakes.push_back(magnitude); }
};

class BrickWallTest : public HazardTest {
protected:
    // The controller is linked to the recording shaker and the wall to its mover, so a test can
    // see every effect of a hit: the cut, the shake, the tap and the stopped patrol.
    void SetUp() override {
        HazardTest::SetUp();
        auto* rig = Make("Rig");
        shaker = rig->AddComponent<RecordingShaker>();
        camera = rig->AddComponent<CameraController>();
        camera->shaker = shaker;
        wall = MakeZone<BrickWall>("Wall", {0, 0, 20});
        // Half of the racers' 20 is 10, which lies above their floor of 8, so the cut is seen in
        // full and not hidden by the floor.
        wall->speedReductionFactor = 0.5f;
        wall->shakeMagnitude = 0.7f;
        mover = MakeWith<Level::PatrolObject>("Mover", wall->gameObject());
        wall->patrolObj = mover;
    }

    // A moving car at top speed 20 with a floor of 8.
    HazardCar Racer(const std::string& name, bool isPlayer) {
        HazardCar c = MakeCrowdedCar(name, isPlayer, 2);
        c.modifiers->minSpeed = 8;
        c.modifiers->speedPerDude = 100;
        c.modifiers->SetIsMoving(true);
        c.modifiers->SetTopSpeed(20);
        return c;
    }

    RecordingShaker* shaker = nullptr;
    CameraController* camera = nullptr;
    BrickWall* wall = nullptr;
    Level::PatrolObject* mover = nullptr;
};

TEST_F(BrickWallTest, ABotSpendsTheWallAndThePlayerThatFollowsPassesFreely) {
    HazardCar bot = Racer("Bot", false);
    HazardCar player = Racer("Player", true);
    // Called directly, which lets the test choose who hits first without placing the cars or
    // running physics.
    wall->OnTriggerEnter(bot.collider);
    EXPECT_FLOAT_EQ(bot.modifiers->topSpeed, 10);
    EXPECT_FALSE(wall->isActive);
    EXPECT_FALSE(mover->enabled());

    wall->OnTriggerEnter(player.collider);
    EXPECT_FLOAT_EQ(player.modifiers->topSpeed, 20);
    // The bot's hit was silent and the player met a spent wall, so there is neither shake nor tap,
    // and the count of hits stays at 1.
    EXPECT_TRUE(shaker->shakes.empty());
    EXPECT_EQ(Heavy(), 0);
    engine::Json state = State(wall);
    EXPECT_EQ(state["isActive"], false);
    EXPECT_EQ(state["hits"], 1);
}

TEST_F(BrickWallTest, ThePlayersHitShakesTheCameraAndTaps) {
    HazardCar player = Racer("Player", true);
    // Here the car is put inside the zone and a frame is run, so the hit arrives through the
    // physics trigger.
    Place(player, {0, 0, 20});
    Step();
    EXPECT_EQ(shaker->shakes, std::vector<float>{0.7f});
    EXPECT_EQ(Heavy(), 1);
    EXPECT_FALSE(wall->isActive);
    EXPECT_FLOAT_EQ(player.modifiers->topSpeed, 10);
    EXPECT_FALSE(mover->enabled());
}

TEST_F(BrickWallTest, ACarWithoutABodyShakesButLeavesTheWallForTheNext) {
    HazardCar ghost = Racer("Ghost", true);
    // Shake, tap and stopping the mover do not need the body, but the speed cut and spending the
    // wall do. The wall therefore stays active and the bot after it is still slowed from 20 to 10.
    ghost.modifiers->physContainer = nullptr;
    wall->OnTriggerEnter(ghost.collider);
    EXPECT_EQ(shaker->shakes.size(), 1u);
    EXPECT_EQ(Heavy(), 1);
    EXPECT_FALSE(mover->enabled());
    EXPECT_FLOAT_EQ(ghost.modifiers->topSpeed, 20);
    EXPECT_TRUE(wall->isActive);

    HazardCar bot = Racer("Bot", false);
    wall->OnTriggerEnter(bot.collider);
    EXPECT_FLOAT_EQ(bot.modifiers->topSpeed, 10);
    EXPECT_FALSE(wall->isActive);
}

TEST_F(BrickWallTest, WithoutACameraControllerThePlayersHitStillCutsAndTaps) {
    // Destroyed at once, not at the end of the frame, so that I() is already null when the wall is
    // hit. The shaker is still on the rig, but nothing leads to it.
    engine::DestroyImmediate(camera);
    ASSERT_EQ(CameraController::I(), nullptr);
    HazardCar player = Racer("Player", true);
    log.Clear();  // the car's own start-up complaints are not the wall's
    wall->OnTriggerEnter(player.collider);
    EXPECT_TRUE(shaker->shakes.empty());
    EXPECT_EQ(Heavy(), 1);
    EXPECT_FLOAT_EQ(player.modifiers->topSpeed, 10);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
