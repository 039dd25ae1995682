// Breakable doors: a set picks its fake doors at random once; a real door
// bursts open for the first car that hits it, its pieces thrown forward.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/obstacles/Doors.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::Tumbleway::DoorSystem::Door;
using Quorvi::Tumbleway::DoorSystem::DoorSet;

// The helpers build doors with loose pieces and car-like hitters, and Hit injects a collision and
// steps a frame so its results can be read. A door is made fake or real either by a DoorSet, on
// its first frame, or by a direct Initialize call. Until a real door is hit its pieces are
// kinematic; the first tagged hitter frees and throws them and switches the door's box off. A set
// keeps just its real doors in its list, so tests compare that list with the isFake flags.
class DoorsTest : public testing_support::EngineTest {
protected:
    // A door with its own box collider (optional) and two loose pieces.
    Door* MakeDoor(const std::string& name, bool ownBox = true) {
        engine::GameObject* go = Make(name);
        if (ownBox) go->AddComponent<engine::BoxCollider>();
        auto* door = go->AddComponent<Door>();
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* piece = Make(name + " piece " + std::to_string(i), go);
            piece->transform()->SetLocalPosition({i == 0 ? -1.5f : 1.5f, 0, 0});  // apart, clear of the door's box
            piece->AddComponent<engine::BoxCollider>();
            auto* rb = piece->AddComponent<engine::RigidBody>();
            // Without gravity or contact a thrown piece keeps its launch velocity, so tests can
            // compare it with 5 along z and 0 along x.
            rb->useGravity = false;
            door->rigidbodies.emplace_back(rb);
        }
        return door;
    }
    // A car-like body: tagged "CanBeGrabbed" unless told otherwise.
    engine::Collider* MakeHitter(const std::string& name, const std::string& tag = "CanBeGrabbed") {
        engine::GameObject* go = Make(name);
        go->SetTag(tag);
        // Kept away from the door so that the injected collision is the one that counts, not a
        // real overlap.
        go->transform()->SetPosition({0, 0, -5});
        go->AddComponent<engine::RigidBody>()->useGravity = false;
        return go->AddComponent<engine::BoxCollider>();
    }
    void Hit(Door* door, engine::Collider* by) {
        // The door's collider is looked up by the base type, so this also works for a door that
        // has a sphere instead of a box.
        engine::Physics::InjectCollisionEnter(door->GetComponent<engine::Collider>(), by);
        Step();
    }
    static engine::Json State(const engine::Component* c) {
        engine::Json j;
        c->ExposeState(j);
        return j;
    }
    static std::vector<std::string> Names(const DoorSet* set) {
        std::vector<std::string> out;
        // An empty slot gets a visible name, so a leftover one makes the comparison with the real
        // doors' names fail.
        for (const auto& d : set->doors) out.push_back(d ? d->gameObject()->name() : "<absent>");
        return out;
    }
};

TEST_F(DoorsTest, TheSetMakesTheAskedNumberOfDoorsFakeAndKeepsTheRealOnes) {
    struct Case {
        int fakes;
        int expectedFake;
    };
    // The last row asks for 9 fakes among 4 doors: all 4 become fake, the list ends up empty and
    // the remaining picks do nothing.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {9, 4}};  // 4 doors; more than 4 picks find nothing more
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "countFakeDoors " << c.fakes);
        auto* set = MakeWith<DoorSet>("Set");
        std::vector<Door*> all;
        for (int i = 0; i < 4; ++i) {
            all.push_back(MakeDoor("Door" + std::to_string(i)));
            set->doors.emplace_back(all.back());
        }
        set->countFakeDoors = c.fakes;
        Step();
        int fake = 0;
        std::set<std::string> real;
        for (Door* d : all) {
            if (d->isFake) ++fake;
            else real.insert(d->gameObject()->name());
            // This holds for fake and real doors alike; being real does not loosen a door before
            // it is hit.
            for (const auto& rb : d->rigidbodies) EXPECT_TRUE(rb->isKinematic) << "every piece is held in place";
        }
        EXPECT_EQ(fake, c.expectedFake);
        const std::vector<std::string> listed = Names(set);
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), real) << "the list keeps the real doors only";
        // The set comparison above hides duplicates, so the sizes are compared as well to catch a
        // door listed twice.
        EXPECT_EQ(listed.size(), real.size());
        EXPECT_EQ(State(set)["doors"], engine::Json(listed));
        engine::DestroyImmediate(set->gameObject());
        // The doors are not children of the set, so they need their own removal before the next
        // case reuses their names.
        for (Door* d : all) engine::DestroyImmediate(d->gameObject());
    }
}

