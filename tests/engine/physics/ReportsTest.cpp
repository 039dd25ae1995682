// Trigger and collision reports: order, contents, and what switching a
// collider off or destroying it does to them.
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

// The zone spans y 4.5 to 5.5 and the crate's underside starts at 6.75, so the first step finds no
// contact. Two seconds of free fall, roughly 19 m, carry the crate right through and out below.
TEST_F(PhysicsTest, ABodyFallingThroughATriggerReportsEnterStayExitToBothSides) {
    Collider* zone = Trigger("Zone", {0, 5, 0}, {4, 1, 4});
    zone->gameObject()->AddComponent<ReportLog>();
    RigidBody* crate = Box("Crate", {0, 7, 0}, 1, {0.5f, 0.5f, 0.5f});
    crate->gameObject()->AddComponent<ReportLog>();
    StepSeconds(2);
    const Lines& l = ReportLog::Lines();
    // Six lines are an enter, a stay and an exit for each side. The assertion ends the test on a
    // shorter log, before the indexing from the back could run off the front.
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0], "Zone: TriggerEnter Crate");
    EXPECT_EQ(l[1], "Crate: TriggerEnter Zone");
    EXPECT_GE(Count("Zone: TriggerStay Crate"), 1);
    EXPECT_EQ(Count("Zone: TriggerEnter Crate"), 1);
    EXPECT_EQ(Count("Crate: TriggerExit Zone"), 1);
    // Within each pair the zone is told first, as it was created first, and nothing may follow the
    // two exits.
    EXPECT_EQ(l[l.size() - 2], "Zone: TriggerExit Crate");
    EXPECT_EQ(l.back(), "Crate: TriggerExit Zone");
}

// The collider sits on Bumper and the body on its parent Car. Both carry a listener, and each must
// hear the zone once although only one shape touches it.
TEST_F(PhysicsTest, AChildColliderReportsToItsObjectAndToTheBodysObject) {
    Collider* zone = Trigger("Zone", {0, 0, 10}, {4, 4, 1});
    zone->gameObject()->AddComponent<ReportLog>();
    GameObject* car = Make("Car");
    car->transform()->SetPosition({0, 0, 0});
    GameObject* bumper = Make("Bumper", car);
    bumper->transform()->SetLocalPosition({0, 0, 1});
    bumper->AddComponent<BoxCollider>()->size = {1, 1, 0.2f};
    bumper->AddComponent<ReportLog>();
    car->AddComponent<ReportLog>();
    auto* rb = car->AddComponent<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 10});
    Step();
    rb->SetVelocity({0, 0, 10});
    // Bumper's front face starts at z 1.1 and the zone begins at 9.5, so at 10 m/s contact comes
    // after about 0.84 s. By the end the rear face has gone from 0.9 to about 11.1, past the
    // zone's far side at 10.5, which is what makes the exit due.
    StepSeconds(1);
    EXPECT_EQ(Count("Zone: TriggerEnter Bumper"), 1);
    EXPECT_EQ(Count("Bumper: TriggerEnter Zone"), 1);
    EXPECT_EQ(Count("Car: TriggerEnter Zone"), 1);
    EXPECT_EQ(Count("Car: TriggerExit Zone"), 1);
}

TEST_F(PhysicsTest, CollisionReportsNameTheOtherPartyWithContactsAndVelocity) {
    Ground();
    RigidBody* crate = Box("Crate", {0, 2, 0}, 2);
    auto* log = crate->gameObject()->AddComponent<ReportLog>();
    StepSeconds(1.5f);
    EXPECT_EQ(Count("Crate: CollisionEnter Ground"), 1);
    // The fall takes about 0.55 s, or 28 of the 75 steps, so more than forty steps remain for
    // stays and ten is a loose floor.
    EXPECT_GE(Count("Crate: CollisionStay Ground"), 10);
    ASSERT_FALSE(log->collisions.empty());
    // The earliest record is the one from the impact, when the crate still had its falling speed.
    const Collision& hit = log->collisions.front();
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
    EXPECT_EQ(hit.rigidbody, nullptr);  // static ground
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.f, 1e-3f);  // from the ground towards the crate
    EXPECT_EQ(hit.GetContact(0).thisCollider, crate->GetComponent<Collider>());
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.f, 0.05f);
    // Fell 1.5 m: about 5.4 m/s, the ground comes up at it.
    EXPECT_GT(hit.relativeVelocity.y, 4.f);
    // The impulse is seen from the crate's side, so it points up, the way the ground pushes it.
    EXPECT_GT(hit.impulse.y, 0.f);
}

