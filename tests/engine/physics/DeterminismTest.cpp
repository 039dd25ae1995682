// The same scene and inputs give bit-identical poses after N steps.
#include <cstring>

#include "engine/core/Random.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

// Folds the bytes into h one at a time, XOR before multiply, so the order of the bytes matters.
// The result goes back in as h to chain several blocks; with n at 0, h comes back unchanged. The
// product wraps modulo 2^64, which is well defined for unsigned types.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

class DeterminismTest : public PhysicsTest {
protected:
    // A pile of boxes and capsules, a chain of joints and a steering car.
    uint64_t RunAndHash(int steps) {
        Ground();
        std::vector<RigidBody*> bodies;
        for (int i = 0; i < 40; ++i) {
            // x is drawn before z on each pass, so the sequence of random draws is part of the
            // scene. Heights rise by 0.7 per body, from 1 up to 28.3 for i = 39.
            float x = Random::Range(-4.f, 4.f), z = Random::Range(4.f, 12.f), y = 1.f + 0.7f * i;
            GameObject* g = Make("B" + std::to_string(i));
            g->transform()->SetPosition({x, y, z});
            g->transform()->SetRotation(math::Euler(Random::Range(0.f, 360.f), Random::Range(0.f, 360.f), 0));
            if (i % 2) g->AddComponent<CapsuleCollider>()->radius = 0.3f;
            else g->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
            bodies.push_back(g->AddComponent<RigidBody>());
        }
        // Starts at 1 because each joint ties a body to the one before it: nine joints link bodies
        // 0 to 9, and the other thirty stay loose.
        for (int i = 1; i < 10; ++i) {
            auto* j = bodies[static_cast<size_t>(i)]->gameObject()->AddComponent<ConfigurableJoint>();
            j->SetConnectedBody(bodies[static_cast<size_t>(i - 1)]);
            j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Limited;
            j->linearLimit = 1.5f;
        }
        GameObject* car = Make("Car");
        car->transform()->SetPosition({0, 0.8f, -10});
        car->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 3.6f};
        car->AddComponent<RigidBody>()->SetMass(1000);
        auto* cc = car->AddComponent<CarController>();
        cc->topSpeed = 40;
        // The car goes in last, so its pose is hashed along with the pile.
        bodies.push_back(car->GetComponent<RigidBody>());
        for (int s = 0; s < steps; ++s) {
            // The input depends on the step index alone, not on a clock, so both runs feed the car
            // the same values.
            cc->Move(std::sin(s * 0.05f), 1, 0, 0);
            Step();
        }
        uint64_t h = 1469598103934665603ull;
        for (RigidBody* b : bodies) {
            Vector3 p = b->transform()->position();
            Quaternion q = b->transform()->rotation();
            // Raw bytes are hashed rather than values compared with a tolerance: a difference in
            // the last bit changes the input, and even 0.0 and -0.0 count as different.
            h = Fnv(h, &p, sizeof p);
            h = Fnv(h, &q, sizeof q);
        }
        return h;
    }
};

TEST_F(DeterminismTest, TwoRunsOfTheSameSceneHashTheSame) {
    uint64_t first = RunAndHash(300);
    // A fresh world, the same seed: the second run must match bit for bit.
    TearDown();
    // Leaves the fixture set up again, so the framework's own TearDown at the end of the test has
    // a world to take down.
    SetUp();
    uint64_t second = RunAndHash(300);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace physics_test
