/*
 * Runs a level from StartLevel to a single result and reports both ends to analytics. StartLevel
 * has to come first, since it sets the time and the level count that the finish report reads back.
 * Win and Lose both go through Finish, which reports, raises the event, updates the stored loss
 * count and then shows a screen. Quitting uses only the reporting part. Modules are looked up on
 * each use, so a missing one drops its own effect and nothing else.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/LevelManager.h"
#include "game/persistence/DataDistributor.h"
#include "game/ui/UIManager.h"

namespace Quorvi::SDK::Systems {

using QuorviLab::UIBuilder::Core::UIManager;
using Quorvi::SDK::Analytics::Runtime::Core::AnalyticsManager;
namespace Events = Quorvi::SDK::Analytics::Runtime::AddOns::Events;

namespace {

// A template because the start and finish events are separate types with the same level fields.
// Without a level manager, number and name keep whatever the event data starts with.
template <typename D>
void FillLevel(D& d) {
    if (const LevelManager* lm = LevelManager::I()) {
        d.LevelNumber = lm->GetCurrentLevel().number;
        d.LevelName = lm->GetCurrentLevel().name;
    }
    d.LevelDiff = Events::CustomEnums::LevelDiffType::Normal;
    d.LevelLoop = DataDistributor::LevelsLoop().Value();
    d.LevelRandom = false;
    d.LevelType = Events::CustomEnums::LevelType::Level;
}

}  // namespace

// The three module references hold plain behaviours, and the interface is found by a cast. A
// component that lacks the interface gives null just like an empty reference, so callers need one
// check for both.
IGameStateModule* GameManager::GameStateModule() const { return dynamic_cast<IGameStateModule*>(gameStateModule.Get()); }
IEffectPipeline* GameManager::EffectPipeline() const { return dynamic_cast<IEffectPipeline*>(effectPipeline.Get()); }
ISkinChangeModule* GameManager::SkinChangeModule() const {
    return dynamic_cast<ISkinChangeModule*>(skinChangeModule.Get());
}

void GameManager::Init() {
    if (UIManager* ui = UIManager::I())
        ui->Init();
    else
        engine::Log::Error("GameManager on \"" + gameObject()->name() + "\": no UIManager in the scene; no screens are set up");
}

// The last three checks go through the casting accessors, so a component of the wrong kind is
// reported as missing too.
void GameManager::ReportMissingModules() const {
    auto missing = [this](const char* what, const char* consequence) {
        engine::Log::Error("GameManager on \"" + gameObject()->name() + "\": no " + what + " set; " + consequence);
    };
    if (!playerController) missing("player controller", "pause and unpause leave the player's car alone");
    if (!progressModule) missing("progress module", "race progress reads 0");
    if (!GameStateModule()) missing("game state module", "pause and unpause leave the bots alone");
    if (!EffectPipeline()) missing("effect pipeline", "no coin effects are handed out");
    if (!SkinChangeModule()) missing("skin change module", "the player's car keeps its skin");
}

void GameManager::Start() {
    Init();
    ReportMissingModules();
    if (ISkinChangeModule* skins = SkinChangeModule()) {
        // The listener keeps this reference instead of the interface pointer and casts again when
        // raised, because the module may be gone by then.
        engine::Ref<engine::Behaviour> module = skinChangeModule;
        skins->OnAllCarsRegistered().Add([module] {
            // The skin of the shop's current item goes on the player's car.
            // The shop screen that holds it is not part of the game yet, so
            // for now the car is handed no skin, as when there is no shop.
            if (auto* m = dynamic_cast<ISkinChangeModule*>(module.Get())) m->ChangeSkin(nullptr);
        });
    }
}

void GameManager::StartLevel() {
    levelStartTime = engine::Time::time;
    if (const LevelManager* lm = LevelManager::I(); lm && !lm->InCatalogue())
        engine::Log::Warning("GameManager: scene \"" + lm->GetCurrentLevel().name +
                             "\" is not in the level catalogue; it is reported as level 0");
    auto& passed = DataDistributor::PassedLevelsCount();
    // Raised before the event is filled, so the count includes this start: a stored 4 becomes 5,
    // and both the start and the finish event of this race report 5.
    passed.SetValue(passed.Value() + 1);
    Events::LevelStart::LevelStartEventData d;
    FillLevel(d);
    d.LevelCount = passed.Value();
    AnalyticsManager::LevelStartEvent().Report(d);
}

void GameManager::ReportFinish(GameResultType result) const {
    Events::LevelFinish::LevelFinishEventData d;
    FillLevel(d);
    d.LevelCount = DataDistributor::PassedLevelsCount().Value();
    d.Result = result;
    // 63.9 seconds are reported as 63.
    d.Time = static_cast<int>(engine::Time::time - levelStartTime);  // truncated toward zero
    d.Continue = 0;
    const float progress = progressModule ? progressModule->Progress().Value() : 0.f;
    // Cut to whole percent in the same way: 0.876 becomes 87.
    d.Progress = static_cast<int>(progress * 100.f);
    AnalyticsManager::LevelFinishEvent().Report(d);
}

void GameManager::Finish(GameResultType result) {
    if (finshed) return;
    // Marked first, so a listener of OnWin / OnLose that ends the race again
    // cannot report it twice.
    finshed = true;
    const bool won = result == GameResultType::Win;
    ReportFinish(result);
    (won ? OnWin : OnLose).Raise();
    auto& continuation = DataDistributor::LevelContinuation();
    // Counts losses since the last win: two losses from 0 give 2, and a win sets it back to 0. It
    // is stored after the listeners have run, so they still read the old count.
    continuation.SetValue(won ? 0 : continuation.Value() + 1);
    UIManager* ui = UIManager::I();
    // By now the result is reported, raised and stored; a missing UI manager costs only the
    // screen.
    if (!ui) {
        engine::Log::Error("GameManager: no UIManager in the scene; the result screen is not shown");
        return;
    }
    if (won)
        ui->Show<Quorvi::Scripts::UITrundle::FinishScreen>(true, true, true);
    else
        ui->Show<Quorvi::Scripts::UITrundle::LoseScreen>(true, true, true);
}

void GameManager::Win() { Finish(GameResultType::Win); }
void GameManager::Lose() { Finish(GameResultType::Lose); }

void GameManager::ToggleView(bool state) {
    auto* controller = playerController.Get();
    auto* character = controller ? controller->Character() : nullptr;
    // Controller, character and view may each be absent, and any gap in that chain makes the call
    // do nothing.
    if (auto* view = character ? character->CharacterView() : nullptr) view->Toggle(state);
}

void GameManager::Pause() {
    ToggleView(false);
    if (IGameStateModule* bots = GameStateModule()) bots->ToggleBots(false);
}

// Undoes Pause in reverse order: the bots first, then the player's view.
void GameManager::Unpause() {
    if (IGameStateModule* bots = GameStateModule()) bots->ToggleBots(true);
    ToggleView(true);
}

bool GameManager::HasPlayerCharacter() const {
    auto* controller = playerController.Get();
    return controller && controller->Character();
}

// Without a character this gives the origin, which is also a valid place, so ask
// HasPlayerCharacter to tell them apart.
engine::Vector3 GameManager::GetCurrentPosition() const {
    auto* controller = playerController.Get();
    auto* character = controller ? controller->Character() : nullptr;
    return character ? character->transform()->position() : engine::Vector3(0, 0, 0);
}

void GameManager::OnApplicationQuit() {
    // Calls ReportFinish directly, so no listener runs, no loss is counted and no screen opens
    // while the application closes. Progress of 0.01 or less reports nothing.
    if (progressModule && progressModule->Progress().Value() > 0.01f) ReportFinish(GameResultType::Leave);
}

}  // namespace Quorvi::SDK::Systems
