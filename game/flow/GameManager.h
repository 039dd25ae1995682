#pragma once
// GameManager: runs one level. It marks the start of the race, ends it as a
// win or a loss exactly once, reports both (and an abandoned race when the
// application quits) to analytics, shows the result screen, pauses and
// resumes the race, and hands out the level's gameplay modules.
//
//   StartLevel  race start: "PassedLevelsCount" + 1, a "level_start" event
//   Win / Lose  the first of them reports "level_finish" (result win / lose,
//               whole seconds since StartLevel, progress in whole percent),
//               raises OnWin / OnLose, resets / increments
//               "LevelContinuation" and shows the finish / lose screen; any
//               later call does nothing
//   Pause / Unpause  the player's car view and the bots off / on
//   quitting    with progress above 0.01, a "level_finish" with result
//               leave (whatever happened before; no stored value changes)
//
// The modules are designer-set. One the scene lacks is reported once, when
// the manager starts, and every operation goes on without it.
#include "engine/core/Event.h"
#include "game/analytics/EventData.h"
#include "game/core/SingleManager.h"
#include "game/crowd/Characters.h"
#include "game/flow/GameModules.h"
#include "game/flow/ProgressModule.h"

namespace Quorvi::SDK::Systems {

class GameManager : public QuorviLab::GameCore::Manager::SingleManager<GameManager> {
public:
    using GameResultType = Quorvi::SDK::Analytics::Runtime::AddOns::Events::CustomEnums::GameResultType;

    engine::Event<> OnLose;
    engine::Event<> OnWin;
    engine::Event<> OnRevive;

    // ---- designer data ----
    engine::Ref<Quorvi::SDK::VizuDide::PlayerController> playerController;
    engine::Ref<Quorvi::Trundle::ProgressModule> progressModule;
    engine::Ref<engine::Behaviour> gameStateModule;   // implements IGameStateModule
    engine::Ref<engine::Behaviour> effectPipeline;    // implements IEffectPipeline
    engine::Ref<engine::Behaviour> skinChangeModule;  // implements ISkinChangeModule

    Quorvi::SDK::VizuDide::PlayerController* PlayerController() const { return playerController.Get(); }
    Quorvi::Trundle::ProgressModule* ProgressModule() const { return progressModule.Get(); }
    IGameStateModule* GameStateModule() const;
    IEffectPipeline* EffectPipeline() const;
    ISkinChangeModule* SkinChangeModule() const;

    bool Finished() const { return finshed; }
    float LevelStartTime() const { return levelStartTime; }

    void Init() override;  // sets up the screens (UIManager::Init)
    void Start() override;
    void OnApplicationQuit() override;

    void StartLevel();
    void Win();
    void Lose();
    void Revive() { OnRevive.Raise(); }
    void Pause();
    void Unpause();

    // The player's car in the world; HasPlayerCharacter says whether there is one.
    bool HasPlayerCharacter() const;
    engine::Vector3 GetCurrentPosition() const;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("playerController", &GameManager::playerController)
            .Add("progressModule", &GameManager::progressModule)
            .Add("gameStateModule", &GameManager::gameStateModule)
            .Add("effectPipeline", &GameManager::effectPipeline)
            .Add("skinChangeModule", &GameManager::skinChangeModule);
    }

private:
    void Finish(GameResultType result);
    void ReportFinish(GameResultType result) const;
    void ToggleView(bool state);
    void ReportMissingModules() const;

    bool finshed = false;
    float levelStartTime = 0;  // engine seconds
};

}  // namespace Quorvi::SDK::Systems
