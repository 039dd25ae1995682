/*
 * Checks a state machine built from state components: how InitFSM collects the states and their
 * transitions, which state works in a frame, and which requested changes are taken. Probe states
 * write their updates and transition actions to one shared journal, and the tests compare its
 * contents in order. A machine has to be built by InitFSM before a start state can be set or a
 * change requested; after that it is driven by stepping frames or by direct requests. Duplicate
 * states and unknown start states show up as logged errors.
 */
#include <gmock/gmock.h>

#include "game/core/FsmBehaviour.h"
#include "game/core/FsmBehaviourState.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using Quorvi::Trundle::Core::GameManager::FsmBehaviour;
using Quorvi::Trundle::Core::GameManager::FsmBehaviourState;
using ::testing::ElementsAre;

namespace CoreTest {
enum class RaceState { Menu, Race, Won, Lost };
}  // namespace CoreTest
using CoreTest::RaceState;

// Scene fields such as stateType are read by these names, and the journal, the log messages and
// the state dump print them, so a rename must be made in the scene text and the expected strings
// too.
ENGINE_ENUM_NAMES(RaceState, {{RaceState::Menu, "Menu"},
                              {RaceState::Race, "Race"},
                              {RaceState::Won, "Won"},
                              {RaceState::Lost, "Lost"}});

namespace {

// Holds entries like "Menu.Update" for work and "Menu->Race" for a transition action. It is
// global, so it survives from one test to the next until cleared.
std::vector<std::string> journal;

// A state that lists the transitions it is given and, while current, asks
// for `next` once `go` is set.
struct ProbeState : FsmBehaviourState<RaceState> {
    std::vector<RaceState> targets;  // designer data: transitions out, in order
    // Stays set until a test changes it, so the request is repeated on each update while this
    // state is current.
    bool go = false;
    RaceState next = RaceState::Menu;
    int initCalls = 0;

    void SetStateType(RaceState s) { stateType = s; }
    // The entry is written before the request, which is why "Menu.Update" comes ahead of
    // "Menu->Race" in the journal.
    void UpdateState() override {
        journal.push_back(name() + ".Update");
        if (go) fsm()->RequestChangeState(next);
    }
    static void Reflect(Fields& f) {
        // The base fields go in as well, so that a scene can set stateType next to targets.
        FsmBehaviourState::Reflect(f);
        f.Add("targets", &ProbeState::targets);
    }

protected:
    void OnInit() override {
        ++initCalls;
        for (RaceState t : targets) {
            // The action captures this text by value, so running it later needs nothing from the
            // state object.
            std::string what = name() + "->" + EnumName(t);
            transitions()->emplace_back(t, [what] { journal.push_back(what); });
        }
    }
};

// The owner, as a level's state machine: builds the machine on its first frame.
struct Machine : FsmBehaviour<RaceState> {
    std::vector<Ref<ProbeState>> states;  // designer data
    RaceState start = RaceState::Menu;
    void Start() override {
        // Must come first: Fsm() is null until the machine is built.
        InitFSM(states);
        Fsm()->SetStartState(start);
    }
    static void Reflect(Fields& f) {
        FsmBehaviour::Reflect(f);
        f.Add("states", &Machine::states);
    }
};

class FsmBehaviourTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
        TypeRegistry::Register<ProbeState>("CoreTest.ProbeState");
        TypeRegistry::Register<Machine>("CoreTest.Machine");
    }
    // The type and targets must be in place before InitFSM, because OnInit turns the targets into
    // transitions during the build.
    ProbeState* AddState(GameObject* go, RaceState type, std::vector<RaceState> targets) {
        auto* s = go->AddComponent<ProbeState>();
        s->SetStateType(type);
        s->targets = std::move(targets);
        return s;
    }
};

}  // namespace

TEST_F(FsmBehaviourTest, ALevelMachineFromSceneDataRunsTheCurrentStateAndTakesRegisteredTransitions) {
    // The refs 11 and 12 name state components, not objects, and those components stand further
    // down among the children.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "GameManager", "components": [{"type": "CoreTest.Machine", "fields": {"states": [{"ref": 11}, {"ref": 12}]}}],
         "children": [
            {"id": 2, "name": "Menu", "components": [{"type": "CoreTest.ProbeState", "id": 11,
                "fields": {"stateType": "Menu", "targets": ["Race"]}}]},
            {"id": 3, "name": "Race", "components": [{"type": "CoreTest.ProbeState", "id": 12,
                "fields": {"stateType": "Race", "targets": ["Won", "Lost"]}}]}]}
    ]})"));
    auto* machine = GameObject::Find("GameManager")->GetComponent<Machine>();
    auto* menu = GameObject::Find("GameManager/Menu")->GetComponent<ProbeState>();
    auto* race = GameObject::Find("GameManager/Race")->GetComponent<ProbeState>();
    EXPECT_EQ(machine->Fsm(), nullptr);

    Step(2);
    ASSERT_NE(machine->Fsm(), nullptr);
    EXPECT_EQ(menu->fsm(), machine->Fsm());
    EXPECT_EQ(race->StateType(), RaceState::Race);
    ASSERT_NE(race->transitions(), nullptr);
    ASSERT_EQ(race->transitions()->size(), 2u);
    EXPECT_EQ((*race->transitions())[0].toState(), RaceState::Won);
    EXPECT_THAT(journal, ElementsAre("Menu.Update", "Menu.Update")) << "only the current state works";

    journal.clear();
    menu->go = true;
    menu->next = RaceState::Race;
    Step(2);
    // The change is taken during Menu's update in the first of the two frames; Race does its first
    // work in the next one.
    EXPECT_THAT(journal, ElementsAre("Menu.Update", "Menu->Race", "Race.Update"));
    EXPECT_EQ(machine->Fsm()->CurrentState(), RaceState::Race);
    // The change falls in the third frame since loading, and 3 frames of 0.02 s give 0.06.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Transition from Menu to Race (time:0.06)"));

    race->go = true;
    race->next = RaceState::Menu;  // not registered: transitions are directed
    Step(1);
    // A request for an unregistered pair is ignored quietly: the error count below is still zero.
    EXPECT_EQ(machine->Fsm()->CurrentState(), RaceState::Race);
    race->next = RaceState::Lost;
    Step(1);
    EXPECT_EQ(machine->Fsm()->CurrentState(), RaceState::Lost);
    EXPECT_EQ(journal.back(), "Race->Lost");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(menu->initCalls, 1);
    engine::Json state;
    machine->ExposeState(state);
    EXPECT_EQ(state["currentState"], "Lost") << "state dumps name the current state";
}

