// Swinging hammers: blows on the beat of their sequence, each one playing
// its particles and firing the shake trigger, and every loop ending where it
// began.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Effects.h"
#include "game/obstacles/HammerAnimationEvents.h"
#include "game/obstacles/HammerHitters.h"
#include "tests/game/obstacles/ShakeFixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// The tests set a hammer's timings and angles, step the engine and watch its blow count, the
// moving part's angle, the particles and the recorded shakes. The start pose and start time must
// be stored before the hammer's first frame, since Turned and Run measure from them. Run reports
// each blow on the frame it is counted, and the tests then stop the particles so that the next
// blow has to start them again. The last test covers the event relay used by hammers driven
// through animation events.
class HammerHittersTest : public obstacles_test::ShakeTest {
protected:
    void SetUp() override {
        ShakeTest::SetUp();
        // The player stands 5 m from the hammer, well within the trigger's 20 m distanceForShake,
        // so distance does not hold back a shake.
        MakePlayer({0, 0, 5});
        MakeRig({0, 6, -8});
        RecordShakes();
        base = Make("Hammer");
        head = Make("Head", base);
        trigger = base->AddComponent<ShakeTrigger>();
        trigger->distanceForShake = 20;
        trigger->shakeMagnitude = 0.4f;
    }

    engine::ParticleSystem* Particles(const char* name) {
        auto* p = MakeWith<engine::ParticleSystem>(name, base);
        p->playOnAwake = false;
        // Stopped and cleared up front, so a system found playing was started by the code under
        // test.
        p->Stop(true);
        return p;
    }

    // Steps `seconds`, calling `atBlow` with the sequence time (seconds since
    // the hammer's first frame) whenever the blow count went up.
    template <typename H, typename F>
    void Run(H* hammer, float seconds, F atBlow) {
        int seen = hammer->Blows();
        // Adding 0.5 before the cast rounds to the nearest frame; plain truncation could lose a
        // frame to floating-point error.
        const int frames = static_cast<int>(seconds / frameDelta + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Step();
            if (hammer->Blows() != seen) {
                // A jump of two would hide a blow from the callback. The assertion ends Run alone,
                // not the calling test, which then goes on to its own count checks.
                ASSERT_EQ(hammer->Blows(), seen + 1) << "one blow per frame at most here";
                seen = hammer->Blows();
                atBlow(engine::Time::time - start);
            }
        }
    }

    // The angle has no sign, so it tells how far the head is from its start but not on which side.
    float Turned() const { return engine::math::Angle(head->transform()->rotation(), startRotation); }

    engine::GameObject* base = nullptr;
    engine::GameObject* head = nullptr;
    ShakeTrigger* trigger = nullptr;
    Quaternion startRotation;
    float start = 0;  // engine time before the hammer's first frame
};

TEST_F(HammerHittersTest, OneSideHitterStrikesOnceALoopWithSparksAndShakeAndComesBackToItsStart) {
    auto* sparks = Particles("Sparks");
    auto* hammer = base->AddComponent<HammerOneSideHitter>();
    hammer->movingPart = head;
    hammer->sparks = sparks;
    hammer->shakeTrigger = trigger;
    hammer->upStateDelay = 0.1f;
    hammer->getUpTime = 0.2f;
    hammer->upCurve = engine::Ease::OutQuad;
    hammer->downStateDelay = 0.2f;
    hammer->getDownTime = 0.1f;
    hammer->downCurve = engine::Ease::InQuad;
    hammer->rotationAngle = {0, 0, 60};
    // A start pose other than zero separates returning to the start from returning to no rotation
    // at all.
    head->transform()->SetEulerAngles({0, 30, 0});
    startRotation = head->transform()->rotation();
    start = engine::Time::time;

    // Lifted and resting before the strike: 0.3..0.5 s into the loop.
    StepSeconds(0.4f);
    // One loop takes 0.1 + 0.2 + 0.2 + 0.1 = 0.6 s. The lift ends at 0.3 s and the drop starts at
    // 0.5 s, so at 0.4 s the head rests at its full 60 degrees.
    EXPECT_NEAR(Turned(), 60, 0.5f);
    EXPECT_EQ(hammer->Blows(), 0);
    EXPECT_FALSE(sparks->isPlaying());

    std::vector<float> blows;
    // The run ends at 6.2 s in all, past the tenth blow at 6.0 s but well before the next one at
    // 6.6 s.
    Run(hammer, 6.2f - 0.4f, [&](float at) {
        blows.push_back(at);
        EXPECT_NEAR(Turned(), 0, 0.5f) << "back at the start at the blow " << at;
        EXPECT_TRUE(sparks->isPlaying());
        sparks->Stop(true);
        // The shake is already recorded when the blow is seen, so both happen in the same frame,
        // one shake to a blow.
        EXPECT_EQ(recorder->shakes.size(), blows.size());
    });
    ASSERT_EQ(blows.size(), 10u);
    for (size_t i = 0; i < blows.size(); ++i) EXPECT_NEAR(blows[i], 0.6f * (i + 1), 0.021f) << "blow " << i;

    engine::Json state;
    hammer->ExposeState(state);
    EXPECT_EQ(state["blows"], 10);
    EXPECT_FALSE(state["lastActionTime"].is_null());
}

