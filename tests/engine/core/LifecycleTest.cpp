/*
 * Checks when the engine calls a behaviour's hooks as objects are created, switched on and off,
 * and destroyed. Recorder components write lines such as "Parent.Awake" to a shared journal, and
 * Take hands over what was written since the last look. Activation calls its hooks at once, while
 * Start and the update hooks wait for Step. Destroy takes effect at the end of a frame, so most
 * tests act, step and then compare the journal.
 */
#include <gmock/gmock.h>

#include "tests/support/Harness.h"
#include "tests/support/Recorder.h"

using namespace engine;
using namespace testing_support;
using ::testing::ElementsAre;

namespace {

class Lifecycle : public EngineTest {
protected:
    void SetUp() override {
        // The journal is shared between tests, so it is emptied before each one.
        EngineTest::SetUp();
        Journal::Clear();
    }
    std::vector<std::string> Take() {
        // The lines are copied before the journal is cleared, so the returned list survives the
        // clearing.
        auto l = Journal::Lines();
        Journal::Clear();
        return l;
    }
};

// Only records Update, so the journal stays readable.
struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};

struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom in update"); }
};

}  // namespace

TEST_F(Lifecycle, ParentAndChildWakeInHierarchyOrderThenStartBeforeFirstUpdate) {
    auto* parent = Make("Parent");
    // While the parent is inactive neither recorder wakes, so both can be attached first and then
    // woken together by a single call.
    parent->SetActive(false);
    auto* child = Make("Child", parent);
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty()) << "nothing runs for inactive objects";

    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("Parent.Awake", "Parent.OnEnable", "Child.Awake", "Child.OnEnable"));

    // Both Starts come before either Update. There is no FixedUpdate in the frame where a
    // behaviour starts; it first appears in the next one, ahead of Update.
    Step(1);
    EXPECT_THAT(Take(), ElementsAre("Parent.Start", "Child.Start", "Parent.Update", "Child.Update", "Parent.LateUpdate",
                                    "Child.LateUpdate"));
    Step(1);
    EXPECT_THAT(Take(), ElementsAre("Parent.FixedUpdate", "Child.FixedUpdate", "Parent.Update", "Child.Update",
                                    "Parent.LateUpdate", "Child.LateUpdate"));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndReactivatingDoesNotAwakeAgain) {
    auto* parent = Make("P");
    auto* child = Make("C", parent);
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    Step(1);
    Take();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own switch is untouched; it is inactive only through its parent, which is why it
    // comes back along with it.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_THAT(Take(), ElementsAre("P.OnDisable", "C.OnDisable"));
    Step(1);
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("P.OnEnable", "C.OnEnable"));

    // A child switched off by itself stays off when its parent comes back.
    child->SetActive(false);
    parent->SetActive(false);
    // Discards the OnDisable lines of both steps, so the next check sees the reactivation alone.
    Take();
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("P.OnEnable"));
}

TEST_F(Lifecycle, DisabledBehaviourIsAwakeButWaitsForStartUntilEnabled) {
    auto* go = Make("A");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // Set before the object is first activated, so that Awake runs without OnEnable. Awake depends
    // on the object being active, while OnEnable and Start also need the behaviour enabled.
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("A.Awake"));
    Step(2);
    EXPECT_TRUE(Take().empty());

    r->SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable"));
    Step(1);
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));

    // Both hooks run inside these two calls, before the step, and Start does not come again.
    r->SetEnabled(false);
    r->SetEnabled(true);
    Step(1);
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnEnable", "A.FixedUpdate", "A.Update", "A.LateUpdate"))
        << "Start runs once only";
}

TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
    auto* victim = Make("Victim");
    auto* vr = victim->AddComponent<Recorder>();
    auto* killer = MakeWith<Recorder>("Killer");
    // A Ref turns false once its object is gone, whereas the raw pointers above would dangle after
    // the second step.
    Ref<GameObject> victimRef = victim;
    Ref<Recorder> recorderRef = vr;
    bool stillThereAfterDestroy = false;
    killer->onUpdate = [&](Recorder*) {
        // Holds the kill back to the second frame. The victim was created first and has already
        // had its Update by then, yet it still receives LateUpdate before OnDisable and OnDestroy.
        if (Time::frameCount != 2) return;
        Destroy(victimRef.Get());
        // Read inside the callback, because by the time Step returns the object no longer exists.
        stillThereAfterDestroy = static_cast<bool>(victimRef);
    };
    Step(1);
    Take();
    Step(1);
    EXPECT_TRUE(stillThereAfterDestroy) << "a destroyed object lives until the end of the frame";
    EXPECT_THAT(Take(), ElementsAre("Victim.FixedUpdate", "Killer.FixedUpdate", "Victim.Update", "Killer.Update",
                                    "Victim.LateUpdate", "Killer.LateUpdate", "Victim.OnDisable", "Victim.OnDestroy"));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
}

