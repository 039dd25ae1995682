#pragma once
// SingleScript<T>: the one component of type T that a designer placed in the
// scene, reachable as T::I().
//
//     class CameraManager : public SingleScript<CameraManager> { ... };
//     if (auto* cams = CameraManager::I()) cams->...;
//
// The first T to wake registers itself. A second T is left alone: it stays
// alive and unregistered, and destroying it does not touch the registered
// one. I() never creates anything; it is absent (null) until a T has woken,
// and again once the registered T is destroyed. Nothing survives a scene load
// by itself: the next scene brings its own T, which registers if the old one
// is gone.
//
// The holder is a Ref, so a destroyed T (or one left from an earlier world)
// reads as absent even if its OnDestroy never ran.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace QuorviLab::Utility::Singleton {

template <typename T>
class SingleScript : public engine::Behaviour {
public:
    static T* I() { return instance.Get(); }
    static bool Exists() { return static_cast<bool>(instance); }

    // Registers this component unless a T is already registered. A subclass
    // that overrides Awake calls this first.
    void Awake() override {
        static_assert(std::is_base_of_v<SingleScript<T>, T>, "T must derive from SingleScript<T>");
        if (Exists()) return;
        instance = static_cast<T*>(this);
    }

    // A subclass that overrides OnDestroy calls this too.
    void OnDestroy() override {
        if (instance.Get() == static_cast<T*>(this)) instance.Reset();
    }

private:
    static inline engine::Ref<T> instance;
};

}  // namespace QuorviLab::Utility::Singleton
