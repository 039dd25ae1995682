/*
 * Turns a scene name into a path and JSON text, builds the objects from it and queues the result
 * on the current world, which holds the loaded scenes. Loading from a file and loading from text
 * meet in one helper, so a LoadError while building ends as a log line and a false return in both.
 * The lookups search the world's own scene list, so a World has to exist before they are called.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Application.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Assets.h"
#include "engine/reflect/SceneLoader.h"

namespace engine {
namespace {

std::string ScenePath(const std::string& name) { return "scenes/" + name + ".json"; }

bool Load(const std::string& name, const std::string& path, const std::string& text, LoadSceneMode mode) {
    World* w = World::Current();
    try {
        // The objects are built as an argument of the call, so when BuildScene throws, nothing has
        // been queued.
        w->QueueSceneLoad(World::MakeScene(name, path), BuildScene(text, path), mode);
        return true;
    } catch (const LoadError& e) {
        Log::Error(std::string("Scene \"") + name + "\" was not loaded: " + e.what());
        return false;
    }
}

}  // namespace

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    std::string path = ScenePath(name);
    if (!Assets::Exists(path)) {
        Log::Error("Scene \"" + name + "\" was not loaded: no scene file " + path + " in " +
                   Application::AssetsDir().string());
        return false;
    }
    std::string text;
    try {
        text = Assets::ReadText(path);
    } catch (const LoadError& e) {
        Log::Error(std::string("Scene \"") + name + "\" was not loaded: " + e.what());
        return false;
    }
    return Load(name, path, text, mode);
}

bool SceneManager::LoadSceneFromJson(const std::string& name, const std::string& json, LoadSceneMode mode) {
    // A scene named "menu" gets the path "<menu>" here, in place of a file path.
    return Load(name, "<" + name + ">", json, mode);
}

bool SceneManager::SceneExists(const std::string& name) { return Assets::Exists(ScenePath(name)); }

bool SceneManager::UnloadScene(const std::string& name) {
    Scene* s = GetSceneByName(name);
    if (!s) return false;
    World::Current()->UnloadScene(s);
    return true;
}

Scene* SceneManager::GetActiveScene() { return World::Current()->ActiveScene(); }
bool SceneManager::SetActiveScene(Scene* s) { return World::Current()->SetActiveScene(s); }

Scene* SceneManager::GetSceneByName(const std::string& name) {
    // With several scenes of the same name loaded, the first in the world's list wins.
    for (auto& s : World::Current()->Scenes())
        if (s->name() == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : World::Current()->Scenes())
        if (s->name() != kDontDestroyOnLoadSceneName) ++n;
    return n;
}

// Indices match sceneCount. With scenes A, DontDestroyOnLoad, B and index 1, A lowers the index to
// 0, the second is skipped and B is returned. An index past the end gives null.
Scene* SceneManager::GetSceneAt(int index) {
    for (auto& s : World::Current()->Scenes()) {
        if (s->name() == kDontDestroyOnLoadSceneName) continue;
        if (index-- == 0) return s.get();
    }
    return nullptr;
}

}  // namespace engine
