// Wall feedback: a racer slamming into an obstacle shakes the camera by its
// impact speed, taps the phone, plays the feel and leaves a short-lived
// particle copy at the contact point; anything else is ignored.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Effects.h"
#include "engine/services/Haptics.h"
#include "game/crowd/CharacterData.h"
#include "game/obstacles/FeedbackController.h"
#include "tests/game/obstacles/ShakeFixture.h"

namespace {

using engine::Physics;
using engine::Vector3;

// Each test injects a collision between the wall and some body, with a chosen contact point and
// relative velocity, and checks four separate outputs: recorded camera shakes, soft haptic taps,
// feel plays and particle copies under the wall. A racer is recognised by the record on the object
// that holds the rigid body, not on the collider's own part. The shakes need a rig and a recorder
// set up before the hit, while the tap comes without them.
int SoftTaps() { return engine::Haptics::Count(engine::HapticImpact::Soft); }

// The wall starts with two children, the hidden sparks and the feel, so a third child can only be
// a spawned particle copy. Tests that expect no copy check for a count of 2.
class FeedbackControllerTest : public obstacles_test::ShakeTest {
protected:
    void SetUp() override {
        ShakeTest::SetUp();
        wall = Make("Wall");
        wall->transform()->SetPosition({0, 0, 10});
        wallCollider = wall->AddComponent<engine::BoxCollider>();
        feedback = wall->AddComponent<FeedbackController>();
        feedback->minShakeAmplitude = 0.15f;
        feedback->maxShakeAmplitude = 0.8f;
        // This value multiplies the impact speed, despite its name. With these bounds the shake
        // stops falling below 3 m/s (0.15 / 0.05) and stops rising above 16 m/s (0.8 / 0.05).
        feedback->magnitudeDivision = 0.05f;
        // The sparks: a hidden object inside the wall, as the prefab keeps it.
        sparks = Make("Sparks", wall);
        // Tilted on purpose, so that a copy with no rotation shows that the template's rotation
        // was not carried over.
        sparks->transform()->SetLocalRotation(engine::math::Euler(-90, 0, 0));
        auto* ps = sparks->AddComponent<engine::ParticleSystem>();
        // With automatic play off, a copy found playing must have been started explicitly.
        ps->playOnAwake = false;
        ps->looping = false;
        ps->rateOverTime = 0;
        ps->bursts = {{0, 8}};
        sparks->SetActive(false);
        feedback->collisionParticle = sparks;
        feel = MakeWith<FeedbackPlayer>("Feel", wall);
        feedback->feelFeedback = feel;
    }

    // A racer's body whose collider sits on a child part, as cars are built.
    engine::Collider* MakeRacer(const std::string& name, bool isPlayer) {
        // The racer record and the rigid body share the root while the collider sits below it, so
        // the controller has to go from collider to body to find the record.
        engine::GameObject* car = Make(name);
        car->transform()->SetPosition({0, 0, -20});
        car->AddComponent<Quorvi::Trundle::CharacterData>()->isPlayer = isPlayer;
        auto* body = MakeWith<engine::BoxCollider>("Body", car);
        car->AddComponent<engine::RigidBody>()->SetUseGravity(false);
        return body;
    }

    engine::Json State() const {
        engine::Json out;
        feedback->ExposeState(out);
        return out;
    }

