// A car's crowd on the shipped dude figure: switching the car on sets its
// side dudes running, and every frame the car's top speed paces the run of
// its pushers and side dudes.
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Characters.h"
#include "game/crowd/Views.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;
using Quorvi::GameplayFramework::Core::CarCharacterView;

constexpr float kRunClipSeconds = 0.6f;  // anim/DudeRun.json

class CrowdRunTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MakeWith<NavMeshSurface>("Road")->size = {10, 0.2f, 10};  // the dudes' agents stand on it
    }
    Animator* Dude(const char* name) {
        GameObject* prefab = Assets::LoadPrefab("prefabs/Dude.json");
        EXPECT_NE(prefab, nullptr);
        GameObject* dude = Instantiate(prefab);
        dude->SetName(name);
        return dude->GetComponent<Animator>();
    }
};

TEST_F(CrowdRunTest, TheCarSetsItsSideDudesRunningAndItsTopSpeedPacesEveryDude) {
    GameObject* car = Make("Car");
    auto* m = car->AddComponent<CarModifiers>();
    m->speedPerDude = 0;  // top speed = minSpeed at once
    m->acceleration = 0;
    m->minSpeed = 30;
    auto* character = car->AddComponent<Quorvi::Trundle::CarCharacter>();
    character->modifiers = m;
    auto* view = car->AddComponent<CarCharacterView>();
    view->modifiers = m;

    Animator* side = Dude("SideDude");
    auto* sideView = side->gameObject()->AddComponent<AnimatorView>();
    sideView->animator = side;
    sideView->trigger = "Run";
    m->sideDudes = {sideView};
    view->animationViews = {sideView};

    Animator* pusher = Dude("Pusher");
    auto* holder = pusher->gameObject()->AddComponent<JointHolder>();
    holder->animator = pusher;
    m->AddDude(holder);
    pusher->SetTrigger("Run");  // joining the car sets it

    Step();
    EXPECT_EQ(side->CurrentStateName(), "Idle") << "a car not yet switched on";
    view->Toggle(true);
    Step(15);  // past the 0.15 s cross-fade
    for (Animator* a : {side, pusher}) {
        EXPECT_EQ(a->CurrentStateName(), "Run") << a->gameObject()->name();
        EXPECT_FALSE(a->IsInTransition());
    }

    struct Case {
        float topSpeed;  // km/h
        float runSpeed;  // top speed / 30
    } cases[] = {{15, 0.5f}, {60, 2}, {30, 1}};
    for (auto c : cases) {
        m->minSpeed = c.topSpeed;
        Step(2);  // the car's next tick takes the new speed, the one after hands it on
        for (Animator* a : {side, pusher}) {
            EXPECT_FLOAT_EQ(a->GetFloat("RunSpeed"), c.runSpeed) << c.topSpeed << " km/h";
            float before = a->NormalizedTime();
            Step(15);  // 0.3 s
            EXPECT_NEAR(a->NormalizedTime() - before, c.runSpeed * 0.3f / kRunClipSeconds, 1e-3f)
                << c.topSpeed << " km/h, " << a->gameObject()->name();
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0)
        << (log.Entries().empty() ? "" : log.Entries().back().text);
}

}  // namespace
