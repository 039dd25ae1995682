/*
 * Turns a request to play, step or replay a level into a scene change while keeping `current` in
 * step with the scene on screen. LoadNext and LoadPrev go through Step, which stores a name, and
 * LoadCurrent reads that name back, checks the scene file, sets `current` and calls LoadLevel.
 * ReplaceScene then runs at once or when the loading screen's show animation ends. The
 * scene-loaded event comes back through OnSceneLoaded to Follow, which adjusts `current` for
 * scenes loaded by another route.
 */
#include "game/flow/LevelManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/flow/FlowScreens.h"
#include "game/persistence/DataDistributor.h"
#include "game/ui/UIManager.h"

namespace Quorvi::SDK::Systems {

using QuorviLab::UIBuilder::Core::UIManager;
using Quorvi::Trundle::UI::Screens::LoadingScreen;

namespace {
bool CatalogueMissing(const LevelManager& m) {
    if (m.levels) return false;
    engine::Log::Error("LevelManager on \"" + m.gameObject()->name() + "\" has no level catalogue; nothing is loaded");
    return true;
}

// The first catalogue entry that matches, tutorials first as the
// catalogue's own lookups go, and the list it is in.
template <typename Match>
std::pair<const LevelData*, LevelManager::List> FindEntry(const LevelSequenceData& c, Match match) {
    // The returned pointer refers into the catalogue's own vectors, so copy the entry before
    // anything can change them.
    for (const LevelData& e : c.tutorialLevels)
        if (match(e)) return {&e, LevelManager::List::Tutorial};
    for (const LevelData& e : c.levels)
        if (match(e)) return {&e, LevelManager::List::Main};
    return {nullptr, LevelManager::List::None};
}

}  // namespace

bool LevelManager::CanLoad(const LevelData& level) const {
    if (engine::SceneManager::SceneExists(level.name)) return true;
    engine::Log::Error("Level " + std::to_string(level.number) + " \"" + level.name + "\": no scene file scenes/" +
                       level.name + ".json; staying in the current scene");
    return false;
}

void LevelManager::LoadCurrent(bool throughMM) {
    if (CatalogueMissing(*this)) return;
    // The menu branch returns before SetCurrent, so a later Step still counts from the level last
    // played.
    if (throughMM && levels->HasMainMenu()) {
        if (CanLoad(levels->mainMenu)) LoadLevel(levels->mainMenu);
        return;
    }
    LevelData level;
    try {
        // Modifier 0 asks for the stored level itself; an empty store gives the first tutorial, or
        // the first main level when there are no tutorials.
        level = levels->GetLevelWithName(DataDistributor::CurrentLevel().Value(), 0);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LevelManager: ") + e.what() + "; nothing is loaded");
        return;
    }
    if (!CanLoad(level)) return;
    SetCurrent(level);
    LoadLevel(current);
}

void LevelManager::Step(int modifier, bool throughMM) {
    if (CatalogueMissing(*this)) return;
    try {
        // The lookup finishes before SetValue runs, so a throw leaves the stored name alone. With
        // main levels A, B, C and C current, +1 asks for index 3 of 3, finds nothing, and A is
        // stored while the loop counter goes up by one.
        DataDistributor::CurrentLevel().SetValue(levels->GetLevelWithName(current.name, modifier).name);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LevelManager: ") + e.what() + "; nothing is loaded");
        return;
    }
    LoadCurrent(throughMM);
}

void LevelManager::InitSingleton() {
    SingletonPlugIn::InitSingleton();
    // Only the registered instance subscribes, and `following` keeps a repeated call from adding
    // the handler twice.
    if (I() != this || following) return;
    engine::SceneManager::sceneLoaded.Add(this, &LevelManager::OnSceneLoaded);
    following = true;
}

void LevelManager::OnDestroy() {
    if (following) engine::SceneManager::sceneLoaded.Remove(this, &LevelManager::OnSceneLoaded);
    following = false;
    SingletonPlugIn::OnDestroy();
}

void LevelManager::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
    // Only the scene that is played counts, not one added beside it.
    if (scene && scene == engine::SceneManager::GetActiveScene()) Follow(scene->name());
}

void LevelManager::Follow(const std::string& sceneName) {
    // A load begun by LoadCurrent has already set `current`, so its exact entry is kept, number
    // included, even if another entry shares the scene name.
    if (sceneName == current.name) return;
    if (levels && levels->HasMainMenu() && sceneName == levels->mainMenu.name) return;
    const LevelData* entry =
        levels ? FindEntry(*levels, [&](const LevelData& e) { return e.name == sceneName; }).first : nullptr;
    SetCurrent(entry ? *entry : LevelData{0, sceneName});
}

void LevelManager::SetCurrent(const LevelData& level) {
    current = level;
    // Matches on number and name together, so an unlisted scene set as level 0 gets List::None
    // unless the catalogue holds that very pair.
    currentList = levels ? FindEntry(*levels, [&](const LevelData& e) { return e == level; }).second : List::None;
}

void LevelManager::ExposeState(engine::Json& out) const {
    // Indexed by the List value, so the order must follow the enum: None, Tutorial, Main.
    static constexpr const char* kLists[] = {"none", "tutorial", "main"};
    out["current"] = {{"number", current.number},
                      {"name", current.name},
                      {"list", kLists[static_cast<int>(currentList)]}};
}

void LevelManager::LoadNext(bool throughMM) { Step(+1, throughMM); }
void LevelManager::LoadPrev(bool throughMM) { Step(-1, throughMM); }

void LevelManager::ReplaceScene(const std::string& sceneName) {
    if (engine::SceneManager::LoadScene(sceneName)) return;
    // The file went bad after the check: take the loading screen away so the
    // current scene stays playable (the loader has logged why).
    if (UIManager* ui = UIManager::I()) ui->HideImmediately<LoadingScreen>(true, true);
}

void LevelManager::LoadLevel(const LevelData& level) {
    // Copied because `level` may be a reference to `current`, and the queued callback runs after
    // this call has returned.
    const std::string sceneName = level.name;
    UIManager* ui = UIManager::I();
    LoadingScreen* loading = ui ? ui->Show<LoadingScreen>(true, true, true) : nullptr;
    if (!loading) {
        ReplaceScene(sceneName);
        return;
    }
    loading->Init();  // wires its events if the scene has not yet (does nothing twice)
    engine::Tween t = loading->Show(true, true);
    // Without a tween there is no completion to raise the show-end event, so a queued load would
    // wait forever.
    if (!t) {
        ReplaceScene(sceneName);
        return;
    }
    // The view raises its show-end event from the tween's completion; the
    // load is queued behind it for that one show.
    loading->ShowEndEventsQueue.push_back([sceneName] { ReplaceScene(sceneName); });
}

}  // namespace Quorvi::SDK::Systems
