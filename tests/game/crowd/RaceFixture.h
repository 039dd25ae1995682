#pragma once
// A level with racers: the flow fixture's level (game manager, screens,
// analytics, the player's car with a counting view), plus a result table on
// the finish screen, the racer register on the game manager, a racer record
// and a collider on the player's car, and bots made on demand. Each bot is a
// car object with a collider, a racer record, a car model and a car view,
// driven by an AI controller that registers it on its first frame.
#include <string>

#include "engine/physics/Collider.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/GameStateModule.h"
#include "game/crowd/StupidAiCarBrain.h"
#include "game/screens/TableView.h"
#include "tests/game/flow/LevelFixture.h"

namespace race_test {

struct Bot {
    engine::GameObject* root = nullptr;
    engine::BoxCollider* collider = nullptr;
    Quorvi::Trundle::CharacterData* data = nullptr;
    CarModifiers* modifiers = nullptr;
    Quorvi::GameplayFramework::Core::CarCharacterView* view = nullptr;
    Quorvi::GameplayFramework::Core::AiController* controller = nullptr;
};

class RaceTest : public flow_test::LevelTest {
protected:
    void BuildRace() {
        BuildLevel();
        table = MakeWith<Quorvi::Trundle::UI::FinishTable::TableView>("Table", finish->gameObject());
        finish->tableView = table;
        racers = MakeWith<Quorvi::Trundle::Core::GameStateModule>("Racers");
        gm->gameStateModule = racers;
        playerCollider = car->AddComponent<engine::BoxCollider>();
        playerData = car->AddComponent<Quorvi::Trundle::CharacterData>();
        playerData->isPlayer = true;
        ui->Show<Quorvi::Scripts::UITrundle::GameScreen>(true, true, true);  // the race is on
        Step();
    }

    // A bot that registers on the next frame; `withBrain` false leaves it
    // without a brain to stop.
    Bot MakeBot(const std::string& name, bool withBrain = true) {
        Bot b;
        b.root = Make(name);
        b.collider = b.root->AddComponent<engine::BoxCollider>();
        b.data = b.root->AddComponent<Quorvi::Trundle::CharacterData>();
        b.modifiers = b.root->AddComponent<CarModifiers>();
        b.modifiers->charData = b.data;
        b.modifiers->SetIsMoving(true);
        b.data->car = b.modifiers;
        b.view = b.root->AddComponent<Quorvi::GameplayFramework::Core::CarCharacterView>();
        b.view->modifiers = b.modifiers;
        b.view->data = b.data;
        auto* character = b.root->AddComponent<Quorvi::SDK::VizuDide::GameCharacter>();
        character->characterView = b.view;
        b.controller = b.root->AddComponent<Quorvi::GameplayFramework::Core::AiController>();
        b.controller->character = character;
        if (withBrain) {
            // Switched off: its decisions play no part here, only that it can be stopped.
            auto* brain = b.root->AddComponent<Quorvi::Trundle::StupidAiCarBrain>();
            brain->SetEnabled(false);
            b.controller->input = brain;
        }
        return b;
    }

    Quorvi::Trundle::UI::FinishTable::TableView* table = nullptr;
    Quorvi::Trundle::Core::GameStateModule* racers = nullptr;
    engine::BoxCollider* playerCollider = nullptr;
    Quorvi::Trundle::CharacterData* playerData = nullptr;
};

}  // namespace race_test
