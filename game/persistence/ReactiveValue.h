#pragma once
// ReactiveValue<T>: a value that calls its listeners with (old value, new
// value) on every assignment, equal or not.
//
//     ReactiveInt coins(5);            // Value() 5, OldValue() 0
//     coins.AddListener(show);         // show(0, 5) at once
//     coins.SetValue(5);               // every listener gets (5, 5)
//
// A listener sees the new value in Value() and the previous one in
// OldValue(), and may assign the value again: that runs a whole nested
// notification before the outer one goes on with its remaining listeners.
// Value access is main-thread only; subscribing is safe from any thread
// (see Listeners.h).
#include <utility>

#include "game/persistence/Listeners.h"

namespace QuorviLab::Reactive {

template <typename T>
class ReactiveValue {
public:
    using Listener = Callback<T, T>;

    // One do-nothing listener, then initValue assigned through SetValue, so
    // OldValue() starts as the default of T.
    explicit ReactiveValue(T initValue) : OnChangedEvent(SharedEmptyListener<T, T>()) {
        SetValue(std::move(initValue));
    }
    ReactiveValue(const ReactiveValue&) = delete;
    ReactiveValue& operator=(const ReactiveValue&) = delete;

    const T& Value() const { return value; }

    void SetValue(T v) {
        oldValue = value;
        value = v;
        const T old = oldValue;  // the arguments every listener of this assignment gets
        OnChangedEvent.Raise(old, v);
    }

    const T& OldValue() const { return oldValue; }

    // Subscribes; with executeImmediately, calls this listener alone at once
    // with (OldValue(), Value()).
    void AddListener(const Listener& callback, bool executeImmediately = true) {
        OnChangedEvent.Add(callback);
        if (executeImmediately) callback(oldValue, value);
    }

    // Calls every listener with (OldValue(), Value()); changes nothing.
    void Pulse() {
        const T old = oldValue;
        const T current = value;
        OnChangedEvent.Raise(old, current);
    }

    // Sets both Value() and OldValue() to v; calls no one.
    void SetWithoutPulse(T v) {
        value = v;
        oldValue = std::move(v);
    }

    operator T() const { return value; }  // NOLINT: used where a T is expected

private:
    T value{};
    T oldValue{};

public:
    ListenerList<T, T> OnChangedEvent;
};

class ReactiveBool : public ReactiveValue<bool> {
public:
    explicit ReactiveBool(bool initValue) : ReactiveValue<bool>(initValue) {}
};

class ReactiveInt : public ReactiveValue<int> {
public:
    explicit ReactiveInt(int initValue) : ReactiveValue<int>(initValue) {}
};

class ReactiveFloat : public ReactiveValue<float> {
public:
    explicit ReactiveFloat(float initValue) : ReactiveValue<float>(initValue) {}
};

}  // namespace QuorviLab::Reactive