TEST_F(HammerHittersTest, TwoSidesHitterStrikesLeftThenRightAndEachLoopEndsWhereItBegan) {
    // A designer's linear curve, and one left without keys (eases linearly too).
    for (bool emptyCurves : {false, true}) {
        SCOPED_TRACE(emptyCurves ? "curves without keys" : "linear curves");
        // Each pass needs a fresh scene, or the first pass's hammer would keep turning the same
        // head and adding shakes. SetUp also replaces base, head and the recorder.
        TearDown();
        SetUp();
        auto* left = Particles("Left Dust");
        auto* right = Particles("Right Dust");
        auto* hammer = base->AddComponent<HammerTwoSidesHitter>();
        hammer->movingPart = head;
        hammer->shakeTrigger = trigger;
        hammer->leftParticles = left;
        hammer->rightParticles = right;
        if (!emptyCurves) {
            hammer->curve.keys = {{0, 0}, {1, 1}};
            hammer->bounceCurve.keys = {{0, 0}, {1, 1}};
        }
        hammer->getLeftSideTime = 0.2f;
        hammer->leftStateDelay = 0.1f;
        hammer->getRightSideTime = 0.2f;
        hammer->rightStateDelay = 0.1f;
        hammer->rotationAngle = {0, 0, 90};
        hammer->bounseAngle = {0, 0, 10};
        startRotation = head->transform()->rotation();
        start = engine::Time::time;

        std::vector<float> lefts, rights;
        Run(hammer, 1.8f, [&](float at) {
            // The side is worked out from the number of blows so far: an even count means left is
            // next. The particle checks below then confirm that order.
            const bool isLeft = (lefts.size() + rights.size()) % 2 == 0;
            (isLeft ? lefts : rights).push_back(at);
            EXPECT_EQ(left->isPlaying(), isLeft);
            EXPECT_EQ(right->isPlaying(), !isLeft);
            left->Stop(true);
            right->Stop(true);
            // The blow lands at the end of the swing; the rebound may have begun this frame.
            EXPECT_NEAR(Turned(), isLeft ? 90 : 10, 2.5f) << "at " << at;
            EXPECT_EQ(recorder->shakes.size(), lefts.size() + rights.size());
        });
        ASSERT_EQ(lefts.size(), 3u);
        ASSERT_EQ(rights.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            // Left lands at 0.2 s; right follows after the 0.1 s wait and its own 0.2 s swing, at
            // 0.5 s. The last 0.1 s wait makes the loop 0.6 s long.
            EXPECT_NEAR(lefts[i], 0.2f + 0.6f * i, 0.021f);
            EXPECT_NEAR(rights[i], 0.5f + 0.6f * i, 0.021f);
        }
        // Three whole loops: back at the start.
        EXPECT_NEAR(Turned(), 0, 0.5f);
        EXPECT_EQ(hammer->Blows(), 6);
    }
}

