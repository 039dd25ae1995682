// Physics cost per fixed step: the same 300 boxes and capsules with 150
// joints stepped by raw Bullet and through the engine's world (bodies,
// colliders, joints, transform sync and reports), and 1,000 bodies through
// the engine. Each run starts from the same scene and times the same steps.
// Raw Bullet is set up as the engine sets it up (solver passes, no gyroscopic
// term), so the ratio is the engine's own cost over the same simulation.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr int kSteps = 150;   // timed steps per run: falling, piling up, settling
// The length of a step in seconds, used by both scenes; 150 steps simulate 3 s.
constexpr float kDt = 0.02f;

// One body's start, free of either engine's types, so that both scenes are built from the same
// list.
struct Layout {
    Vector3 pos;
    bool capsule;
};

// A grid of bodies above the ground, neighbours in pairs for the joints.
std::vector<Layout> Grid(int n) {
    std::vector<Layout> out;
    int side = 20;
    for (int i = 0; i < n; ++i) {
        // Rows of 20 along x. Body 47 has gx = 7 and gz = 2, so it starts at x = 8.4 - 12 = -3.6,
        // y = 1 + 2 * 0.8 = 2.6, z = 3.2, and is a capsule because 47 is odd. As a row has an even
        // length, bodies 2k and 2k + 1 share a row, and each jointed pair is a box and a capsule.
        int gx = i % side, gz = i / side;
        out.push_back({{gx * 1.2f - side * 0.6f, 1.f + (i % 3) * 0.8f, gz * 1.6f}, (i % 2) == 1});
    }
    return out;
}

// ---- raw Bullet --------------------------------------------------------------

struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet keeps plain pointers to shapes, bodies and constraints, so these vectors own them.
    // Members are destroyed in reverse order: joints go before the bodies they link, bodies before
    // their shapes, and the world last of these.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    RawScene(int n, bool withJoints) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = PhysicsWorld::kDefaultSolverIterations;
        // Bullet takes half extents, so this is the engine scene's 1000 x 1 x 1000 ground. With
        // its centre at y = -0.5 the top lies at y = 0. Mass 0 makes the body static.
        shapes.emplace_back(new btBoxShape(btVector3(500, 0.5f, 500)));
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, shapes.back().get());
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        groundInfo.m_friction = 0.6f;
        bodies.emplace_back(new btRigidBody(groundInfo));
        world.addRigidBody(bodies.back().get());
        btCollisionShape* box = new btBoxShape(btVector3(0.4f, 0.4f, 0.4f));
        // Bullet's capsule height leaves out the round ends: 0.6 + 2 * 0.3 = 1.2, the full height
        // given to CapsuleCollider in EngineScene. All bodies of a kind share one shape.
        btCollisionShape* capsule = new btCapsuleShape(0.3f, 0.6f);
        shapes.emplace_back(box);
        shapes.emplace_back(capsule);
        // Holds the grid bodies without the ground, so its indices match Grid's and the pairs are
        // the same as in EngineScene.
        std::vector<btRigidBody*> made;
        for (const Layout& l : Grid(n)) {
            btCollisionShape* s = l.capsule ? capsule : box;
            btVector3 inertia;
            s->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, s, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(l.pos.x, l.pos.y, l.pos.z));
            info.m_friction = 0.6f;
            bodies.emplace_back(new btRigidBody(info));
            bodies.back()->setFlags(0);  // no gyroscopic term, as in the engine
            world.addRigidBody(bodies.back().get());
            made.push_back(bodies.back().get());
        }
        if (!withJoints) return;
        // Steps by two, so no body is in more than one joint: 300 bodies give 150 joints. Testing
        // i + 1 also leaves a last odd body unjointed.
        for (size_t i = 0; i + 1 < made.size(); i += 2) {
            btTransform a = made[i]->getWorldTransform(), b = made[i + 1]->getWorldTransform();
            btTransform frameA = btTransform::getIdentity();
            // Expresses body a's frame in body b's space, so both joint frames coincide at the
            // start. The joint therefore begins at zero offset however far apart the pair was
            // placed.
            btTransform frameB = b.inverse() * a;
            auto* c = new btGeneric6DofSpring2Constraint(*made[i], *made[i + 1], frameA, frameB);
            // Axes 0 to 2 are linear and 3 to 5 angular. A lower limit above the upper one, as in
            // (1, -1), leaves an axis free.
            for (int k = 0; k < 3; ++k) c->setLimit(k, -0.5f, 0.5f);
            for (int k = 3; k < 6; ++k) c->setLimit(k, 1, -1);
            // Axis 4 is the middle angle of the joint's Euler order, which becomes singular at 90
            // degrees, so it is held just short of that.
            c->setLimit(4, -89 * SIMD_RADS_PER_DEG, 89 * SIMD_RADS_PER_DEG);
            joints.emplace_back(c);
            // The true turns off collisions between the two linked bodies.
            world.addConstraint(c, true);
        }
    }
    // Takes constraints out before the bodies they refer to, while the world still exists.
    ~RawScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    // With 0 as the maximum number of substeps, Bullet advances by exactly the given time in one
    // step instead of accumulating fixed substeps.
    void Step() { world.stepSimulation(kDt, 0, kDt); }
};