TEST_F(PhysicsTest, ReportsComeInCreationOrderOfTheColliders) {
    Collider* zone = Trigger("Zone", {0, 0, 0}, {10, 2, 2});
    zone->gameObject()->AddComponent<ReportLog>();
    // Made left to right but placed right to left: order follows creation.
    for (int i = 0; i < 4; ++i) {
        // The centres land at x = 3, 1, -1 and -3. All four lie inside the zone, which reaches
        // from -5 to 5, and with 1.5 m between neighbours they touch nothing else.
        RigidBody* rb = Box("B" + std::to_string(i), {3.f - 2.f * i, 0, 0}, 1, {0.5f, 0.5f, 0.5f});
        rb->SetUseGravity(false);
    }
    Step();
    // The boxes have no listener of their own, so the whole log is the zone's and can be compared
    // line by line.
    EXPECT_EQ(ReportLog::Lines(), (Lines{"Zone: TriggerEnter B0", "Zone: TriggerEnter B1", "Zone: TriggerEnter B2", "Zone: TriggerEnter B3"}));
}

TEST_F(PhysicsTest, AnObjectSwitchedOffByAReportGetsNoFurtherReports) {
    Collider* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
    zone->gameObject()->AddComponent<ReportLog>();
    GameObject* car = Make("Car");
    for (float x : {-0.5f, 0.5f}) {
        GameObject* part = Make(x < 0 ? "Left" : "Right", car);
        part->transform()->SetLocalPosition({x, 0, 0});
        part->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
    auto* log = car->AddComponent<ReportLog>();
    // This runs on whatever the car hears first. Switching off the parent takes both child
    // colliders out while the step's reports are still being handed out.
    log->react = [](ReportLog* self, const std::string&) { self->gameObject()->SetActive(false); };
    car->AddComponent<RigidBody>()->SetUseGravity(false);
    Step();
    // Left entered and switched the car off: Left's exit follows at once,
    // Right's enter never comes.
    EXPECT_EQ(ReportLog::Lines(), (Lines{"Zone: TriggerEnter Left", "Car: TriggerEnter Zone", "Zone: TriggerExit Left"}));
    // Further steps must add nothing: a stay for Left, a late enter for Right or an exit told to
    // the inactive car would each make the list longer.
    Step(3);
    EXPECT_EQ(ReportLog::Lines().size(), 3u);
}

TEST_F(PhysicsTest, AnObjectDestroyedByAReportGetsNoFurtherReportsAndLeavesWithAnExit) {
    Collider* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto* zoneLog = zone->gameObject()->AddComponent<ReportLog>();
    zoneLog->react = [](ReportLog*, const std::string& hook) {
        // The destruction itself causes an exit, which calls this reaction again. The test on the
        // hook keeps that second call from looking for Doomed once more.
        if (hook == "TriggerEnter") Destroy(GameObject::Find("Doomed"));
    };
    RigidBody* doomed = Box("Doomed", {0, 0, 0}, 1, {0.5f, 0.5f, 0.5f});
    doomed->SetUseGravity(false);
    doomed->gameObject()->AddComponent<ReportLog>();
    Step();
    // The zone was created first and hears first, so Doomed is destroyed before its own turn. Its
    // listener writes no line, while the zone still gets the matching exit.
    EXPECT_EQ(ReportLog::Lines(), (Lines{"Zone: TriggerEnter Doomed", "Zone: TriggerExit Doomed"}));
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
}

// A report whose hook sets off other reports at once (an exit, here) must not
// cost the listeners still waiting for the first one their turn.
TEST_F(PhysicsTest, ReportsSetOffInsideAReportLeaveTheRemainingListenersTheirTurn) {
    Collider* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
    zone->gameObject()->AddComponent<ReportLog>();
    RigidBody* other = Box("Other", {1, 0, 0}, 1, {0.5f, 0.5f, 0.5f});
    other->SetUseGravity(false);
    // Other's enter is over with in this step, so in the next one Other only stays and Crate is
    // the one arriving.
    Step();
    RigidBody* crate = Box("Crate", {-1, 0, 0}, 1, {0.5f, 0.5f, 0.5f});
    crate->SetUseGravity(false);
    auto* first = crate->gameObject()->AddComponent<ReportLog>();
    first->react = [](ReportLog*, const std::string& hook) {
        // Switching Other off sends the zone its exit from inside this call, while the second
        // listener on Crate is still waiting for the enter.
        if (hook == "TriggerEnter") GameObject::Find("Other")->SetActive(false);
    };
    auto* second = crate->gameObject()->AddComponent<ReportLog>();
    second->react = [](ReportLog*, const std::string& hook) {
        if (hook == "TriggerEnter") ReportLog::Lines().push_back("second heard it");
    };
    ReportLog::Lines().clear();
    Step();
    // The stay of the older pair comes first, then the zone hears of Crate. The first listener
    // writes its line and its reaction brings on Other's exit; only then does the second listener
    // write the same enter and its own note. Other has no listener and so leaves no line.
    EXPECT_EQ(ReportLog::Lines(), (Lines{"Zone: TriggerStay Other", "Zone: TriggerEnter Crate", "Crate: TriggerEnter Zone",
                                         "Zone: TriggerExit Other", "Crate: TriggerEnter Zone", "second heard it"}));
}

TEST_F(PhysicsTest, DisablingAColliderInsideATriggerReportsExitAndEnablingItEnterAgain) {
    Collider* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
    zone->gameObject()->AddComponent<ReportLog>();
    RigidBody* rb = Box("Crate", {0, 0, 0}, 1, {0.5f, 0.5f, 0.5f});
    rb->SetUseGravity(false);
    Step(3);
    ReportLog::Lines().clear();
    rb->GetComponent<Collider>()->SetEnabled(false);  // between frames: reported at the next step
    Step();
    EXPECT_EQ(ReportLog::Lines(), (Lines{"Zone: TriggerExit Crate"}));
    rb->GetComponent<Collider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(ReportLog::Lines().back(), "Zone: TriggerEnter Crate");
    // Switching the trigger itself off reports the exit as well.
    ReportLog::Lines().clear();
    zone->gameObject()->AddComponent<ReportLog>();  // a second listener, to see the order on one object
    zone->SetEnabled(false);
    Step();
    // One pair has ended, but two listeners on the zone's object each write the exit.
    EXPECT_EQ(Count("Zone: TriggerExit Crate"), 2);
}

TEST_F(PhysicsTest, AListenerAddedOrRemovedWhileTouchingHearsFromThenOn) {
    Trigger("Zone", {0, 0, 0}, {4, 4, 4});
    RigidBody* crate = Box("Crate", {0, 0, 0}, 1, {0.5f, 0.5f, 0.5f});
    crate->SetUseGravity(false);
    Step(3);  // touching with nobody listening
    EXPECT_TRUE(ReportLog::Lines().empty());
    auto* log = crate->gameObject()->AddComponent<ReportLog>();
    Step(2);
    // The contact is three steps old, yet the new listener's first report is an enter, with stays
    // following from the next step. It never starts with a stay.
    EXPECT_EQ(ReportLog::Lines(), (Lines{"Crate: TriggerEnter Zone", "Crate: TriggerStay Zone"}));
    // A copy carries its listener with it.
    GameObject* copy = Instantiate(crate->gameObject(), Vector3(1.2f, 0, 0), math::Identity());
    // Lines carry the object's name, so a name of its own tells the copy's reports from the
    // original's.
    copy->SetName("Copy");
    // Only the listener goes. The crate and its collider stay in the zone, touching it unheard.
    Destroy(log);
    Step(2);
    ReportLog::Lines().clear();
    Step();
    // The copy is 1.2 m away from a crate half a metre wide, so the two do not collide and the
    // copy's stay is the only line.
    EXPECT_EQ(ReportLog::Lines(), (Lines{"Copy: TriggerStay Zone"}));
}

// Neither object has a RigidBody. Both have listeners, so an empty log means that nothing was
// sent, not that nobody was there to hear it.
TEST_F(PhysicsTest, StaticCollidersDoNotReportToEachOther) {
    Trigger("ZoneA", {0, 0, 0})->gameObject()->AddComponent<ReportLog>();
    GameObject* wall = Make("Wall");
    wall->AddComponent<BoxCollider>();
    wall->AddComponent<ReportLog>();
    Step(3);
    EXPECT_TRUE(ReportLog::Lines().empty());
}

TEST_F(PhysicsTest, InjectedReportsReachBothSidesLikeRealOnes) {
    Collider* a = Trigger("A", {0, 0, 0});
    // The triggers are 50 m apart and no step is run, so the injected calls are the only source of
    // reports.
    Collider* b = Trigger("B", {50, 0, 0});
    a->gameObject()->AddComponent<ReportLog>();
    auto* blog = b->gameObject()->AddComponent<ReportLog>();
    Physics::InjectTriggerEnter(a, b);
    // Point, normal and relative velocity are given as the first collider sees them. The second
    // gets the same point with the other two negated.
    Physics::InjectCollisionEnter(a, b, {1, 2, 3}, {0, 0, 1}, {0, 0, 5});
    EXPECT_EQ(ReportLog::Lines(), (Lines{"A: TriggerEnter B", "B: TriggerEnter A", "A: CollisionEnter B", "B: CollisionEnter A"}));
    ASSERT_EQ(blog->collisions.size(), 1u);
    EXPECT_EQ(blog->collisions[0].GetContact(0).normal, Vector3(0, 0, -1));  // b's side sees the opposite normal
    EXPECT_EQ(blog->collisions[0].relativeVelocity, Vector3(0, 0, -5));
    EXPECT_EQ(blog->collisions[0].GetContact(0).point, Vector3(1, 2, 3));
}

TEST_F(PhysicsTest, AnExceptionInAReportIsLoggedAndTheOtherSideStillHearsIt) {
    Collider* zone = Trigger("Zone", {0, 0, 0});
    auto* zlog = zone->gameObject()->AddComponent<ReportLog>();
    // The zone hears first, so its exception comes before the crate's turn and would cost the
    // crate its report if it ended the delivery.
    zlog->react = [](ReportLog*, const std::string&) { throw std::runtime_error("boom"); };
    RigidBody* rb = Box("Crate", {0, 0, 0}, 1, {0.5f, 0.5f, 0.5f});
    rb->SetUseGravity(false);
    rb->gameObject()->AddComponent<ReportLog>();
    Step();
    EXPECT_EQ(Count("Crate: TriggerEnter Zone"), 1);
    // This log is the fixture's, not a ReportLog: the text of the exception has to turn up there.
    EXPECT_TRUE(log.ContainsSubstring("boom"));
}

}  // namespace
}  // namespace physics_test