TEST_F(FsmBehaviourTest, TwoStatesOfTheSameTypeTheFirstWorksTheSecondsTransitionsStillJoin) {
    auto* owner = MakeWith<FsmBehaviour<RaceState>>("Owner");
    auto* first = AddState(Make("First"), RaceState::Menu, {RaceState::Race});
    auto* second = AddState(Make("Second"), RaceState::Menu, {RaceState::Race, RaceState::Won});
    owner->InitFSM({first, second});
    // The second state loses its place as Menu, yet its list is still read: Menu to Race is a
    // duplicate, while Menu to Won is added.
    EXPECT_THAT(log.Lines(LogLevel::Error),
                ElementsAre("Menu already exist", "Transition from Menu to Race already exists"));

    Step(1);
    EXPECT_THAT(journal, ElementsAre("First.Update"));
    // Outside a frame a request takes effect within the call, so the action is journaled without
    // another Step.
    owner->Fsm()->RequestChangeState(RaceState::Race);
    owner->Fsm()->RequestChangeState(RaceState::Menu);  // nothing registered from Race
    EXPECT_THAT(journal, ElementsAre("First.Update", "First->Race")) << "the first pair's action stays";
    EXPECT_EQ(owner->Fsm()->CurrentState(), RaceState::Race);

    owner->InitFSM({first, second});  // a rebuild gives every state a fresh list
    // Two, not four: the targets are added again by OnInit, so entries kept from the first build
    // would double the list.
    ASSERT_EQ(second->transitions()->size(), 2u);
    // The rebuilt machine is back in Menu although the old one had reached Race, so this pair can
    // be taken.
    owner->Fsm()->RequestChangeState(RaceState::Won);
    EXPECT_EQ(owner->Fsm()->CurrentState(), RaceState::Won) << "the second's own pair is registered";
    EXPECT_EQ(journal.back(), "Second->Won");
}

TEST_F(FsmBehaviourTest, AbsentAndDestroyedStatesAreSkipped) {
    auto* owner = MakeWith<FsmBehaviour<RaceState>>("Owner");
    Step(1);  // no machine yet: the per-frame step does nothing

    auto* gone = AddState(Make("Gone"), RaceState::Won, {});
    // Taken while the state is alive, so the list below holds both kinds of absence: a null entry
    // and a reference to a destroyed component.
    Ref<ProbeState> goneRef = gone;
    DestroyImmediate(gone->gameObject());
    auto* menu = AddState(Make("Menu"), RaceState::Menu, {RaceState::Race});
    auto* race = AddState(Make("Race"), RaceState::Race, {});
    owner->InitFSM({nullptr, goneRef, menu, race});
    // Only the destroyed state had this type. After the error the machine remains in Menu, as the
    // next journal check shows.
    owner->Fsm()->SetStartState(RaceState::Won);
    EXPECT_THAT(log.Lines(LogLevel::Error), ElementsAre("FSM doesn't contain Won "))
        << "the destroyed state was skipped";

    // A state destroyed after the build: its work and its transition actions
    // are skipped, its transitions are still taken.
    Destroy(menu->gameObject());
    Step(1);
    EXPECT_THAT(journal, ElementsAre("Menu.Update")) << "alive until the end of the frame";
    journal.clear();
    Step(1);
    EXPECT_TRUE(journal.empty());
    owner->Fsm()->RequestChangeState(RaceState::Race);
    EXPECT_EQ(owner->Fsm()->CurrentState(), RaceState::Race);
    EXPECT_TRUE(journal.empty());
    Step(1);
    EXPECT_THAT(journal, ElementsAre("Race.Update"));
}

TEST_F(FsmBehaviourTest, AStateMayRebuildTheMachineFromItsOwnWork) {
    auto* owner = MakeWith<FsmBehaviour<RaceState>>("Owner");
    struct Rebuilder : FsmBehaviourState<RaceState> {
        FsmBehaviour<RaceState>* owner = nullptr;
        int updates = 0;
        void OnInit() override {}
        void UpdateState() override {
            // Runs inside a call made by the old machine, which therefore has to last until this
            // update returns. The counter limits the rebuild to the first update; otherwise each
            // frame would build another machine.
            if (++updates == 1) owner->InitFSM({this});
        }
    };
    auto* s = Make("State")->AddComponent<Rebuilder>();
    s->owner = owner;
    owner->InitFSM({s});
    // Kept only to compare addresses; it must not be dereferenced once the rebuild has replaced
    // the machine.
    auto* firstMachine = owner->Fsm();
    Step(2);
    EXPECT_NE(owner->Fsm(), firstMachine);
    EXPECT_EQ(s->fsm(), owner->Fsm());
    // One update per frame: the first rebuilds, the second comes from the new machine. A count of
    // 3 would mean the state ran twice in one frame.
    EXPECT_EQ(s->updates, 2) << "the old machine finished its call, the new one runs the state";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