// ---- the engine ----------------------------------------------------------------

struct EngineScene {
    std::unique_ptr<World> world;
    EngineScene(int n, bool withJoints) {
        Log::SetStderrEnabled(false);
        world = std::make_unique<World>();
        // Must equal the time Step passes to Frame; otherwise a frame would no longer match one
        // fixed step and the per-step figures would not compare.
        Time::fixedDeltaTime = kDt;
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {1000, 1, 1000};
        std::vector<RigidBody*> made;
        for (const Layout& l : Grid(n)) {
            GameObject* g = GameObject::Create("Body");
            g->transform()->SetPosition(l.pos);
            if (l.capsule) {
                auto* c = g->AddComponent<CapsuleCollider>();
                c->radius = 0.3f;
                c->height = 1.2f;
            } else {
                g->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
            }
            auto* rb = g->AddComponent<RigidBody>();
            // Raw bodies keep Bullet's default angular damping of 0, so the drag is set to 0 here
            // to keep the two simulations alike.
            rb->angularDrag = 0;
            rb->ApplySettings();
            made.push_back(rb);
        }
        if (withJoints)
            for (size_t i = 0; i + 1 < made.size(); i += 2) {
                auto* j = made[i]->gameObject()->AddComponent<ConfigurableJoint>();
                j->connectedBody = made[i + 1];
                j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Limited;
                j->linearLimit = 0.5f;
            }
        world->Frame(0);  // wakes and starts everything; no step yet
    }
    void Step() { world->Frame(kDt); }  // one frame = one fixed step and its reports
};

// Scene needs a constructor taking the body count and the joint flag, and a Step method. Building
// and destroying the scene both fall outside the two clock readings.
template <typename Scene>
double TimeRun(int n, bool joints) {
    Scene scene(n, joints);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) scene.Step();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

template <typename Scene>
void Run(benchmark::State& state, int n, bool joints) {
    double total = 0;
    for (auto _ : state) {
        double s = TimeRun<Scene>(n, joints);
        // Hands the library the measured stepping time, which excludes scene setup. The reported
        // time is thus for a whole run of 150 steps, while us_per_step is for one.
        state.SetIterationTime(s);
        total += s;
    }
    // Seconds to microseconds, divided by all steps taken: a total of 0.15 s over 5 iterations is
    // 150000 / 750 = 200 us per step.
    state.counters["us_per_step"] = benchmark::Counter(total * 1e6 / (double(state.iterations()) * kSteps));
}

void BM_RawBullet_300Bodies150Joints(benchmark::State& s) { Run<RawScene>(s, 300, true); }
void BM_Engine_300Bodies150Joints(benchmark::State& s) { Run<EngineScene>(s, 300, true); }
void BM_Engine_1000Bodies(benchmark::State& s) { Run<EngineScene>(s, 1000, false); }
void BM_RawBullet_1000Bodies(benchmark::State& s) { Run<RawScene>(s, 1000, false); }

// Both in one run, interleaved so the machine's state treats them alike.
void BM_EngineOverRawBullet_300(benchmark::State& state) {
    double raw = 0, eng = 0;
    for (auto _ : state) {
        double r = TimeRun<RawScene>(300, true);
        double e = TimeRun<EngineScene>(300, true);
        raw += r;
        eng += e;
        // The reported time covers both runs together; the counters below separate them.
        state.SetIterationTime(r + e);
    }
    // Divides the summed times rather than averaging each iteration's ratio, so one short, noisy
    // run weighs less.
    double ratio = eng / raw;
    state.counters["raw_us_per_step"] = raw * 1e6 / (double(state.iterations()) * kSteps);
    state.counters["engine_us_per_step"] = eng * 1e6 / (double(state.iterations()) * kSteps);
    state.counters["ratio"] = ratio;
    std::printf("physics: engine / raw Bullet, 300 bodies + 150 joints = %.2fx\n", ratio);
}

}  // namespace

// UseManualTime makes the library use the SetIterationTime values. The fixed count bounds the
// total work, since each iteration also builds a whole scene that the manual time leaves out.
BENCHMARK(BM_RawBullet_300Bodies150Joints)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Engine_300Bodies150Joints)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EngineOverRawBullet_300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawBullet_1000Bodies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Engine_1000Bodies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
