#pragma once
// ValueSubscription<T>: one widget's listener on a reactive value, owned by
// the widget so that it ends with it.
//
//     ValueSubscription<float> fill;                    // a member of the widget
//     fill.Connect(&progress, [self](float o, float n) { ... });
//     fill.Connect(&other, ...);                       // drops the first source
//     fill.Reset();                                    // listens to nothing
//
// Connecting again replaces the previous subscription, so a widget never gets
// two updates per change. Reset (and the destructor) unsubscribe, and do so
// only while the source still holds the listener: a source destroyed first
// (a module's value that goes with its scene before the screens do) is never
// touched again. The listener also checks that it is still connected, so a
// notification already under way when the widget lets go calls nothing.
//
// The handler should hold the widget as a Ref, not a raw pointer: a widget
// that is never woken gets no OnDestroy, and only its destructor lets go.
#include <functional>
#include <memory>

#include "game/persistence/ReactiveValue.h"

namespace QuorviLab::UIBuilder::AddOns {

template <typename T>
class ValueSubscription {
public:
    using Source = QuorviLab::Reactive::ReactiveValue<T>;
    using Handler = std::function<void(T, T)>;

    ValueSubscription() = default;
    ValueSubscription(const ValueSubscription&) = delete;
    ValueSubscription& operator=(const ValueSubscription&) = delete;
    ~ValueSubscription() { Reset(); }

    // Listens to `source` instead of whatever came before (absent: to
    // nothing). With executeImmediately the handler is called at once with
    // the source's (OldValue, Value).
    void Connect(Source* source, Handler handler, bool executeImmediately = true) {
        Reset();
        if (!source || !handler) return;
        auto connected = std::make_shared<bool>(true);
        connected_ = connected;
        source_ = source;
        source->AddListener(Listener(this, [connected, handler = std::move(handler)](T ov, T nv) {
                                if (*connected) handler(ov, nv);
                            }),
                            executeImmediately);
    }

    // Stops listening. Safe when the source is already gone.
    void Reset() {
        if (std::shared_ptr<bool> connected = connected_.lock()) {
            *connected = false;
            // The listener list still holds our callback, so the source lives.
            source_->OnChangedEvent.Remove(Listener(this, [](T, T) {}));
        }
        connected_.reset();
        source_ = nullptr;
    }

    // The source listened to, or null.
    Source* source() const { return connected_.expired() ? nullptr : source_; }
    bool IsConnected() const { return source() != nullptr; }

private:
    using Listener = QuorviLab::Reactive::Callback<T, T>;
    Source* source_ = nullptr;
    // Shared with the listener in the source's list: it expires once no list
    // holds the listener any more, whether unsubscribed or destroyed with
    // its source.
    std::weak_ptr<bool> connected_;
};

}  // namespace QuorviLab::UIBuilder::AddOns
