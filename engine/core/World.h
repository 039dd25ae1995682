#pragma once
// World: the running engine. It owns every game object and scene, the hook
// lists the frame loop walks, and the destruction queue. One world is current
// at a time; the app makes one, and the test harness makes a fresh one per test.
//
// Collections are never mutated while walked: enabling, disabling, creating
// and destroying during a walk are queued and applied when the walk ends.
#include <functional>
#include <map>
#include <typeindex>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

class GameObject;
class Transform;

// Behaviours that override one hook, in the order they became enabled.
class HookList {
public:
    explicit HookList(int slot) : slot_(slot) {}
    void Add(Behaviour* b);
    void Remove(Behaviour* b);
    template <typename F>
    void Walk(F&& f) {
        Compact();
        ++walking_;
        size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = items_[i]) f(b);
        if (--walking_ == 0) ApplyPending();
    }
    size_t Size() const { return items_.size() + pending_.size(); }

private:
    void Compact();
    void ApplyPending();
    int slot_;
    int walking_ = 0;
    bool dirty_ = false;
    std::vector<Behaviour*> items_;
    std::vector<Behaviour*> pending_;
};

// Points of the frame where engine facilities (physics, routines, tweens,
// rendering, input) plug their work in. See Loop.cpp for the order.
enum class Stage {
    InputFeed,          // devices and scripted drivers write this frame's input
    Input,              // input consumers (UI pointer routing) read it
    FixedStep,          // before components' FixedUpdate
    PhysicsStep,        // after FixedUpdate
    PhysicsReports,     // trigger and collision reports
    AfterFixedStep,     // routines waiting for a fixed step
    Routines,           // after Update: routines and tasks
    Tweens,             // tweens, scaled and unscaled
    EndOfFrame,         // after LateUpdate: end-of-frame routines
    Render,
    Count
};

// Per-world state of an engine facility (routine scheduler, tweens, physics
// world...): made on first use by World::Service<T>(), destroyed with the
// world after every object is gone. A service plugs its per-frame work in
// with AddSystem from its constructor.
class WorldService {
public:
    virtual ~WorldService() = default;
    // A behaviour stopped being live because its object was deactivated or
    // is being destroyed (not because the behaviour itself was disabled).
    virtual void OnBehaviourDeactivated(Behaviour*) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world. Creating a world makes it current.
    static World* Current() { return current_; }

    // One frame of `realDelta` seconds, in the order of Loop.cpp.
    void Frame(float realDelta);
    bool InFrame() const { return inFrame_; }

    // Adds work at a stage of every frame; returns an id for RemoveSystem.
    int AddSystem(Stage stage, std::function<void()> fn);
    void RemoveSystem(int id);

    // Calls OnApplicationQuit on every live behaviour and raises
    // Application::quitting. Safe to call more than once; runs once.
    void Quit();
    // The window's focus and minimise notifications reach behaviours and Application's events.
    void NotifyFocus(bool focused);
    void NotifyPause(bool paused);

    // The world's instance of a facility; T is constructed from World&.
    template <typename T>
    T& Service() {
        for (auto& [id, svc] : services_)
            if (id == typeid(T)) return static_cast<T&>(*svc);
        services_.emplace_back(std::type_index(typeid(T)), std::make_unique<T>(*this));
        return static_cast<T&>(*services_.back().second);
    }
    template <typename T>
    T* FindService() {
        for (auto& [id, svc] : services_)
            if (id == typeid(T)) return static_cast<T*>(svc.get());
        return nullptr;
    }

    // ---- objects ----
    GameObject* CreateObject(const std::string& name, Scene* scene);  // active, awake at once
    GameObject* CreateDetached(const std::string& name);               // no scene, no hooks yet
    void AttachToScene(GameObject* root, Scene* scene);                // wakes the hierarchy
    Component* AddComponent(GameObject* go, const TypeInfo& type);
    void SetActive(GameObject* go, bool active);
    void SetEnabled(Behaviour* b, bool enabled);
    void Reparent(Transform* t, Transform* newParent);
    int RootIndex(GameObject* go) const;
    void SetRootIndex(GameObject* go, int index);
    void MarkTemplate(GameObject* root);  // a prefab asset: out of every scene, never wakes