    engine::GameObject* wall = nullptr;
    engine::BoxCollider* wallCollider = nullptr;
    FeedbackController* feedback = nullptr;
    engine::GameObject* sparks = nullptr;
    FeedbackPlayer* feel = nullptr;
};

TEST_F(FeedbackControllerTest, ABotsHitShakesTapsPlaysAndLeavesSparksForTwoSeconds) {
    MakeRig();
    auto* shakes = RecordShakes();
    engine::Collider* bot = MakeRacer("Bot", false);
    Step();
    const Vector3 point{1, 0.5f, 9.5f};
    Physics::InjectCollisionEnter(wallCollider, bot, point, {0, 0, 1}, {0, 0, -10});
    ASSERT_EQ(shakes->shakes.size(), 1u);
    EXPECT_FLOAT_EQ(shakes->shakes[0], 0.5f) << "10 m/s x 0.05";
    EXPECT_EQ(SoftTaps(), 1);
    EXPECT_EQ(feel->playCount, 1);
    EXPECT_EQ(State()["hits"], 1);

    ASSERT_EQ(wall->transform()->childCount(), 3);
    // Children 0 and 1 are the sparks template and the feel, so the copy comes at index 2.
    engine::GameObject* copy = wall->transform()->GetChild(2)->gameObject();
    EXPECT_EQ(copy->name(), "Sparks(Clone)");
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform()->position(), point);
    EXPECT_EQ(copy->transform()->rotation(), engine::math::Identity());
    EXPECT_TRUE(copy->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_FALSE(sparks->activeSelf()) << "the template stays hidden";

    // The reference turns false once its object is destroyed, so it can still be tested then,
    // unlike the raw pointer.
    engine::Ref<engine::GameObject> spawned(copy);
    StepSeconds(1.9f);
    EXPECT_TRUE(spawned);
    // The two steps add up to 2.1 s, putting the two-second removal between the checks on either
    // side.
    StepSeconds(0.2f);
    EXPECT_FALSE(spawned) << "gone two seconds after the hit";
    EXPECT_TRUE(sparks) << "the template is never destroyed";
}

TEST_F(FeedbackControllerTest, TheShakeIsHeldWithinItsBounds) {
    MakeRig();
    auto* shakes = RecordShakes();
    engine::Collider* player = MakeRacer("Player", true);
    Step();
    const struct {
        float speed;
        float shake;
    } cases[] = {{1000, 0.8f}, {0.01f, 0.15f}, {0, 0.15f}, {12, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.speed << " m/s");
        shakes->shakes.clear();
        // The velocity points along y, across the contact normal, so the shake follows the full
        // speed and not the part directed into the wall.
        Physics::InjectCollisionEnter(wallCollider, player, {0, 0, 9.5f}, {0, 0, 1}, {0, c.speed, 0});
        ASSERT_EQ(shakes->shakes.size(), 1u);
        EXPECT_FLOAT_EQ(shakes->shakes[0], c.shake);
    }
    // One tap for each of the four cases; even an impact at zero speed taps.
    EXPECT_EQ(SoftTaps(), 4);
}

TEST_F(FeedbackControllerTest, WhatIsNotARacerIsIgnored) {
    MakeRig();
    auto* shakes = RecordShakes();
    engine::GameObject* dude = Make("Dude");
    auto* dudeCollider = dude->AddComponent<engine::BoxCollider>();
    dude->AddComponent<engine::RigidBody>()->SetUseGravity(false);
    // A racer record on the collider's part but not on its body's object.
    engine::GameObject* prop = Make("Prop");
    auto* part = MakeWith<engine::BoxCollider>("Part", prop);
    part->gameObject()->AddComponent<Quorvi::Trundle::CharacterData>();
    prop->AddComponent<engine::RigidBody>()->SetUseGravity(false);
    Step();
    Physics::InjectCollisionEnter(wallCollider, dudeCollider, {0, 0, 9.5f}, {0, 0, 1}, {0, 0, -10});
    Physics::InjectCollisionEnter(wallCollider, part, {0, 0, 9.5f}, {0, 0, 1}, {0, 0, -10});
    EXPECT_TRUE(shakes->shakes.empty());
    EXPECT_EQ(SoftTaps(), 0);
    EXPECT_EQ(feel->playCount, 0);
    EXPECT_EQ(wall->transform()->childCount(), 2);
    EXPECT_EQ(State()["hits"], 0);
}

// No rig is made here, so the camera shake has nothing to act on either. The hit must still count
// and log no error.
TEST_F(FeedbackControllerTest, WithoutCameraFeelOrSparksTheTapStillComes) {
    feedback->collisionParticle = nullptr;
    feedback->feelFeedback = nullptr;
    engine::Collider* bot = MakeRacer("Bot", false);
    Step();
    Physics::InjectCollisionEnter(wallCollider, bot, {0, 0, 9.5f}, {0, 0, 1}, {0, 0, -10});
    EXPECT_EQ(SoftTaps(), 1);
    // The feel object still exists under the wall but is no longer linked, so it must stay
    // unplayed.
    EXPECT_EQ(feel->playCount, 0);
    EXPECT_EQ(wall->transform()->childCount(), 2);
    EXPECT_EQ(State()["hits"], 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
