// The racer register on the game manager: the player's car and the bots in
// the order they start, switched on and off together, their brains stopped
// when the player finishes.
#include <algorithm>

#include "game/crowd/Views.h"
#include "tests/game/crowd/BotsFixture.h"

namespace {

using namespace bots_test;
using Quorvi::GameplayFramework::Core::AiController;
using Quorvi::GameplayFramework::Core::CarCharacterView;

struct Racer {
    engine::GameObject* root = nullptr;
    CarModifiers* modifiers = nullptr;
    AiController* controller = nullptr;
    StupidAiCarBrain* brain = nullptr;
};

class GameStateModuleTest : public BotsTest {
protected:
    // A bot car that registers on its first frame: a car model, a view that
    // switches it, a character and an AI controller with a brain that
    // decides every second.
    Racer MakeRacer(const std::string& name) {
        Racer r;
        r.root = Make(name);
        r.modifiers = r.root->AddComponent<CarModifiers>();
        auto* view = r.root->AddComponent<CarCharacterView>();
        view->modifiers = r.modifiers;
        auto* character = r.root->AddComponent<Quorvi::SDK::VizuDide::GameCharacter>();
        character->characterView = view;
        r.controller = r.root->AddComponent<AiController>();
        r.controller->character = character;
        r.brain = r.root->AddComponent<StupidAiCarBrain>();
        r.brain->timeDelay = 1;
        r.controller->input = r.brain;
        return r;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& b : racers->BotList()) out.push_back(b ? b->gameObject()->name() : "<gone>");
        return out;
    }
};

TEST_F(GameStateModuleTest, BotsRegisterInTheOrderTheyStart) {
    MakeRegister();
    Racer a = MakeRacer("A"), b = MakeRacer("B"), c = MakeRacer("C");
    Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(State(racers)["BotList"], (std::vector<std::string>{"A", "B", "C"}));

    racers->UnregisterBot(b.controller);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    racers->UnregisterBot(b.controller);  // not there: nothing changes
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    racers->RegisterBot(a.controller);
    racers->UnregisterBot(a.controller);  // its first occurrence goes
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "A"}));
}

TEST_F(GameStateModuleTest, ThePlayerRegistersAndTellsWhoeverListens) {
    MakeRegister();
    std::vector<CarModifiers*> told;
    racers->OnPlayerChangeEvent.Add([&](CarModifiers* m) { told.push_back(m); });
    EXPECT_TRUE(State(racers)["player"].is_null());
    TestCar player = MakePlayer({0, 0, 0});
    Step();
    EXPECT_EQ(racers->Player(), player.modifiers);
    EXPECT_EQ(told, std::vector<CarModifiers*>{player.modifiers});
    EXPECT_EQ(State(racers)["player"], "Player");
    racers->UnregisterPlayer();
    EXPECT_EQ(racers->Player(), nullptr);
}

TEST_F(GameStateModuleTest, ToggleBotsSwitchesEveryPresentBot) {
    MakeRegister();
    Racer a = MakeRacer("A"), gone = MakeRacer("Gone"), b = MakeRacer("B");
    Racer viewless = MakeRacer("Viewless");
    viewless.controller->character = nullptr;
    Step();
    engine::DestroyImmediate(gone.root);
    racers->ToggleBots(true);
    EXPECT_TRUE(a.modifiers->IsMoving());
    EXPECT_TRUE(b.modifiers->IsMoving());
    EXPECT_FALSE(viewless.modifiers->IsMoving());
    racers->ToggleBots(false);
    EXPECT_FALSE(a.modifiers->IsMoving());
    EXPECT_FALSE(b.modifiers->IsMoving());
}

// A bot that is gone, or driven by another brain, is reported and skipped;
// the bots after it are still stopped.
TEST_F(GameStateModuleTest, StopBotLoopsStopsEveryBrainItCan) {
    MakeRegister();
    Racer first = MakeRacer("First"), gone = MakeRacer("Gone"), other = MakeRacer("Other"), last = MakeRacer("Last");
    other.controller->input = other.root->AddComponent<Quorvi::Trundle::CarBrain>();
    Step();
    ASSERT_EQ(racers->BotList().size(), 4u);
    ASSERT_TRUE(first.brain->Looping());
    ASSERT_TRUE(last.brain->Looping());
    engine::DestroyImmediate(gone.root);

    racers->StopBotLoops();
    EXPECT_FALSE(first.brain->Looping());
    EXPECT_FALSE(last.brain->Looping());
    EXPECT_TRUE(other.brain->Looping()) << "not the bot's brain: left alone";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameStateModule: a registered bot is gone; its brain is not stopped"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "GameStateModule: bot \"Other\" has no StupidAiCarBrain; its brain is not stopped"));

    // Stopped brains stay put: a free dude appearing changes nothing.
    const float before = first.brain->outputXJoystickAxis;
    MakeDude("Dude", {3, 0, 5});
    StepSeconds(2);
    EXPECT_FLOAT_EQ(first.brain->outputXJoystickAxis, before);
}

TEST_F(GameStateModuleTest, WhenDestroyedItForgetsEveryone) {
    MakeRegister();
    MakeRacer("A");
    MakePlayer({0, 0, 0});
    Head late = MakeHead("Late", {0, 0, 0});
    Step();
    ASSERT_EQ(racers->BotList().size(), 1u);
    ASSERT_NE(racers->Player(), nullptr);
    racers->OnDestroy();
    EXPECT_TRUE(racers->BotList().empty());
    EXPECT_EQ(racers->Player(), nullptr);

    // A tracker still subscribed when the module goes leaves quietly later.
    Head waiting = MakeHead("Waiting", {0, 0, 0});
    Step();
    engine::DestroyImmediate(racers->gameObject());
    engine::DestroyImmediate(waiting.root);
    engine::DestroyImmediate(late.root);
    Step();
}

}  // namespace
