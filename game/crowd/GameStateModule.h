#pragma once
// GameStateModule: the level's register of racers, held by the game manager.
// The player's car registers when it starts, each bot's controller on its
// first frame; the module switches the bots on and off together (pause and
// unpause) and stops their brains when the player finishes.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Characters.h"
#include "game/flow/GameModules.h"

namespace Quorvi::Trundle::Core {

class GameStateModule : public engine::Behaviour,
                        public Quorvi::SDK::Systems::IGameStateModule,
                        public IRacerRegistry {
public:
    using AiController = Quorvi::GameplayFramework::Core::AiController;

    engine::Event<CarModifiers*> OnPlayerChangeEvent;
    std::vector<engine::Ref<AiController>> botList;  // registration order
    engine::Ref<CarModifiers> player;

    const std::vector<engine::Ref<AiController>>& BotList() const { return botList; }
    CarModifiers* Player() const { return player.Get(); }

    void RegisterPlayer(CarModifiers* car) override;
    void UnregisterPlayer() { player = nullptr; }
    void RegisterBot(AiController* bot) override;
    void UnregisterBot(AiController* bot);

    // Every present bot's character view on or off, in list order.
    void ToggleBots(bool state) override;
    // Every present bot's brain loop stopped, in list order; a bot without a
    // brain that can stop is logged and skipped.
    void StopBotLoops();

    void OnDestroy() override;
    // "BotList": the bots' object paths; "player": the player car's path or null.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("botList", &GameStateModule::botList).Add("player", &GameStateModule::player);
    }
};

// The level's module, when the game manager holds one.
GameStateModule* CurrentGameStateModule();

}  // namespace Quorvi::Trundle::Core
