// Particle systems, trails and the camera, stepped headless: no GPU needed.
#include <gtest/gtest.h>

#include "engine/render/Effects.h"
#include "engine/render/RenderComponents.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Steps particle systems, trails and cameras by hand and compares their state with worked-out
// numbers. The particle tests start from MakeSystem, whose zero rate and one-second lifetime mean
// that particles come only from what a test sets or emits itself. They advance through Simulate,
// while the trail test moves an object and runs engine steps through the fixture. The camera tests
// check which camera is the main one and where points land on the screen.
ParticleSystem* MakeSystem(EngineTest& t, GameObject* go) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startLifetime = 1;
    (void)t;
    return ps;
}

}  // namespace

TEST_F(EngineTest, ParticleEmissionFollowsRateBurstsAndLifetime) {
    struct Case {
        const char* what;
        float rate;
        std::vector<ParticleBurst> bursts;
        bool looping;
        float seconds;
        // Particles alive at the end, not the total emitted. In the looping row the 2 s duration
        // puts bursts at 0 and 2 s; by 2.1 s the first five have outlived their 1 s, leaving 5. In
        // the one-shot row emission ends at 2 s and the last particle is gone by about 3 s, so 4 s
        // finds none.
        int expected;
    } cases[] = {
        {"rate alone", 20, {}, true, 0.5f, 10},
        {"a burst at the start", 0, {{0, 15}}, true, 0.5f, 15},
        {"a later burst waits for its time", 0, {{0.6f, 7}}, true, 0.5f, 0},
        {"a later burst fires once reached", 0, {{0.3f, 7}}, true, 0.5f, 7},
        {"looping repeats the start burst after each cycle", 0, {{0, 5}}, true, 2.1f, 5},  // lifetime 1 s: older ones died
        {"a one-shot system stops after its duration", 10, {}, false, 4.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* ps = MakeSystem(*this, Make(c.what));
        ps->Stop(true);  // it played on awake with the defaults
        ps->rateOverTime = c.rate;
        ps->bursts = c.bursts;
        ps->looping = c.looping;
        ps->duration = 2;
        ps->Play();
        // The small margin stops rounding in the summed time from adding a step: 0.5 s takes 25
        // steps of 0.02 s. A particle born or dying on a step boundary is covered by the tolerance
        // of 1 below.
        for (float t = 0; t < c.seconds - 1e-4f; t += 0.02f) ps->Simulate(0.02f);
        EXPECT_NEAR(ps->particleCount(), c.expected, 1);
        ps->Stop(true);
    }
}

TEST_F(EngineTest, ParticlesAgeColourAndSizeOverLifeAndStopEmitting) {
    auto* ps = MakeSystem(*this, Make("Fx"));
    ps->startSize = 1;
    ps->endSize = 0;
    ps->startColor = Color(1, 0, 0, 1);
    ps->endColor = Color(0, 0, 1, 0);
    ps->startSpeed = 2;
    ps->coneAngle = 0;
    // With the rate at zero this is the only particle, so index 0 is certain to be it. Half its
    // life later, size has gone from 1 to 0.5 and blue from 0 to 0.5.
    ps->Emit(1);
    ps->Simulate(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->Particles()[0];
    EXPECT_NEAR(ps->SizeOf(p), 0.5f, 1e-4f);
    EXPECT_NEAR(ps->ColorOf(p).b, 0.5f, 1e-4f);
    EXPECT_NEAR(ps->WorldPosition(p).z, 1.f, 1e-3f) << "two metres per second along forward";
    // Its age is now 1.1 s, past the 1 s lifetime.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);

    // One second at this rate would give 100 particles, well over the limit of 30.
    ps->rateOverTime = 100;
    ps->maxParticles = 30;
    ps->Simulate(1.f);
    EXPECT_EQ(ps->particleCount(), 30) << "capped";
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 30) << "alive ones live on";
    // 0.5 s and 0.6 s after the stop add up to 1.1 s, so even the youngest have died and nothing
    // replaces them.
    ps->Simulate(0.6f);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(EngineTest, LocalSpaceParticlesMoveWithTheirObject) {
    auto* go = Make("Fx");
    auto* world = MakeSystem(*this, go);
    auto* local = MakeSystem(*this, Make("Fx2", go));
    // Without a speed of their own, particles can change position only through the object's move.
    // The local system sits on a child, so it also shows that a parent's move carries through.
    world->startSpeed = local->startSpeed = 0;
    local->simulationSpace = SimulationSpace::Local;
    world->Emit(1);
    local->Emit(1);
    go->transform()->SetPosition({5, 0, 0});
    EXPECT_EQ(world->WorldPosition(world->Particles()[0]), Vector3(0, 0, 0));
    EXPECT_EQ(local->WorldPosition(local->Particles()[0]), Vector3(5, 0, 0));
}

TEST_F(EngineTest, TrailDropsPointsAsItMovesAndForgetsOldOnes) {
    auto* go = Make("Car");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    trail->minVertexDistance = 0.5f;
    Step(1);
    ASSERT_EQ(trail->Points().size(), 1u);
    go->transform()->SetPosition({0, 0, 0.2f});
    Step(1);
    EXPECT_EQ(trail->Points().size(), 1u) << "closer than minVertexDistance";
    for (int i = 1; i <= 3; ++i) {
        go->transform()->SetPosition({0, 0, float(i)});
        Step(1);
    }
    // The first point plus one for each 1-unit move. The oldest is four steps of 0.02 s old, 0.08
    // s, so the 0.1 s limit has not yet removed it.
    EXPECT_EQ(trail->Points().size(), 4u);
    Step(10);  // 0.2 s standing still
    EXPECT_LE(trail->Points().size(), 1u);
}

TEST_F(EngineTest, MainCameraIsTheDeepestEnabledOne) {
    auto* a = Make("A")->AddComponent<Camera>();
    auto* b = Make("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), a) << "ties go to the first enabled";
    b->depth = 1;
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    // The component itself is still enabled here; an inactive object is enough to rule its camera
    // out, and main() then returns null.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(EngineTest, CameraProjectsForwardToTheScreenCentreAndRightToTheRight) {
    auto* cam = Make("Cam")->AddComponent<Camera>();
    cam->transform()->SetPosition({1, 2, 3});
    cam->transform()->SetEulerAngles({0, 90, 0});  // looking along +x
    Vector2 screen{800, 600};
    Vector3 ahead = cam->WorldToScreenPoint({11, 2, 3}, screen);
    EXPECT_NEAR(ahead.x, 400, 1e-2f);
    EXPECT_NEAR(ahead.y, 300, 1e-2f);
    // z is the distance along the view direction: from x = 1 to x = 11 is 10.
    EXPECT_NEAR(ahead.z, 10, 1e-3f);
    Vector3 right = cam->WorldToScreenPoint({11, 3, 2}, screen);  // -z is to the right when facing +x
    EXPECT_GT(right.x, 400);
    EXPECT_LT(right.y, 300) << "up is towards the top of the screen";
    // The point lies 6 units behind the camera, and the sign of z is what tells it from one in
    // front.
    EXPECT_LT(cam->WorldToScreenPoint({-5, 2, 3}, screen).z, 0) << "behind";
}
