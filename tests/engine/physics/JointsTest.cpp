// Joints: limits hold, fixed joints carry, drives pull, overloads break.
#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

class BreakListener : public Behaviour, public JointBreakListener {
public:
    float heard = -1;
    void OnJointBreak(float force) override { heard = force; }
};

TEST_F(PhysicsTest, AHingeSwingsOnlyWithinItsLimits) {
    RigidBody* door = Box("Door", {1, 5, 0}, 1, {2, 0.2f, 0.2f});
    auto* hinge = door->gameObject()->AddComponent<HingeJoint>();
    hinge->anchor = {-1, 0, 0};  // the left end, held to the world
    hinge->axis = {0, 0, 1};
    hinge->useLimits = true;
    hinge->limits = {-30, 30};
    hinge->SetDirty();
    float lowest = 0;
    for (int i = 0; i < 150; ++i) {
        Step();
        lowest = std::min(lowest, hinge->angle());
        EXPECT_NEAR(door->transform()->TransformPoint({-1, 0, 0}).x, 0.f, 0.02f);  // the anchor stays put
    }
    EXPECT_LT(lowest, -25.f);  // gravity swings the free end down...
    EXPECT_GT(lowest, -32.f);  // ...to the limit and no further
    float endY = door->transform()->TransformPoint({1, 0, 0}).y;
    EXPECT_NEAR(endY, 5.f - 2.f * std::sin(30.f * math::Deg2Rad), 0.08f);
}

TEST_F(PhysicsTest, AConfigurableJointLocksAndLimitsPerAxis) {
    RigidBody* anchorBody = Box("Post", {0, 5, 0});
    anchorBody->SetKinematic(true);
    RigidBody* bob = Box("Bob", {0, 3, 0}, 1, {0.3f, 0.3f, 0.3f});
    auto* j = bob->gameObject()->AddComponent<ConfigurableJoint>();
    j->connectedBody = anchorBody;
    j->anchor = {0, 2, 0};  // at the post's centre
    j->xMotion = j->zMotion = ConfigurableJointMotion::Locked;
    j->yMotion = ConfigurableJointMotion::Limited;
    j->linearLimit = 0.5f;
    j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
    j->SetDirty();
    bob->SetVelocity({3, 0, 2});
    StepSeconds(2);
    Vector3 p = bob->transform()->position();
    EXPECT_LT(std::fabs(p.x), 0.05f) << "x is locked";
    EXPECT_LT(std::fabs(p.z), 0.05f) << "z is locked";
    EXPECT_NEAR(p.y, 2.5f, 0.05f) << "hangs at the end of its 0.5 m play";
}

TEST_F(PhysicsTest, AFixedJointCarriesTheConnectedBodyAlong) {
    RigidBody* carrier = Box("Carrier", {0, 5, 0});
    carrier->SetUseGravity(false);
    RigidBody* load = Box("Load", {0, 4, 0}, 0.2f, {0.5f, 0.5f, 0.5f});
    load->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(carrier);
    Step();
    carrier->SetVelocity({2, 0, 0});
    StepSeconds(1);
    // The pair swings as one piece: the load stays at the carrier's point 1 m below its centre.
    Vector3 held = carrier->transform()->TransformPoint({0, -1, 0});
    EXPECT_NEAR(math::Distance(load->transform()->position(), held), 0.f, 0.02f);
    EXPECT_GT(carrier->transform()->position().x, 1.5f);
}

TEST_F(PhysicsTest, ADriveSpringPullsTheBodyToItsTarget) {
    RigidBody* bob = Box("Bob", {0, 5, 0});
    bob->SetUseGravity(false);
    auto* j = bob->gameObject()->AddComponent<ConfigurableJoint>();  // to the world at its start
    j->xDrive = {200, 20, kInfinity};
    j->targetPosition = {1, 0, 0};
    j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
    j->SetDirty();
    StepSeconds(3);
    EXPECT_NEAR(std::fabs(bob->transform()->position().x), 1.f, 0.05f);
}

TEST_F(PhysicsTest, AnOverloadedJointBreaksOnceNotifiesAndIsDestroyed) {
    RigidBody* bob = Box("Bob", {0, 5, 0}, 10);
    auto* j = bob->gameObject()->AddComponent<FixedJoint>();  // holds 98 N of weight
    j->breakForce = 500;
    auto* listener = bob->gameObject()->AddComponent<BreakListener>();
    int events = 0;
    j->broken.Add([&](float) { ++events; });
    StepSeconds(0.5f);
    EXPECT_EQ(events, 0);
    EXPECT_NEAR(bob->transform()->position().y, 5.f, 0.01f);
    bob->AddForce({0, -2000, 0});
    Step(2);
    EXPECT_EQ(events, 1);
    EXPECT_GT(listener->heard, 500.f);
    EXPECT_EQ(bob->GetComponent<Joint>(), nullptr);
    StepSeconds(0.5f);
    EXPECT_LT(bob->transform()->position().y, 4.f);  // free to fall
}

