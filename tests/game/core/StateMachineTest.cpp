/*
 * Tests a state machine keyed by an enum, with one action for each state and one for each directed
 * pair of states. Execute() runs the current state's action, while RequestChangeState() looks up
 * the pair from the current state, runs its action, logs the change and only then switches. Misuse
 * and failing state actions are logged rather than thrown, so the tests read the captured log next
 * to a journal that the actions write to. The times in the log come from engine time, which the
 * tests advance with Step().
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "game/core/StateMachine.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using Quorvi::SDK::VizuDide::StateMachine::StateMachine;
using ::testing::ElementsAre;

namespace CoreTest {
// Menu has the value 0, which is where a new machine starts. Unnamed has the value 4 and no entry
// in the name table, so messages write it as "4".
enum class Phase { Menu, Race, Won, Lost, Unnamed };
}  // namespace CoreTest
using CoreTest::Phase;

// Unnamed is left out on purpose: it is written as its number.
ENGINE_ENUM_NAMES(Phase, {{Phase::Menu, "Menu"}, {Phase::Race, "Race"}, {Phase::Won, "Won"}, {Phase::Lost, "Lost"}});

namespace {

class StateMachineTest : public EngineTest {
protected:
    StateMachine<Phase> fsm;
    std::vector<std::string> journal;
    // Makes an action that appends its label to the journal. The label is captured by value
    // because the action is stored and runs after this call has returned.
    std::function<void()> Note(std::string what) {
        return [this, what] { journal.push_back(what); };
    }
    std::vector<std::string> Errors() { return log.Lines(LogLevel::Error); }
};

}  // namespace

TEST_F(StateMachineTest, StartsAtTheZeroStateAndSetStartStateJumpsSilently) {
    EXPECT_EQ(fsm.CurrentState(), Phase::Menu);
    // SetStartState() refuses a state the machine does not contain, so Race is added first.
    fsm.AddState(Phase::Race, Note("race"));
    fsm.AddTransition(Phase::Menu, Phase::Race, Note("menu->race"));
    fsm.SetStartState(Phase::Race);
    EXPECT_EQ(fsm.CurrentState(), Phase::Race);
    EXPECT_TRUE(journal.empty()) << "no transition action runs";
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(StateMachineTest, MisuseIsLoggedAndKeepsThePreviousContents) {
    fsm.AddState(Phase::Menu, Note("menu first"));
    fsm.AddState(Phase::Menu, Note("menu second"));
    fsm.AddState(Phase::Race, nullptr);
    fsm.AddTransition(Phase::Menu, Phase::Race, Note("first action"));
    fsm.AddTransition(Phase::Menu, Phase::Race, Note("second action"));
    // Only Menu to Race exists. Pairs are directed, so removing the reverse is an error and leaves
    // the existing one in place.
    fsm.RemoveTransition(Phase::Race, Phase::Menu);
    fsm.SetStartState(Phase::Won);
    fsm.SetStartState(Phase::Unnamed);
    EXPECT_THAT(Errors(), ElementsAre("Menu already exist", "Transition from Menu to Race already exists",
                                      "FSM doesn't contain transition from Race to Menu", "FSM doesn't contain Won ",
                                      "FSM doesn't contain 4 "));
    EXPECT_EQ(fsm.CurrentState(), Phase::Menu);

    // The log shows that the second registrations were refused; running both actions shows that
    // the first ones were kept and not overwritten.
    fsm.Execute();
    fsm.RequestChangeState(Phase::Race);
    EXPECT_THAT(journal, ElementsAre("menu first", "first action"));
    EXPECT_EQ(fsm.CurrentState(), Phase::Race);
}

TEST_F(StateMachineTest, ATransitionRunsItsActionInTheOldStateThenLogsThenChanges) {
    fsm.AddState(Phase::Menu, nullptr);
    fsm.AddState(Phase::Race, nullptr);
    // Lost plays no part in this transition, so it can remain only if the action never ran. The
    // flag below starts at the failing value for the same reason.
    Phase seen = Phase::Lost;
    bool loggedBeforeAction = true;
    fsm.AddTransition(Phase::Menu, Phase::Race, [&] {
        seen = fsm.CurrentState();
        loggedBeforeAction = log.Count(LogLevel::Info) > 0;
    });
    // Six frames of 0.25 give the 1.5 in the logged line. Both numbers are exact in binary, so no
    // rounding gets into the text.
    frameDelta = 0.25f;
    Step(6);
    fsm.RequestChangeState(Phase::Race);
    EXPECT_EQ(seen, Phase::Menu);
    EXPECT_FALSE(loggedBeforeAction);
    EXPECT_THAT(log.Lines(LogLevel::Info), ElementsAre("Transition from Menu to Race (time:1.5)"));
    EXPECT_EQ(fsm.CurrentState(), Phase::Race);
}

TEST_F(StateMachineTest, TheTimeIsWrittenInItsShortestForm) {
    fsm.AddTransition(Phase::Menu, Phase::Race, nullptr);
    fsm.AddTransition(Phase::Race, Phase::Menu, nullptr);
    struct Case {
        float frameDelta;
        int frames;
        const char* time;
    };
    // Engine time accumulates from case to case.
    for (Case c : {Case{0.25f, 0, "0"}, Case{0.25f, 6, "1.5"}, Case{0.25f, 6, "3"}, Case{0.02f, 1, "3.02"}}) {
        // The cases add 0, 1.5, 1.5 and 0.02 seconds, so the time reads 0, 1.5, 3 and 3.02. Whole
        // numbers have no decimal point, and the rounding error of the float sum must not appear.
        frameDelta = c.frameDelta;
        Step(c.frames);
        // Each request succeeds, so the state alternates between Menu and Race; that is why both
        // directions are registered.
        Phase from = fsm.CurrentState();
        Phase to = from == Phase::Menu ? Phase::Race : Phase::Menu;
        // Drops the line of the previous case, so that exactly one is compared.
        log.Clear();
        fsm.RequestChangeState(to);
        EXPECT_THAT(log.Lines(LogLevel::Info), ElementsAre(fmt::format("Transition from {} to {} (time:{})",
                                                                       EnumName(from), EnumName(to), c.time)));
    }
}

TEST_F(StateMachineTest, TransitionsAreDirectedAndUnregisteredRequestsChangeNothing) {
    fsm.AddState(Phase::Menu, nullptr);
    fsm.AddState(Phase::Race, nullptr);
    fsm.AddTransition(Phase::Menu, Phase::Race, nullptr);
    fsm.RequestChangeState(Phase::Race);
    ASSERT_EQ(fsm.CurrentState(), Phase::Race);
    // Removes the line of the permitted change, so that what follows counts only the refused
    // requests.
    log.Clear();

    fsm.RequestChangeState(Phase::Menu);
    fsm.RequestChangeState(Phase::Race);  // no pair from a state to itself either
    EXPECT_EQ(fsm.CurrentState(), Phase::Race);
    EXPECT_EQ(log.Count(LogLevel::Info) + log.Count(LogLevel::Error), 0);
#if !defined(NDEBUG) || defined(TRUNDLE_DEV)
    // The warning is expected in debug builds and in builds with TRUNDLE_DEV. In the others the
    // refusal leaves no trace, so callers cannot rely on the log to notice it.
    EXPECT_THAT(log.Lines(LogLevel::Warning),
                ElementsAre("Transition Race => Menu does not exist.", "Transition Race => Race does not exist."));
#else
    EXPECT_TRUE(log.Entries().empty()) << "a released build discards the development line";
#endif
}

TEST_F(StateMachineTest, RemovedTransitionsAreRefusedUntilAddedAgain) {
    fsm.AddTransition(Phase::Menu, Phase::Race, Note("old"));
    fsm.RemoveTransition(Phase::Menu, Phase::Race);
    fsm.RequestChangeState(Phase::Race);
    EXPECT_EQ(fsm.CurrentState(), Phase::Menu);
    // Adding a pair that exists keeps the old action, so "new" in the journal shows that the
    // removal really erased the pair.
    fsm.AddTransition(Phase::Menu, Phase::Race, Note("new"));
    fsm.RequestChangeState(Phase::Race);
    EXPECT_EQ(fsm.CurrentState(), Phase::Race);
    EXPECT_THAT(journal, ElementsAre("new"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(StateMachineTest, ATransitionActionMayRemoveItsOwnPair) {
    fsm.AddTransition(Phase::Menu, Phase::Race, [this] {
        journal.push_back("before");
        // The pair is erased while its own action is running. The action still uses its captured
        // this afterwards, so the machine has to keep the callable alive until it returns, and
        // must not need the erased entry to finish the change.
        fsm.RemoveTransition(Phase::Menu, Phase::Race);
        journal.push_back("after");
    });
    fsm.RequestChangeState(Phase::Race);
    EXPECT_THAT(journal, ElementsAre("before", "after"));
    EXPECT_EQ(fsm.CurrentState(), Phase::Race);
    EXPECT_THAT(log.Lines(LogLevel::Info), ElementsAre("Transition from Menu to Race (time:0)"));
}

TEST_F(StateMachineTest, ARequestFromInsideATransitionActionSeesTheOldState) {
    fsm.AddTransition(Phase::Menu, Phase::Lost, Note("menu->lost"));
    fsm.AddTransition(Phase::Menu, Phase::Race, [this] {
        journal.push_back("menu->race");
        fsm.RequestChangeState(Phase::Lost);  // taken from Menu, the state still current
    });
    // The outer request finds Menu to Race and runs its action, which carries out Menu to Lost
    // completely, log line included. The outer one then logs Menu as its origin, although the
    // state is Lost by now, and sets Race. It does not look up a pair from Lost to Race.
    fsm.RequestChangeState(Phase::Race);
    EXPECT_THAT(journal, ElementsAre("menu->race", "menu->lost"));
    EXPECT_THAT(log.Lines(LogLevel::Info),
                ElementsAre("Transition from Menu to Lost (time:0)", "Transition from Menu to Race (time:0)"));
    EXPECT_EQ(fsm.CurrentState(), Phase::Race) << "the outer change is applied last";
}

TEST_F(StateMachineTest, ExecuteRunsTheCurrentStateAndLogsEveryFailureWithoutStopping) {
    int raceFrames = 0;
    int failures = 0;
    fsm.AddState(Phase::Menu, Note("menu"));
    fsm.AddState(Phase::Race, [&] {
        ++raceFrames;
        // The counter is raised after the comparison, so only the first run throws. The second
        // passes, which gives two race frames but a single error.
        if (failures++ == 0) throw std::runtime_error("wheel fell off");
    });
    fsm.AddState(Phase::Won, nullptr);
    fsm.AddTransition(Phase::Menu, Phase::Race, nullptr);
    fsm.AddTransition(Phase::Race, Phase::Won, nullptr);
    fsm.AddTransition(Phase::Won, Phase::Lost, nullptr);

    fsm.Execute();
    fsm.RequestChangeState(Phase::Race);
    fsm.Execute();
    fsm.Execute();
    EXPECT_THAT(journal, ElementsAre("menu"));
    EXPECT_EQ(raceFrames, 2) << "the next call tries again";
    EXPECT_THAT(Errors(), ElementsAre("Error occurs during executing: wheel fell off"));

    fsm.RequestChangeState(Phase::Won);
    fsm.Execute();  // an empty action does nothing
    EXPECT_EQ(Errors().size(), 1u);

    // Lost is known only as the target of a transition. The change is allowed, but Execute() finds
    // no action for it and logs an error on each call, unlike Won, whose empty action was
    // registered.
    fsm.RequestChangeState(Phase::Lost);  // a state with no registered action
    fsm.Execute();
    fsm.Execute();
    EXPECT_THAT(Errors(),
                ElementsAre("Error occurs during executing: wheel fell off",
                            "Error occurs during executing: The given key 'Lost' was not present in the dictionary.",
                            "Error occurs during executing: The given key 'Lost' was not present in the dictionary."));
}