namespace physics_test {

// The first side of a collision switching its collider off (a door bursting
// open) ends the pair at once; the other side still gets its report, with
// the contacts the step found. Both sides react so, whichever hears first.
TEST_F(PhysicsTest, ASideThatSwitchesItsColliderOffStillLeavesTheOtherItsReport) {
    Ground();
    // With a half height of 0.5 the box starts 5 cm deep in the ground, so the very first step
    // finds the contact.
    RigidBody* box = Box("Box", {0, 0.45f, 0});
    std::vector<ReportLog*> logs;
    for (GameObject* g : {box->gameObject(), GameObject::Find("Ground")}) {
        Collider* c = g->GetComponent<BoxCollider>();
        auto* log = g->AddComponent<ReportLog>();
        // The collider pointer is captured by value, so each side switches off its own. Whichever
        // hears first ends the pair before the other has been told.
        log->react = [c](ReportLog*, const std::string& hook) {
            if (hook == "CollisionEnter") c->SetEnabled(false);
        };
        logs.push_back(log);
    }
    Step(3);
    for (ReportLog* log : logs) {
        ASSERT_FALSE(log->collisions.empty()) << log->gameObject()->name() << " heard of the contact";
        // Contacts must be present on both sides, also for the one that hears after the pair has
        // ended.
        EXPECT_GT(log->collisions.front().contactCount(), 0) << log->gameObject()->name();
    }
}

}  // namespace physics_test