TEST_F(PhysicsTest, ReassigningTheConnectedBodyRebuildsTheJointAndNoneHoldsToTheWorld) {
    RigidBody* a = Box("A", {0, 5, 0});
    a->SetKinematic(true);
    RigidBody* hand = Box("Hand", {0, 4, 0}, 0.5f, {0.3f, 0.3f, 0.3f});
    auto* j = hand->gameObject()->AddComponent<FixedJoint>();
    j->connectedBody = a;
    Step();
    for (int i = 0; i < 50; ++i) {
        a->MovePosition(a->transform()->position() + Vector3(0.02f, 0, 0));
        Step();
    }
    EXPECT_NEAR(hand->transform()->position().x, 1.f, 0.05f);
    j->connectedBody = nullptr;  // now held where it is
    for (int i = 0; i < 50; ++i) {
        a->MovePosition(a->transform()->position() + Vector3(0.02f, 0, 0));
        Step();
    }
    EXPECT_NEAR(hand->transform()->position().x, 1.f, 0.05f);
    EXPECT_NEAR(hand->transform()->position().y, 4.f, 0.05f);
}

// A dude's hand, running along with its body, is placed on the car by its
// animation and gripped in the same frame: the grip holds where the hand was
// put, not where physics last saw it.
TEST_F(PhysicsTest, AJointHoldsThePoseItWasCreatedInThoughPhysicsHasNotSeenItYet) {
    struct Case {
        const char* name;
        bool toBody;
    };
    for (Case k : {Case{"to a body", true}, Case{"to the world", false}}) {
        SCOPED_TRACE(k.name);
        RigidBody* car = Box("Car", {0, 1, 0}, 1, {2, 1, 4});
        car->SetKinematic(true);
        car->transform()->SetRotation(math::Euler(0, 30, 0));
        RigidBody* hand = Box("Hand", {3, 1, -4}, 0.2f, {0.2f, 0.2f, 0.2f});
        hand->SetUseGravity(false);
        Step();  // physics knows the hand where it ran
        Vector3 grip = car->transform()->TransformPoint({0.4f, 0.2f, -2.1f});
        Quaternion gripRot = car->transform()->rotation() * math::Euler(0, 0, 90);
        hand->transform()->SetPositionAndRotation(grip, gripRot);
        auto* joint = hand->gameObject()->AddComponent<FixedJoint>();
        if (k.toBody) joint->SetConnectedBody(car);
        StepSeconds(1);
        EXPECT_LT(math::Distance(hand->transform()->position(), grip), 0.01f);
        EXPECT_LT(math::Angle(hand->transform()->rotation(), gripRot), 0.5f);
        DestroyImmediate(car->gameObject());
        DestroyImmediate(hand->gameObject());
    }
}

// The rest pose given outright: a grip point and hand rotation on the car,
// wherever the hand happens to be. A locked joint holds it; springs pull to it.
TEST_F(PhysicsTest, AJointGivenARestPoseHoldsOrSpringsToItWhereverTheBodyStarts) {
    for (bool springs : {false, true}) {
        SCOPED_TRACE(springs ? "springs" : "locked");
        RigidBody* car = Box("Car", {0, 1, 0}, 1, {2, 1, 4});
        car->SetKinematic(true);
        car->transform()->SetRotation(math::Euler(0, 30, 0));
        RigidBody* hand = Box("Hand", {1, 1.5f, -3}, 0.2f, {0.2f, 0.2f, 0.2f});
        hand->SetUseGravity(false);
        hand->transform()->SetRotation(math::Euler(0, -20, 0));
        auto* joint = hand->gameObject()->AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(car);
        const Vector3 grip(0.4f, 0.2f, -2.1f);
        const Quaternion gripRot = math::Euler(0, 0, 90);
        joint->SetRestPose(grip, gripRot);
        if (springs) {
            joint->xDrive = joint->yDrive = joint->zDrive = {100, 10, kInfinity};
            joint->angularXDrive = joint->angularYZDrive = {2, 0.2f, kInfinity};
        } else {
            joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
            joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Locked;
        }
        joint->SetDirty();
        StepSeconds(3);
        Transform* t = car->transform();
        EXPECT_LT(math::Distance(hand->transform()->position(), t->TransformPoint(grip)), 0.01f);
        EXPECT_LT(math::Angle(hand->transform()->rotation(), t->rotation() * gripRot), 1.f);
        DestroyImmediate(car->gameObject());
        DestroyImmediate(hand->gameObject());
    }
}

