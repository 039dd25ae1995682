#pragma once
// SSingleton<T>: a singleton component made on first use, never placed by
// hand. Every such component lives on one shared object named
// "SSingletonContainer" that survives scene loads.
//
//     class RoutineRunner : public SSingleton<RoutineRunner> { ... };
//     RoutineRunner::I()->...;   // adds the component (and the container) if needed
//
// Destroying any on-demand singleton makes the holder forget the container
// object (the others stay on it and keep working), so the next one made gets
// a fresh "SSingletonContainer" of its own.
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace QuorviLab::Utility::Singleton {

class SSingletonContainer : public engine::Behaviour {
public:
    // Adds a new T to the container object, making the container first if
    // there is none. Always adds: use SSingleton<T>::I() to reach the one T.
    template <typename T>
    static T* AddSingleton() {
        if (!container) {
            engine::GameObject* go = engine::GameObject::Create("SSingletonContainer");
            container = go;
            engine::DontDestroyOnLoad(go);
        }
        return container->AddComponent<T>();
    }

    // Forgets the container object. A subclass that overrides OnDestroy calls this.
    void OnDestroy() override { container.Reset(); }

protected:
    static inline engine::Ref<engine::GameObject> container;
};

template <typename T>
class SSingleton : public SSingletonContainer {
public:
    static T* I() {
        static_assert(std::is_base_of_v<SSingleton<T>, T>, "T must derive from SSingleton<T>");
        if (!instance) instance = AddSingleton<T>();
        return instance.Get();
    }
    static bool Existing() { return static_cast<bool>(instance); }

    // Forgets the container, then this instance. An extra T added with
    // AddSingleton<T>() directly is not the instance, and destroying it
    // leaves the instance registered.
    void OnDestroy() override {
        SSingletonContainer::OnDestroy();
        if (instance.Get() == static_cast<T*>(this)) instance.Reset();
    }

private:
    static inline engine::Ref<T> instance;
};

}  // namespace QuorviLab::Utility::Singleton