    void Destroy(Object* o, float delay);
    void DestroyImmediate(Object* o);
    void DontDestroyOnLoad(Object* o);
    // Deep copy of a hierarchy, detached and asleep, fields copied through the
    // Reflect lists with references into the copy remapped. Place() wakes it.
    GameObject* CloneDetached(const GameObject* original, CloneContext& ctx);
    // Puts a detached root under `parent` (local values kept) or into the active scene.
    void Place(GameObject* root, Transform* parent);

    // Every object in loaded scenes, parents before children, scene by scene.
    void ForEachSceneObject(const std::function<void(GameObject*)>& fn) const;

    // ---- scenes ----
    Scene* ActiveScene() const { return active_; }
    bool SetActiveScene(Scene* s);
    Scene* CreateScene(const std::string& name, const std::string& path = "");
    static std::unique_ptr<Scene> MakeScene(const std::string& name, const std::string& path);
    Scene* DontDestroyScene();  // made on first use
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    // Queues a parsed scene (its objects detached) to replace or join the loaded ones.
    void QueueSceneLoad(std::unique_ptr<Scene> scene, std::vector<GameObject*> roots, LoadSceneMode mode);
    void UnloadScene(Scene* s);

    // Runs a hook, logging an exception thrown from it.
    template <typename F>
    void Invoke(Object* target, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogHookError(target, hook, e.what());
        } catch (...) {
            LogHookError(target, hook, "unknown exception");
        }
    }

    size_t BehaviourCount(int slot) const;

    // Loaded assets by path (data assets and prefab templates); freed with the world.
    std::map<std::string, Object*>& AssetCache() { return assetCache_; }

private:
    friend class Transform;
    void RunStage(Stage s);
    void FixedStep();
    void RunStarts();
    void FlushDestroyQueue();
    void FlushSceneLoads();
    void TickDelayedDestroys();
    void UpdateActivity(GameObject* go);
    void Wake(Component* c);
    void Refresh(Behaviour* b);
    void GoLive(Behaviour* b);
    void GoDead(Behaviour* b);
    void DestroyNow(Object* o);
    void DestroyHierarchy(GameObject* go);
    void DestroyComponent(Component* c);
    void Detach(GameObject* go);
    // The list of detached roots, kept so that taking one out is O(1) (order is not kept).
    void AddDetached(GameObject* go);
    void RemoveDetached(GameObject* go);
    // Destroys every root of `s`, as a scene unload and the world's teardown do.
    void DestroySceneRoots(Scene* s);
    std::vector<Ref<Behaviour>> LiveBehaviours() const;
    template <typename F>
    static void ForEachInHierarchy(GameObject* root, F&& f);  // parents before children
    void LogHookError(Object* target, const char* hook, const char* what);

    static inline World* current_ = nullptr;
    World* previous_ = nullptr;
    // UpdateActivity's snapshots of component and child lists, stacked as it
    // recurses, so that switching an object on or off (a pooled effect
    // taken and given back) allocates nothing once they have grown.
    std::vector<Ref<Component>> activityComponents_;
    std::vector<Ref<Transform>> activityChildren_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* ddol_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<GameObject*> detached_;  // roots outside every scene (templates, objects being loaded)

    HookList update_{0}, fixed_{1}, late_{2};
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    struct Delayed {
        float at;
        Ref<Object> target;
    };
    std::vector<Delayed> delayed_;
    struct PendingLoad {
        std::unique_ptr<Scene> scene;
        std::vector<GameObject*> roots;
        LoadSceneMode mode;
    };
    std::vector<PendingLoad> pendingLoads_;

    struct System {
        int id;
        Stage stage;
        std::function<void()> fn;
    };
    std::vector<System> systems_;
    int nextSystemId_ = 1;

    std::map<std::string, Object*> assetCache_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldService>>> services_;

    double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
    bool inFrame_ = false;
    bool quit_ = false;
    bool tearingDown_ = false;
};

}  // namespace engine