// A body held rigidly to a kinematic body that game code moves at constant
// speed sits at its anchor on the kinematic body's pose of this step, not
// of the step before.
TEST_F(PhysicsTest, ABodyJointedToAMovingKinematicBodyKeepsUpWithItEveryStep) {
    enum class Move { MovePosition, SetPosition, MoveRotation, SetRotation };
    for (Move how : {Move::MovePosition, Move::SetPosition, Move::MoveRotation, Move::SetRotation}) {
        SCOPED_TRACE(static_cast<int>(how));
        RigidBody* car = Box("Car", {0, 1, 0}, 1, {2, 1, 4});
        car->SetKinematic(true);
        RigidBody* hand = Box("Hand", {0, 1, -2.5f}, 0.2f, {0.2f, 0.2f, 0.2f});
        hand->SetUseGravity(false);
        hand->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(car);
        Step();
        const Vector3 speed(0, 0, 6);   // m/s
        const float turn = 90;          // degrees per second
        const float dt = Time::fixedDeltaTime;
        float worst = 0, worstAngle = 0;
        for (int i = 0; i < 60; ++i) {
            Transform* t = car->transform();
            switch (how) {
                case Move::MovePosition: car->MovePosition(t->position() + speed * dt); break;
                case Move::SetPosition: t->SetPosition(t->position() + speed * dt); break;
                case Move::MoveRotation: car->MoveRotation(math::Euler(0, turn * dt, 0) * t->rotation()); break;
                case Move::SetRotation: t->SetRotation(math::Euler(0, turn * dt, 0) * t->rotation()); break;
            }
            Step();
            worst = std::max(worst, math::Distance(hand->transform()->position(), t->TransformPoint({0, 0, -2.5f})));
            worstAngle = std::max(worstAngle, math::Angle(hand->transform()->rotation(), t->rotation()));
        }
        // One step's travel is 0.12 m (turning: 1.8 degrees, 0.08 m at the hand).
        EXPECT_LT(worst, 0.01f);
        EXPECT_LT(worstAngle, 0.3f);
        DestroyImmediate(car->gameObject());
        DestroyImmediate(hand->gameObject());
    }
}

// A car holds a dude's hand whose body is not simulated (the ragdoll twin is
// switched off while the dude grips by animation): the joint holds nothing,
// neither the hand nor a point of the world, so the car drives on. Once the
// hand is simulated again the joint holds it where it is then.
TEST_F(PhysicsTest, AJointWhoseConnectedBodyIsNotSimulatedHoldsNothingUntilItIsBack) {
    enum class Off { InactiveObject, DisabledBody, Destroyed };
    for (Off how : {Off::InactiveObject, Off::DisabledBody, Off::Destroyed}) {
        SCOPED_TRACE(static_cast<int>(how));
        RigidBody* car = Box("Car", {0, 1, 0}, 1000, {2, 1, 4});
        car->SetUseGravity(false);
        RigidBody* hand = Box("Hand", {0, 1, -2.5f}, 10, {0.2f, 0.2f, 0.2f});
        hand->SetUseGravity(false);
        car->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(hand);
        Step();
        switch (how) {
            case Off::InactiveObject: hand->gameObject()->SetActive(false); break;
            case Off::DisabledBody: hand->SetEnabled(false); break;
            case Off::Destroyed: DestroyImmediate(hand->gameObject()); break;
        }
        car->SetVelocity({0, 0, 5});
        StepSeconds(1);
        EXPECT_GT(car->transform()->position().z, 4.5f) << "the car is free";
        EXPECT_NEAR(car->transform()->position().y, 1.f, 0.01f);
        if (how != Off::Destroyed) {
            if (how == Off::InactiveObject) hand->gameObject()->SetActive(true);
            else hand->SetEnabled(true);
            Step();
            Vector3 grip = car->transform()->InverseTransformPoint(hand->transform()->position());
            Vector3 handFrom = hand->transform()->position();
            StepSeconds(1);
            Vector3 gripNow = car->transform()->InverseTransformPoint(hand->transform()->position());
            EXPECT_LT(math::Distance(grip, gripNow), 0.02f) << "the hand is held to the car";
            EXPECT_GT(hand->transform()->position().z - handFrom.z, 4.f) << "and carried along";
            DestroyImmediate(hand->gameObject());
        }
        DestroyImmediate(car->gameObject());
    }
}

}  // namespace
}  // namespace physics_test
