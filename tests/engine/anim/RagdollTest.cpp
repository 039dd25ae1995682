// The dude's ragdoll twin: a limp fall that settles, the mapping weight, and
// hands held by joints while the figure rides a moving body.
#include "engine/anim/Ragdoll.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace anim_test {
namespace {

// Tests build the scene from these helpers and advance it with Step, so a body or bone position is
// read after the frames that produced it.
class RagdollTest : public AnimTest {
protected:
    GameObject* Ground() {
        GameObject* g = Make("Ground");
        // With a box 1 high centred at -0.5, the top face lies at y = 0, which lets the tests use
        // a body's y as its height above the ground.
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {20, 1, 20};
        return g;
    }
    GameObject* Dude(const Vector3& at) {
        GameObject* prefab = Assets::LoadPrefab("prefabs/Dude.json");
        // EXPECT is used because gtest's ASSERT macros return void, and this method returns a
        // pointer.
        EXPECT_NE(prefab, nullptr);
        return Instantiate(prefab, at, math::Identity());
    }
    static std::vector<RigidBody*> Bodies(Ragdoll* r) {
        return r->twin->GetComponentsInChildren<RigidBody>(true);
    }
};

TEST_F(RagdollTest, AnInactiveTwinCostsNoBodiesAndActivationPutsBodiesOnTheirBones) {
    Ground();
    GameObject* dude = Dude({1, 0, 2});
    auto* ragdoll = dude->GetComponent<Ragdoll>();
    Step(5);
    // The world-wide count stays 0 although the ragdoll itself reports 13 bodies, because an
    // inactive twin adds none. The ground has a collider but no RigidBody, so it does not count
    // either.
    EXPECT_EQ(Physics::BodyCount(), 0);
    EXPECT_FALSE(ragdoll->IsActive());
    EXPECT_EQ(ragdoll->BodyCount(), 13);

    ragdoll->Activate();
    Step();
    EXPECT_EQ(Physics::BodyCount(), 13);
    auto* figure = dude->GetComponent<Figure>();
    for (const char* bone : {"Hips", "Head", "LeftHand", "RightLowerLeg"})
        EXPECT_LT(math::Distance(ragdoll->Body(bone)->position(), figure->Bone(bone)->position()), 0.03f) << bone;

    ragdoll->Deactivate();
    Step();
    EXPECT_EQ(Physics::BodyCount(), 0);
}

TEST_F(RagdollTest, ALimpRagdollFallsAndComesToRestOnTheGroundWithoutExploding) {
    Ground();
    GameObject* dude = Dude({0, 1.5f, 0});
    auto* ragdoll = dude->GetComponent<Ragdoll>();
    dude->GetComponent<Animator>()->SetTrigger("Run");
    // At 0.02 s a step this is 0.34 s into the run. The animator is then switched off, so the twin
    // starts from a running pose that nothing drives any further.
    Step(17);  // mid-stride
    dude->GetComponent<Animator>()->SetEnabled(false);
    ragdoll->Activate({0, 0, 3});  // thrown forward
    ragdoll->Kill();
    EXPECT_EQ(ragdoll->state(), RagdollState::Dead);
    // The peak is sampled after each of 250 steps, since a short burst of speed would be gone by
    // the time the bodies settle. A 1.5 m drop gives about 5.4 m/s, and with the 3 m/s throw about
    // 6.2 m/s, so 12 leaves ample room.
    float fastest = 0;
    for (int i = 0; i < 250; ++i) {
        Step();
        for (RigidBody* b : Bodies(ragdoll)) fastest = std::max(fastest, math::Magnitude(b->velocity()));
    }
    EXPECT_LT(fastest, 12.f) << "no body is flung out";
    StepSeconds(2);
    auto* figure = dude->GetComponent<Figure>();
    for (RigidBody* b : Bodies(ragdoll)) {
        // A twin body's object carries the name of its bone, which is what makes the lookup in the
        // figure below possible.
        const std::string& n = b->gameObject()->name();
        EXPECT_LT(math::Magnitude(b->velocity()), 0.1f) << n << " has settled";
        EXPECT_GT(b->position().y, -0.05f) << n << " is not under the ground";
        EXPECT_LT(b->position().y, 0.6f) << n << " lies on it";
        EXPECT_LT(math::Distance(b->position(), {0, 0, 0}), 4.f) << n << " stayed near where it fell";
        EXPECT_LT(math::Distance(figure->Bone(n)->position(), b->position()), 0.01f) << n << ": the bone shows its body";
    }
}

TEST_F(RagdollTest, TheMappingWeightBlendsTheBonesFromTheAnimationToTheTwin) {
    Ground();
    for (float w : {0.f, 0.5f, 1.f}) {
        GameObject* dude = Dude({3 * w, 1, 0});
        auto* ragdoll = dude->GetComponent<Ragdoll>();
        auto* figure = dude->GetComponent<Figure>();
        Step();
        // Taken before activation, this is the animation end of the blend. It stands for the
        // animated pose 1.5 s later too, so the animation must keep the hips nearly still.
        Vector3 animated = figure->Bone("Hips")->position();
        ragdoll->SetMappingWeight(w);
        ragdoll->Activate();
        ragdoll->Kill();
        StepSeconds(1.5f);  // the twin drops a metre; the animation stays up
        Vector3 body = ragdoll->Body("Hips")->position();
        Vector3 shown = figure->Bone("Hips")->position();
        // Without a clear gap between the two ends, any weight would pass. With a gap of 1 m,
        // weight 0.5 has to show the hips 0.5 m from both.
        ASSERT_GT(math::Distance(animated, body), 0.5f);
        EXPECT_LT(math::Distance(shown, math::Lerp(animated, body, w)), 0.02f) << "weight " << w;
        // Destroy is deferred, so the step after it removes this dude before the next one is made.
        Destroy(dude);
        Step();
    }
}

TEST_F(RagdollTest, MappingWeightOneKeepsHandsAtTheirJointTargetsWhileTheBodyMoves) {
    Ground();
    // A heavy cart driven by its velocity, like a car, with two grip points;
    // the dude rides it, its hands held there.
    GameObject* cart = Make("Cart");
    cart->transform()->SetPosition({0, 0.6f, 0.65f});
    cart->AddComponent<BoxCollider>()->size = {1.2f, 0.8f, 0.6f};
    auto* cartBody = cart->AddComponent<RigidBody>();
    // The large mass keeps the pull of the hands from disturbing the cart, and the constraints
    // leave it horizontal travel and yaw.
    cartBody->SetMass(1000);
    cartBody->SetUseGravity(false);
    cartBody->SetConstraints(FreezePositionY | FreezeRotationX | FreezeRotationZ);
    GameObject* dude = Dude({0, 0.02f, 0});
    dude->transform()->SetParent(cart->transform(), true);
    auto* animator = dude->GetComponent<Animator>();
    auto* ragdoll = dude->GetComponent<Ragdoll>();
    GameObject* grips[2];
    for (int i = 0; i < 2; ++i) {
        grips[i] = Make(i == 0 ? "GripL" : "GripR", cart);
        grips[i]->transform()->SetPosition({i == 0 ? -0.2f : 0.2f, 0.8f, 0.32f});
        // The index doubles as the IK goal, so goal 0 has to be the left hand and goal 1 the
        // right, matching the order of grips and hands.
        animator->SetIKTarget(static_cast<IKGoal>(i), grips[i]->transform());
        animator->SetIKWeight(static_cast<IKGoal>(i), 1);
    }
    animator->SetTrigger("Run");
    // IK has to run before activation and before the joints are added, because the joints hold the
    // hands wherever they are at that moment.
    Step(2);  // IK brings the hands to the grips
    ragdoll->Activate();
    ragdoll->SetMappingWeight(1);
    const char* hands[2] = {"LeftHand", "RightHand"};
    for (int i = 0; i < 2; ++i) {
        auto* joint = ragdoll->Body(hands[i])->gameObject()->AddComponent<ConfigurableJoint>();
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
        joint->SetConnectedBody(cartBody);
    }
    auto* figure = dude->GetComponent<Figure>();
    for (int i = 0; i < 150; ++i) {  // three seconds at 2 m/s and more, swerving
        // Both velocities are set again before each step. Speed climbs from 2 to about 5 m/s, and
        // the yaw swings out to about 0.24 rad and back.
        cartBody->SetVelocity(cart->transform()->forward() * (2.f + i * 0.02f));
        cartBody->SetAngularVelocity({0, 0.3f * std::sin(i * 0.05f), 0});
        Step();
        // The first ten steps are left unchecked while the joints take up the sudden start.
        if (i < 10) continue;
        for (int h = 0; h < 2; ++h) {
            Vector3 grip = grips[h]->transform()->position();
            EXPECT_LT(math::Distance(ragdoll->Body(hands[h])->position(), grip), 0.03f) << hands[h] << " step " << i;
            EXPECT_LT(math::Distance(figure->Bone(hands[h])->position(), ragdoll->Body(hands[h])->position()), 0.001f);
        }
    }
    // A cart that never moved would pass the hand checks as well, so the distance travelled is
    // checked too.
    EXPECT_GT(cart->transform()->position().z, 6.f);
    // The rest of the twin came along with the figure rather than dragging from its hands.
    EXPECT_LT(math::Distance(ragdoll->Body("Hips")->position(), dude->transform()->TransformPoint({0, 0.6f, 0})), 0.15f);
}

}  // namespace
}  // namespace anim_test