TEST_F(Lifecycle, DestroyedObjectTakesItsChildrenAndRefsStayFalseWhenSlotsAreReused) {
    auto* root = Make("Root");
    auto* child = Make("Child", root);
    Ref<GameObject> childRef = child;
    DestroyImmediate(root);
    EXPECT_FALSE(childRef);
    // A reference that knew just its slot would now find one of these new objects and turn true
    // again.
    for (int i = 0; i < 8; ++i) Make("Reuse" + std::to_string(i));  // reuses the freed slots
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(childRef == nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForScaledTime) {
    auto* go = Make("Later");
    Ref<GameObject> ref = go;
    Destroy(go, 0.1f);
    // Four steps fall short of the 0.1 s delay, and the fifth reaches it.
    Step(4);  // 0.08 s
    EXPECT_TRUE(ref);
    Step(1);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    auto* spawner = MakeWith<Counter>("Spawner");
    Counter* spawned = nullptr;
    auto* creator = MakeWith<Recorder>("Creator");
    creator->onUpdate = [&](Recorder*) {
        // The check makes this happen once. The new counter stays at 0 for that frame, while the
        // spawner, which existed before it, gets its update.
        if (!spawned) spawned = MakeWith<Counter>("Spawned");
    };
    Step(1);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->updates, 0) << "not updated in the walk that created it";
    EXPECT_EQ(spawner->updates, 1);
    Step(1);
    EXPECT_EQ(spawned->updates, 1);
}

TEST_F(Lifecycle, DisablingALaterBehaviourDuringTheWalkSkipsIt) {
    auto* first = MakeWith<Recorder>("First");
    auto* second = MakeWith<Counter>("Second");
    Step(1);
    // First was created earlier and is updated earlier, so it disables Second before the walk gets
    // there. Second keeps the single update from frame 1.
    first->onUpdate = [&](Recorder*) { second->SetEnabled(false); };
    Step(1);
    EXPECT_EQ(second->updates, 1);
}

TEST_F(Lifecycle, HookThatThrowsIsLoggedAndTheNextHookStillRuns) {
    MakeWith<Thrower>("Bad");
    auto* good = MakeWith<Counter>("Good");
    // Bad comes before Good, so each of the two updates of Good follows a throw. Each throw logs
    // one error, which carries the exception text and the object's name.
    Step(2);
    EXPECT_EQ(good->updates, 2);
    auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("boom in update"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Bad"), std::string::npos) << errors[0];
}

TEST_F(Lifecycle, AwakeThatDeactivatesItsObjectGetsNoEnable) {
    auto* go = Make("Shy");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // Awake runs from within SetActive(true) and switches the object off again. The behaviour was
    // never enabled, so neither OnEnable nor OnDisable follows.
    r->onAwake = [](Recorder* self) { self->gameObject()->SetActive(false); };
    go->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("Shy.Awake"));
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_FALSE(r->isActiveAndEnabled());
}

TEST_F(Lifecycle, ComponentDestroyedAloneLeavesItsObject) {
    auto* go = Make("Host");
    auto* r = go->AddComponent<Recorder>();
    Step(1);
    Take();
    // Destroying a component is deferred just as for an object: it gets a full frame of hooks
    // before OnDisable and OnDestroy, and the object itself stays.
    Destroy(r);
    Step(1);
    EXPECT_THAT(Take(), ElementsAre("Host.FixedUpdate", "Host.Update", "Host.LateUpdate", "Host.OnDisable", "Host.OnDestroy"));
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(Lifecycle, QuitCallsOnApplicationQuitOnceOnLiveBehaviours) {
    struct Quitter : Behaviour {
        int calls = 0;
        void OnApplicationQuit() override { ++calls; }
    };
    auto* q = MakeWith<Quitter>("Q");
    auto* off = MakeWith<Quitter>("Off");
    off->SetEnabled(false);
    int raised = 0;
    // The event outlives this test and the lambda refers to a local, so it is added under a key
    // and removed before the local goes away.
    Application::quitting.Add([&] { ++raised; }, &raised);
    world().Quit();
    // The second call must do nothing, which is why the counts below are 1 and not 2.
    world().Quit();
    Application::quitting.Remove(&raised);
    EXPECT_EQ(q->calls, 1);
    EXPECT_EQ(off->calls, 0);
    EXPECT_EQ(raised, 1);
}
