#pragma once
// Behaviour: a component with an enabled flag and the lifecycle hooks.
//
//   Awake        once, when its game object is first active in the hierarchy
//                (even while the behaviour itself is disabled)
//   OnEnable     every time it becomes enabled and active in the hierarchy
//   Start        once, before its first Update (and before its first
//                FixedUpdate); waits while the behaviour is disabled
//   FixedUpdate  every fixed step;  Update every frame;  LateUpdate after it
//   OnDisable    every time it stops being enabled and active
//   OnDestroy    when destroyed, if it was ever awake
//   OnApplicationQuit  once when the application quits
//   OnTrigger*/OnCollision*  physics reports, after the physics step
//
// Inactive objects and disabled behaviours get no steps. An exception thrown
// by a hook is logged as an error with its text and the frame goes on.
#include "engine/core/Component.h"

namespace engine {

class Collider;   // physics: the other collider of a trigger report
class Collision;  // physics: contact details of a collision report

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return live_; }
    bool HasStarted() const { return started_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*c*/) {}
    virtual void OnCollisionStay(const Collision& /*c*/) {}
    virtual void OnCollisionExit(const Collision& /*c*/) {}

    // The "enabled" flag is designer data on every behaviour; scene files
    // give it as the component's "enabled" key.
    static void Reflect(Fields& f) { Component::Reflect(f); }

private:
    friend class World;
    friend class HookList;
    bool enabled_ = true;
    bool live_ = false;     // OnEnable delivered, OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    int hookIndex_[3] = {-1, -1, -1};
};

namespace detail {
template <typename T>
uint32_t HookMask() {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        uint32_t m = 0;
        // A type that does not override a hook names Behaviour's own member.
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kHookUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kHookFixedUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kHookLateUpdate;
        using TriggerHook = void (Behaviour::*)(Collider*);
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
            !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
            !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
            m |= kHookTrigger;
        using CollisionHook = void (Behaviour::*)(const Collision&);
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook> ||
            !std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook> ||
            !std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>)
            m |= kHookCollision;
        return m;
    } else {
        return 0;
    }
}
}  // namespace detail

}  // namespace engine
