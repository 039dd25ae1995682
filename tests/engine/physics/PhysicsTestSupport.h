/*
 * Builds simple scenes for the physics tests and keeps a journal of the trigger and collision
 * reports their objects receive. A fixture derives from PhysicsTest and uses its builders to name,
 * place and equip game objects. A ReportLog added to an object turns each hook call into a line of
 * text in one journal shared by all instances, and Count looks a line up by its exact text. SetUp
 * empties that journal, so a fixture that overrides it must call it before the test counts
 * anything.
 */
#pragma once
// Small builders and a report journal for the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/Harness.h"

namespace physics_test {

using namespace engine;

// Writes "<receiver object>: <Hook> <other collider's object>" per report.
class ReportLog : public Behaviour {
public:
    // A function-local static inside an inline member, so every test source that includes this
    // header shares the same vector. It is returned by reference so that SetUp can clear it.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    std::function<void(ReportLog*, const std::string& hook)> react;  // runs after the line is written
    // Filled by enter and stay reports only; an exit adds a journal line but no copy here.
    std::vector<Collision> collisions;                                 // copies of the collision reports

    void OnTriggerEnter(Collider* c) override { Note("TriggerEnter", c); }
    void OnTriggerStay(Collider* c) override { Note("TriggerStay", c); }
    void OnTriggerExit(Collider* c) override { Note("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override {
        // Stored before Note runs, so a react callback finds the current report at
        // collisions.back().
        collisions.push_back(c);
        Note("CollisionEnter", c.collider);
    }
    void OnCollisionStay(const Collision& c) override {
        collisions.push_back(c);
        Note("CollisionStay", c.collider);
    }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.collider); }

private:
    void Note(const std::string& hook, Collider* other) {
        Lines().push_back(gameObject()->name() + ": " + hook + " " + (other ? other->gameObject()->name() : "null"));
        if (react) react(this, hook);
    }
};

// The whole line must match, as in "Ball: CollisionEnter Ground"; a prefix counts as 0. Objects
// that share a name are counted together.
inline int Count(const std::string& line) {
    int n = 0;
    for (auto& l : ReportLog::Lines()) n += l == line;
    return n;
}

class PhysicsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ReportLog::Lines().clear();
    }

    GameObject* Ground(float y = 0.f) {
        GameObject* g = Make("Ground");
        // The box is 1 thick, so its centre sits half a unit down and y is the height of the top
        // face: for y = 0 it spans -1 to 0.
        g->transform()->SetPosition({0, y - 0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {200, 1, 200};
        return g;
    }
    RigidBody* Box(const std::string& name, const Vector3& at, float mass = 1.f, Vector3 size = {1, 1, 1}) {
        GameObject* g = Make(name);
        g->transform()->SetPosition(at);
        g->AddComponent<BoxCollider>()->size = size;
        auto* rb = g->AddComponent<RigidBody>();
        rb->SetMass(mass);
        return rb;
    }
    Collider* Trigger(const std::string& name, const Vector3& at, Vector3 size = {2, 2, 2}) {
        GameObject* g = Make(name);
        g->transform()->SetPosition(at);
        auto* c = g->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = true;
        c->SetDirty();
        return c;
    }
};

}  // namespace physics_test
