// World: scenes, scene loads and application notifications.
#include "engine/core/World.h"
#include "engine/core/WorldDetail.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

// ---- scenes -------------------------------------------------------------

Scene* World::CreateScene(const std::string& name, const std::string& path) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->path_ = path;
    s->handle_ = nextSceneHandle_++;
    scenes_.push_back(std::move(s));
    return scenes_.back().get();
}

std::unique_ptr<Scene> World::MakeScene(const std::string& name, const std::string& path) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->path_ = path;
    return s;
}

Scene* World::DontDestroyScene() {
    if (!ddol_) ddol_ = CreateScene(SceneManager::kDontDestroyOnLoadSceneName);
    return ddol_;
}

bool World::SetActiveScene(Scene* s) {
    if (!s || s == ddol_ || !s->loaded_) return false;
    Scene* old = active_;
    active_ = s;
    if (old != s) SceneManager::activeSceneChanged.Raise(old, s);
    return true;
}

void World::DestroySceneRoots(Scene* s) {
    // The root list is taken over whole, so that no root is searched for and
    // erased on its own (that made unloading quadratic in the roots). Hooks
    // that run meanwhile see the scene without roots; an object they create
    // in it goes in the next round (a few rounds: a hook that creates an
    // object on every destruction must not hang the unload).
    for (int round = 0; round < 4 && !s->roots_.empty(); ++round) {
        std::vector<Ref<GameObject>> roots(s->roots_.begin(), s->roots_.end());
        s->roots_.clear();
        for (auto& r : roots)
            if (GameObject* g = r.Get()) DestroyHierarchy(g);
    }
}

void World::UnloadScene(Scene* s) {
    if (!s || s == ddol_) return;
    DestroySceneRoots(s);
    s->loaded_ = false;
    SceneManager::sceneUnloaded.Raise(s);
    if (active_ == s) active_ = nullptr;
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == s) {
            scenes_.erase(it);
            break;
        }
    if (!active_)
        for (auto& other : scenes_)
            if (other.get() != ddol_) {
                active_ = other.get();
                break;
            }
}

void World::QueueSceneLoad(std::unique_ptr<Scene> scene, std::vector<GameObject*> roots, LoadSceneMode mode) {
    pendingLoads_.push_back({std::move(scene), std::move(roots), mode});
    if (!inFrame_) FlushSceneLoads();
}

void World::FlushSceneLoads() {
    while (!pendingLoads_.empty()) {
        PendingLoad load = std::move(pendingLoads_.front());
        pendingLoads_.erase(pendingLoads_.begin());
        if (load.mode == LoadSceneMode::Single) {
            std::vector<Scene*> old;
            for (auto& s : scenes_)
                if (s.get() != ddol_) old.push_back(s.get());
            for (Scene* s : old) UnloadScene(s);
        }
        Scene* scene = load.scene.get();
        scene->handle_ = nextSceneHandle_++;
        scenes_.push_back(std::move(load.scene));
        if (load.mode == LoadSceneMode::Single || !active_) SetActiveScene(scene);
        for (GameObject* g : load.roots)
            if (Ref<GameObject>(g)) AttachToScene(g, scene);
        Log::Info("Scene \"" + scene->name_ + "\" loaded");
        SceneManager::sceneLoaded.Raise(scene, load.mode);
    }
}

// ---- application --------------------------------------------------------

std::vector<Ref<Behaviour>> World::LiveBehaviours() const {
    std::vector<Ref<Behaviour>> live;
    ForEachSceneObject([&](GameObject* g) {
        for (Component* c : g->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c))
                if (b->live_) live.push_back(b);
    });
    return live;
}

void World::Quit() {
    if (quit_) return;
    quit_ = true;
    for (auto& r : LiveBehaviours())
        if (Behaviour* b = r.Get()) Invoke(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    Invoke(nullptr, "Application.quitting", [] { Application::quitting.Raise(); });
}

void World::NotifyFocus(bool focused) {
    for (auto& r : LiveBehaviours())
        if (Behaviour* b = r.Get()) Invoke(b, "OnApplicationFocus", [b, focused] { b->OnApplicationFocus(focused); });
    Invoke(nullptr, "Application.focusChanged", [focused] { Application::focusChanged.Raise(focused); });
}

void World::NotifyPause(bool paused) {
    for (auto& r : LiveBehaviours())
        if (Behaviour* b = r.Get()) Invoke(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    Invoke(nullptr, "Application.pauseChanged", [paused] { Application::pauseChanged.Raise(paused); });
}

}  // namespace engine