TEST_F(HammerHittersTest, WithoutOptionalPartsTheHammerStillSwingsAndCounts) {
    auto* hammer = base->AddComponent<HammerOneSideHitter>();
    hammer->movingPart = head;
    hammer->getUpTime = 0.1f;
    hammer->getDownTime = 0.1f;
    hammer->rotationAngle = {45, 0, 0};
    StepSeconds(0.9f);
    // With the delays left at their defaults a loop takes 0.1 + 0.1 = 0.2 s, giving blows at 0.2,
    // 0.4, 0.6 and 0.8 s. Stopping at 0.9 s keeps the count clear of frame rounding.
    EXPECT_EQ(hammer->Blows(), 4);
    // The trigger component is on the same object but was never assigned, so the hammer must not
    // find it by itself.
    EXPECT_TRUE(recorder->shakes.empty());

    auto* idle = Make("Idle Hammer")->AddComponent<HammerTwoSidesHitter>();
    Step();
    EXPECT_TRUE(log.ContainsSubstring("HammerTwoSidesHitter on \"Idle Hammer\": no movingPart set"));
    StepSeconds(1.0f);
    EXPECT_EQ(idle->Blows(), 0);
}

TEST_F(HammerHittersTest, ADestroyedHitterStrikesNoMore) {
    auto* hammer = base->AddComponent<HammerOneSideHitter>();
    hammer->movingPart = head;
    hammer->shakeTrigger = trigger;
    hammer->getUpTime = 0.1f;
    hammer->getDownTime = 0.1f;
    hammer->rotationAngle = {0, 0, 30};
    // One blow has landed at 0.2 s and the head is in the middle of its second loop, so a swing
    // that outlived the hammer would show as movement.
    StepSeconds(0.3f);
    const size_t shakesBefore = recorder->shakes.size();
    ASSERT_EQ(shakesBefore, 1u);
    engine::Destroy(hammer);
    Step();
    // Read after the step, because Destroy takes effect at the end of the frame and the head may
    // still move until then.
    const Quaternion frozen = head->transform()->rotation();
    StepSeconds(1.0f);
    EXPECT_EQ(recorder->shakes.size(), shakesBefore);
    EXPECT_EQ(head->transform()->rotation(), frozen);
}

TEST_F(HammerHittersTest, ParticleTriggerPlaysEachSideWhileEnabledAndUnsubscribesWhenDisabled) {
    auto* events = MakeWith<HammerAnimationEvents>("Animated Hammer");
    // This count of 1 is the baseline for the later checks: 2 means the relay is listening, 1 that
    // it is not.
    EXPECT_EQ(events->OnHammerLeftHit.Count(), 1u) << "starts with its empty handler";
    events->HammerLeftHit();  // raising it alone is harmless

    auto* left = Particles("Left Dust");
    auto* right = Particles("Right Dust");
    auto* relay = Make("Relay")->AddComponent<HammerParticleTrigger>();
    // Disabled while its fields are filled in, so that enabling it afterwards subscribes with the
    // event source already set.
    relay->SetEnabled(false);
    relay->animationEvents = events;
    relay->leftHitParticles = left;
    relay->rightHitParticles = right;
    relay->SetEnabled(true);

    events->HammerLeftHit();
    EXPECT_TRUE(left->isPlaying());
    EXPECT_FALSE(right->isPlaying());
    left->Stop(true);
    events->HammerRightHit();
    EXPECT_FALSE(left->isPlaying());
    EXPECT_TRUE(right->isPlaying());
    right->Stop(true);

    relay->SetEnabled(false);
    // Back at the baseline: the relay removed its own handler and left the built-in one in place.
    EXPECT_EQ(events->OnHammerLeftHit.Count(), 1u);
    EXPECT_EQ(events->OnHammerRightHit.Count(), 1u);
    events->HammerLeftHit();
    events->HammerRightHit();
    EXPECT_FALSE(left->isPlaying());
    EXPECT_FALSE(right->isPlaying());
    engine::Json state;
    relay->ExposeState(state);
    EXPECT_EQ(state["subscribed"], false);

    // Switched off and on again it listens once, not twice.
    relay->SetEnabled(true);
    // A handler left over from the first time would make this 3, and each blow would then play its
    // particles twice.
    EXPECT_EQ(events->OnHammerLeftHit.Count(), 2u);
    // Destroyed, it leaves no handler behind.
    engine::DestroyImmediate(relay->gameObject());
    EXPECT_EQ(events->OnHammerLeftHit.Count(), 1u);
    // Raising the event after the relay is gone checks that no call reaches the destroyed
    // component.
    events->HammerLeftHit();
    EXPECT_FALSE(left->isPlaying());
}

}  // namespace
