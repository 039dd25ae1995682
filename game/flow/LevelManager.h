#pragma once
// LevelManager: which level is played, and loading it.
//
// The level to play is stored by scene name under "CurrentLevel". LoadNext
// and LoadPrev first store the neighbour from the catalogue (see
// LevelSequenceData) and then load like LoadCurrent, so a level abandoned
// while loading is not skipped on the next start. With throughMM and a
// main-menu scene in the catalogue, the main menu is loaded instead and
// `current` keeps the level it had.
//
// LoadLevel shows the loading screen solo, plays its show animation once
// more and, when that animation ends, replaces the scene. Without a UI
// manager or loading screen in the scene the level loads straight away.
//
// The current level also follows the scene that is loaded: a scene loaded
// some other way (the game started on a level with --scene, a debug jump)
// becomes the current level when the catalogue lists it, as a tutorial or a
// main level. One it does not list becomes level 0 under its scene name
// (InCatalogue() is then false, and the game manager warns when a race
// starts in it). The main-menu scene leaves the current level as it is.
//
// Failures leave the player where they are: a level whose scene file is
// missing, or a catalogue lookup that fails, is logged as an error naming
// it and nothing is loaded (`current` unchanged); a scene that fails to load
// after the loading screen takes the loading screen away again.
#include "game/core/SingletonPlugIn.h"
#include "game/flow/LevelSequenceData.h"

namespace Quorvi::SDK::Systems {

using Quorvi::SDK::LevelsDistribution::Data::LevelData;
using Quorvi::SDK::LevelsDistribution::Data::LevelSequenceData;

class LevelManager : public Quorvi::SDK::Core::Singletons::SingletonPlugIn<LevelManager> {
public:
    engine::Ref<LevelSequenceData> levels;  // the catalogue

    // The level being played; empty until the first load.
    const LevelData& GetCurrentLevel() const { return current; }
    // Whether the current level is an entry of the catalogue.
    bool InCatalogue() const { return currentList != List::None; }

    void LoadCurrent(bool throughMM);
    void LoadNext(bool throughMM);
    void LoadPrev(bool throughMM);
    void LoadLevel(const LevelData& level);

    static void Reflect(engine::Fields& f) {
        SingletonPlugIn::Reflect(f);
        f.Add("levels", &LevelManager::levels);
    }

    void ExposeState(engine::Json& out) const override;

    enum class List { None, Tutorial, Main };

protected:
    void InitSingleton() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    void Follow(const std::string& sceneName);
    void SetCurrent(const LevelData& level);
    void Step(int modifier, bool throughMM);
    bool CanLoad(const LevelData& level) const;
    static void ReplaceScene(const std::string& sceneName);

    LevelData current;
    List currentList = List::None;  // where `current` is listed in the catalogue
    bool following = false;         // subscribed to scene loads
};

}  // namespace Quorvi::SDK::Systems