TEST_F(DoorsTest, EmptySlotsAreDroppedSoEveryPickLandsOnADoor) {
    auto* set = MakeWith<DoorSet>("Set");
    Door* a = MakeDoor("A");
    Door* b = MakeDoor("B");
    Door* gone = MakeDoor("Gone");
    // The list mixes null slots, live doors and one door that is destroyed before the set's first
    // frame, so both kinds of empty slot are covered.
    set->doors = {nullptr, engine::Ref<Door>(a), engine::Ref<Door>(gone), nullptr, engine::Ref<Door>(b)};
    engine::DestroyImmediate(gone->gameObject());
    set->countFakeDoors = 1;
    Step();
    EXPECT_NE(a->isFake, b->isFake) << "one of the two doors is fake, whatever the empty slots";
    ASSERT_EQ(set->doors.size(), 1u);
    // Two live doors and one fake leave exactly one entry, which must be whichever door was not
    // picked.
    EXPECT_EQ(set->doors[0].Get(), a->isFake ? b : a);
}

TEST_F(DoorsTest, ThePicksFollowTheSeed) {
    auto pickOnce = [this] {
        // Reseeding before each pick makes both runs draw the same random sequence.
        engine::Random::InitState(testing_support::kSeed);
        auto* set = MakeWith<DoorSet>("Set");
        for (int i = 0; i < 6; ++i) set->doors.emplace_back(MakeDoor("D" + std::to_string(i)));
        set->countFakeDoors = 3;
        Step();
        std::vector<std::string> real = Names(set);
        engine::DestroyImmediate(set->gameObject());
        // The doors are found again by name, so they must be gone before the second run creates
        // doors with the same names.
        for (int i = 0; i < 6; ++i) engine::DestroyImmediate(engine::GameObject::Find("D" + std::to_string(i)));
        return real;
    };
    // The vectors are compared in order, so the seed must fix the order of the remaining doors as
    // well as the choice.
    EXPECT_EQ(pickOnce(), pickOnce());
}

TEST_F(DoorsTest, ACarBreaksARealDoorOnceAndItsPiecesFlyForward) {
    Door* door = MakeDoor("Door");
    // Called directly in place of a set; false makes the door real, so it can break.
    door->Initialize(false);
    engine::Collider* car = MakeHitter("Car");
    Step();
    Hit(door, MakeHitter("Dude", "Untagged"));
    EXPECT_FALSE(door->broken) << "an untagged object leaves it shut";
    EXPECT_TRUE(door->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(door->rigidbodies[0]->isKinematic);

    Hit(door, car);
    EXPECT_TRUE(door->broken);
    EXPECT_FALSE(door->GetComponent<engine::BoxCollider>()->enabled()) << "its own collider is off";
    for (const auto& rb : door->rigidbodies) {
        EXPECT_FALSE(rb->isKinematic);
        EXPECT_NEAR(rb->velocity().z, 5, 1e-3f);
        EXPECT_NEAR(rb->velocity().x, 0, 1e-3f);
    }
    engine::Json state = State(door);
    EXPECT_EQ(state["isFake"], false);
    EXPECT_EQ(state["_isCollisionActive"], false);
    EXPECT_EQ(state["broken"], true);
    EXPECT_EQ(state["hits"], 1);

    // The second qualifying hit does nothing: the pieces are not thrown again.
    for (const auto& rb : door->rigidbodies) rb->SetVelocity({0, 0, 0});
    // The pieces were just stopped, so a second throw would show up as a velocity of 5 again.
    Hit(door, car);
    for (const auto& rb : door->rigidbodies) EXPECT_NEAR(rb->velocity().z, 0, 1e-3f);
    EXPECT_EQ(State(door)["hits"], 1);
}

TEST_F(DoorsTest, AFakeDoorStaysSolid) {
    Door* door = MakeDoor("Door");
    door->Initialize(true);
    Step();
    Hit(door, MakeHitter("Car"));
    EXPECT_FALSE(door->broken);
    EXPECT_TRUE(door->_isCollisionActive);
    EXPECT_TRUE(door->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(door->rigidbodies[1]->isKinematic);
    // A hit on a fake door is not counted either, so hits means doors broken rather than contacts.
    EXPECT_EQ(State(door)["hits"], 0);
}

TEST_F(DoorsTest, ADoorWithoutItsOwnBoxColliderStillBreaks) {
    Door* door = MakeDoor("Door", false);
    door->gameObject()->AddComponent<engine::SphereCollider>();  // what the car touches
    // Appended after the two real pieces, so indexes 0 and 1 below still refer to them.
    door->rigidbodies.emplace_back(nullptr);                      // an empty slot is skipped
    door->Initialize(false);
    Step();
    Hit(door, MakeHitter("Car"));
    EXPECT_TRUE(door->broken);
    EXPECT_NEAR(door->rigidbodies[0]->velocity().z, 5, 1e-3f);
    EXPECT_FALSE(door->rigidbodies[1]->isKinematic);
}

}  // namespace
