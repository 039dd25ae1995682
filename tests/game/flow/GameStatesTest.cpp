/*
 * Runs the flow state machine from the menu into the race and out of it. Steering set on the
 * engine's input reaches the menu state through the adapter and the player's controller, and the
 * first such input moves the machine to InGame, which shows the race screen. Leaving the race for
 * Playerlose ends it through the game manager, which writes the finish event.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/flow/GameStates.h"
#include "game/flow/SteeringInputAdapter.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

namespace States = Quorvi::Trundle::Core::GameManager;
using Quorvi::Trundle::Enums::GameStateType;

// The race state as a designer sets it up (the state a component serves is
// designer data).
class RaceState : public States::InGameState {
public:
    RaceState() { stateType = GameStateType::InGame; }
};

class GameStatesTest : public flow_test::LevelTest {
protected:
    // The level, and a state machine with the four states, the menu state
    // reading the player's controller.
    States::GameManager* BuildMachine(bool withMenuState = true) {
        BuildLevel();
        car->AddComponent<Quorvi::Trundle::SteeringInputAdapter>();
        gm->PlayerController()->input = car->GetComponent<Quorvi::Trundle::SteeringInputAdapter>();
        auto* go = Make("States");
        // Kept inactive until the states list is filled, so the machine does not wake with an
        // empty or partial list.
        go->SetActive(false);
        auto* machine = go->AddComponent<States::GameManager>();
        if (withMenuState) {
            auto* menu = go->AddComponent<States::InMainMenuState>();
            menu->controller = gm->PlayerController();
            machine->states.push_back(menu);
        }
        machine->states.push_back(go->AddComponent<RaceState>());
        go->SetActive(true);
        Step();
        return machine;
    }
};

TEST_F(GameStatesTest, TheFirstSteeringInTheMenuStartsTheRaceOnce) {
    States::GameManager* machine = BuildMachine();
    ASSERT_EQ(States::GameManager::I(), machine);
    // Frames without steering must leave the machine in the menu.
    Step(3);
    EXPECT_EQ(machine->Fsm()->CurrentState(), GameStateType::InMainMenu);
    EXPECT_FALSE(race->IsVisible());

    engine::Input::SetSteering(-0.25f, 0);
    Step();
    EXPECT_EQ(machine->Fsm()->CurrentState(), GameStateType::InGame);
    EXPECT_TRUE(race->IsVisible());
    // Steering is still held during these frames, so a menu state that kept reacting would log a
    // second transition.
    Step(10);
    int transitions = 0;
    // Matches the start of the line only, because the time that follows varies.
    for (const auto& line : log.Lines(engine::LogLevel::Info))
        if (line.rfind("Transition from InMainMenu to InGame (time:", 0) == 0) ++transitions;
    EXPECT_EQ(transitions, 1);
}

TEST_F(GameStatesTest, LeavingTheRaceEndsItThroughTheGameManager) {
    States::GameManager* machine = BuildMachine();
    engine::Input::SetSteering(1, 0);
    Step();
    machine->Fsm()->RequestChangeState(GameStateType::Playerlose);
    EXPECT_TRUE(gm->Finished());
    EXPECT_EQ(SinkEvents("level_finish").at(0)["parameters"]["result"], "lose");
    EXPECT_EQ(machine->Fsm()->CurrentState(), GameStateType::Playerlose);
}

TEST_F(GameStatesTest, WithoutAMenuStateTheMachineReportsItAndStays) {
    States::GameManager* machine = BuildMachine(/*withMenuState*/ false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FSM doesn't contain InMainMenu "));
    // The machine keeps InMainMenu as its current state although no state serves it, so running it
    // logs an error. Steering then changes nothing, since the menu state is what would start the
    // race.
    Step(2);
    EXPECT_TRUE(log.ContainsSubstring("Error occurs during executing: "));
    engine::Input::SetSteering(1, 0);
    Step();
    EXPECT_EQ(machine->Fsm()->CurrentState(), GameStateType::InMainMenu);
}

}  // namespace
