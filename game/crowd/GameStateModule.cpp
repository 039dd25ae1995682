/*
 * Keeps the level's player car and bots as references and passes group commands on to the bots.
 * The commands walk the list in registration order and pass over references whose object is gone,
 * so a destroyed bot does no harm before it is unregistered. Other code reaches the module through
 * CurrentGameStateModule.
 */
#include "game/crowd/GameStateModule.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/crowd/StupidAiCarBrain.h"
#include "game/flow/GameManager.h"

namespace Quorvi::Trundle::Core {

using Quorvi::GameplayFramework::Core::AiController;

void GameStateModule::RegisterPlayer(CarModifiers* car) {
    // Stored before the event is raised, so a listener that asks Player() gets the new car.
    player = car;
    OnPlayerChangeEvent.Raise(car);
}

void GameStateModule::RegisterBot(AiController* bot) { botList.emplace_back(bot); }

void GameStateModule::UnregisterBot(AiController* bot) {
    // Removes the first match only: a bot registered twice stays listed once, and an unknown one
    // changes nothing. The others keep their order.
    auto it = std::find_if(botList.begin(), botList.end(), [bot](const engine::Ref<AiController>& r) { return r.Get() == bot; });
    if (it != botList.end()) botList.erase(it);
}

void GameStateModule::ToggleBots(bool state) {
    // Copied: a view switched off may unregister its bot.
    const auto bots = botList;
    for (const auto& r : bots) {
        AiController* bot = r.Get();
        // A bot without a character or view is skipped without a log entry, unlike in
        // StopBotLoops.
        auto* character = bot ? bot->Character() : nullptr;
        if (auto* view = character ? character->CharacterView() : nullptr) view->Toggle(state);
    }
}

void GameStateModule::StopBotLoops() {
    const auto bots = botList;
    for (const auto& r : bots) {
        AiController* bot = r.Get();
        if (!bot) {
            engine::Log::Error("GameStateModule: a registered bot is gone; its brain is not stopped");
            continue;
        }
        auto* brain = dynamic_cast<Quorvi::Trundle::StupidAiCarBrain*>(bot->Input());
        if (!brain) {
            engine::Log::Error("GameStateModule: bot \"" + bot->gameObject()->name() + "\" has no StupidAiCarBrain; its brain is not stopped");
            continue;
        }
        brain->StopLoop();
    }
}

void GameStateModule::OnDestroy() {
    botList.clear();
    player = nullptr;
}

void GameStateModule::ExposeState(engine::Json& out) const {
    engine::Json bots = engine::Json::array();
    // Bots that are gone are left out, so this array can be shorter than `botList`.
    for (const auto& r : botList)
        if (AiController* b = r.Get()) bots.push_back(b->gameObject()->name());
    out["BotList"] = bots;
    out["player"] = player ? engine::Json(player->gameObject()->name()) : engine::Json(nullptr);
}

GameStateModule* CurrentGameStateModule() {
    auto* gm = Quorvi::SDK::Systems::GameManager::I();
    return gm ? dynamic_cast<GameStateModule*>(gm->gameStateModule.Get()) : nullptr;
}

}  // namespace Quorvi::Trundle::Core
