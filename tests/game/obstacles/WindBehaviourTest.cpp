// The wind: plays while the player's car is faster than KPH * 3.6 m/s, and
// finds the car's body even when the car turns up after the wind started.
#include "engine/physics/RigidBody.h"
#include "engine/render/Effects.h"
#include "game/crowd/GameStateModule.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/WindBehaviour.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::ProjectSpecific::GameplayContent::WindBehaviour;

constexpr const char* kMissing = "some field in this chain rb are null, wind cannot be played";

class WindBehaviourTest : public testing_support::EngineTest {
protected:
    // Builds the chain from the game manager to the racers but registers no player, so each test
    // decides when, and how complete, the car turns up.
    void MakeWind() {
        auto* gm = MakeWith<Quorvi::SDK::Systems::GameManager>("GameManager");
        racers = MakeWith<Quorvi::Trundle::Core::GameStateModule>("Racers");
        gm->gameStateModule = racers;
        particles = MakeWith<engine::ParticleSystem>("Wind FX");
        particles->Stop(true);  // it played on creation; the wind decides from here
        wind = MakeWith<WindBehaviour>("Wind");
        wind->wind = particles;
        wind->KPH = 10;
    }
    // The player's car: a car model whose physics container holds its body.
    engine::RigidBody* MakePlayerCar() {
        engine::GameObject* car = Make("Player");
        body = car->AddComponent<engine::RigidBody>();
        // With neither gravity nor drag the speed a test sets is still the speed the wind reads
        // after the step; 36.1 m/s must not sag below 36.
        body->useGravity = false;
        body->drag = 0;
        auto* container = car->AddComponent<PhysicsContainer>();
        container->rb = body;
        auto* modifiers = car->AddComponent<CarModifiers>();
        modifiers->physContainer = container;
        // Registered last, once body, container and modifiers are linked, so the wind cannot meet
        // a half-built chain here.
        racers->RegisterPlayer(modifiers);
        return body;
    }
    // Each call also checks that the reported flag agrees with the particle system, so a test that
    // asks for one has tested both.
    bool Playing() const {
        engine::Json j;
        wind->ExposeState(j);
        EXPECT_EQ(j["windPlaying"], particles->isPlaying());
        return particles->isPlaying();
    }

    Quorvi::Trundle::Core::GameStateModule* racers = nullptr;
    engine::ParticleSystem* particles = nullptr;
    WindBehaviour* wind = nullptr;
    engine::RigidBody* body = nullptr;
};

TEST_F(WindBehaviourTest, PlaysOnlyAboveThirtySixMetresPerSecondWithKph10) {
    MakeWind();
    MakePlayerCar();
    Step();
    struct Case {
        float speed;  // m/s along +z
        bool plays;
    };
    // The cases share one wind and their order matters. 35.9 and 36.1 close in on the limit of 10
    // * 3.6 = 36, 35.5 after 50 must stop a running effect, and the last 40 must start it again.
    const Case cases[] = {{10, false}, {35.9f, false}, {36.1f, true}, {50, true}, {35.5f, false}, {0, false}, {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s");
        body->SetVelocity({0, 0, c.speed});
        Step();
        EXPECT_EQ(Playing(), c.plays);
    }
    // The car was registered before the first step, so the search succeeded straight away and had
    // nothing to report.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, kMissing));
}

TEST_F(WindBehaviourTest, WaitsForThePlayersCarAndReportsTheMissingLinkOnce) {
    MakeWind();
    Step(5);  // no player's car yet
    EXPECT_FALSE(Playing());
    int missing = 0;
    // Whole lines are compared and each match adds one, so a message repeated on all five frames
    // would give 5.
    for (const std::string& line : log.Lines(engine::LogLevel::Error)) missing += line == kMissing;
    EXPECT_EQ(missing, 1);
    engine::Json state;
    wind->ExposeState(state);
    EXPECT_TRUE(state["PlayerRigidbody"].is_null());

    // 45 m/s is above the limit of 36, so the effect starts as soon as the body is found.
    MakePlayerCar()->SetVelocity({0, 0, 45});
    Step();
    EXPECT_TRUE(Playing()) << "found on a later frame";
    EXPECT_EQ(wind->PlayerRigidbody.Get(), body);
    // Counted over the whole log again: finding the car must not add a second report.
    missing = 0;
    for (const std::string& line : log.Lines(engine::LogLevel::Error)) missing += line == kMissing;
    EXPECT_EQ(missing, 1);
}

TEST_F(WindBehaviourTest, ACarWithoutABodyIsAMissingLinkToo) {
    MakeWind();
    // Here the player exists and the chain breaks one link further on, at the container, which
    // must give the same message as no player at all.
    auto* modifiers = MakeWith<CarModifiers>("Player");  // no physics container
    racers->RegisterPlayer(modifiers);
    Step(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, kMissing));
    EXPECT_FALSE(wind->PlayerRigidbody);
}

}  // namespace
