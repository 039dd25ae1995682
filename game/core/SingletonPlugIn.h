#pragma once
// SingletonPlugIn<T>: a singleton component that may be placed in a scene or
// made on demand, and that can outlive scene loads.
//
//     class LevelManager : public SingletonPlugIn<LevelManager> { void Init() override; };
//     LevelManager::I();      // the registered one, or null; never creates
//     LevelManager::AutoI();  // creates "[SINGLETON] <qualified name>" if needed
//
// When a T wakes and none is registered, it registers; then, if isAutoInit,
// its Init() runs; then, if isDontDestroyOnLoad and it is not already in the
// "DontDestroyOnLoad" scene, the root of its hierarchy is kept across scene
// loads. A T that wakes while another T is registered destroys its own game
// object (at the end of the frame), so the first instance wins.
//
// AutoI() makes the object itself and always calls Init() once after the
// component has registered (a T whose isAutoInit is set by its constructor
// gets Init() twice: once on waking, once from AutoI()).
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/SingletonBehaviour.h"
#include "game/core/TypeName.h"

namespace Quorvi::SDK::Core::Singletons {

template <typename T>
class SingletonPlugIn : public Quorvi::SDK::Core::Behaviours::SingletonBehaviour {
public:
    bool isDontDestroyOnLoad = false;  // keep the hierarchy's root across scene loads
    bool isAutoInit = false;           // call Init() as soon as this registers

    static T* I() { return _instance.Get(); }
    static bool IsExist() { return static_cast<bool>(_instance); }

    static T* AutoI() {
        if (!_instance) {
            engine::GameObject* go =
                engine::GameObject::Create("[SINGLETON] " + QuorviLab::Utility::Singleton::QualifiedTypeName<T>());
            T* component = go->AddComponent<T>();  // wakes and registers at once
            _instance = component;
            if (component) component->Init();
            engine::DontDestroyOnLoad(go);
        }
        return _instance.Get();
    }

    static void Reflect(engine::Fields& f) {
        SingletonBehaviour::Reflect(f);
        f.Add("isDontDestroyOnLoad", &SingletonPlugIn::isDontDestroyOnLoad)
            .Add("isAutoInit", &SingletonPlugIn::isAutoInit);
    }

protected:
    void InitSingleton() override {
        static_assert(std::is_base_of_v<SingletonPlugIn<T>, T>, "T must derive from SingletonPlugIn<T>");
        T* self = static_cast<T*>(this);
        if (!_instance) {
            _instance = self;
            if (isAutoInit) Init();
            if (isDontDestroyOnLoad && !InSurvivorScene()) engine::DontDestroyOnLoad(transform()->root()->gameObject());
        } else if (_instance.Get() != self) {
            engine::Destroy(gameObject());
        }
    }

    void OnDestroy() override {
        if (_instance.Get() == static_cast<T*>(this)) _instance.Reset();
    }

private:
    bool InSurvivorScene() const {
        const engine::Scene* scene = gameObject()->scene();
        return scene && scene->name().find(engine::SceneManager::kDontDestroyOnLoadSceneName) != std::string::npos;
    }

    static inline engine::Ref<T> _instance;
};

}  // namespace Quorvi::SDK::Core::Singletons
