#pragma once
// Callbacks and the listener list of observable values.
//
// A Callback is a function with an identity, so that it can be unsubscribed
// again: a free function is identified by its address, a member function by
// (object, method), a lambda by the key it is given, or else by itself (its
// copies share the identity, so keep the Callback to unsubscribe it).
//
//     ReactiveInt coins(0);
//     Callback<int, int> show(this, &CoinLabel::OnCoins);
//     coins.OnChangedEvent.Add(show);
//     coins.OnChangedEvent.Remove(Callback<int, int>(this, &CoinLabel::OnCoins));  // same identity
//
// The ListenerList is replaced as a whole on every subscribe or unsubscribe
// by a compare-and-swap loop, so subscriptions from several threads never
// lose one another; a notification walks the list as it was when it began,
// so a listener that subscribes or unsubscribes changes the next walk only.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace QuorviLab::Reactive {

struct CallbackKey {
    const void* object = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};
    std::uint64_t serial = 0;  // non-zero for callbacks identified by themselves

    bool operator==(const CallbackKey& o) const {
        return object == o.object && serial == o.serial && std::memcmp(method, o.method, sizeof(method)) == 0;
    }
};

// A fresh identity for a callback identified by itself.
std::uint64_t NextCallbackSerial();

template <typename... Args>
class Callback {
public:
    using Fn = std::function<void(Args...)>;

    // A free function.
    Callback(void (*f)(Args...)) : fn_(f) { std::memcpy(key_.method, &f, sizeof(f)); }  // NOLINT: implicit on purpose

    // A member function of an object.
    template <typename T>
    Callback(T* object, void (T::*method)(Args...))
        : fn_([object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); }) {
        static_assert(sizeof(method) <= sizeof(key_.method));
        key_.object = object;
        std::memcpy(key_.method, &method, sizeof(method));
    }

    // A lambda or functor, identified by `key`.
    template <typename F>
    Callback(const void* key, F&& f) : fn_(std::forward<F>(f)) {
        key_.object = key;
    }

    // A lambda or functor, identified by itself.
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                      std::is_invocable_v<F&, Args...>>>
    Callback(F&& f) : fn_(std::forward<F>(f)) {  // NOLINT: implicit on purpose
        key_.serial = NextCallbackSerial();
    }

    void operator()(Args... args) const { fn_(args...); }
    const CallbackKey& Key() const { return key_; }
    bool operator==(const Callback& o) const { return key_ == o.key_; }

private:
    Fn fn_;
    CallbackKey key_;
};

template <typename... Args>
class ListenerList {
public:
    using Listener = Callback<Args...>;
    using List = std::vector<Listener>;

    explicit ListenerList(const Listener& first) : list_(std::make_shared<const List>(List{first})) {}
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Appends; the same callback may be in the list more than once.
    void Add(const Listener& listener) {
        Update([&](List& list) {
            list.push_back(listener);
            return true;
        });
    }

    // Removes the last subscription with the same identity; none, nothing.
    void Remove(const Listener& listener) {
        Update([&](List& list) {
            for (std::size_t i = list.size(); i-- > 0;) {
                if (list[i] == listener) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    return true;
                }
            }
            return false;
        });
    }

    // Drops every subscription; `only` becomes the whole list.
    void Reset(const Listener& only) { list_.store(std::make_shared<const List>(List{only})); }

    // Calls every listener in subscription order. Exceptions propagate.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_.load();
        for (const Listener& l : *snapshot) l(args...);
    }

    std::size_t Count() const { return list_.load()->size(); }

private:
    // Builds a changed copy of the current list and swaps it in, unless
    // another change got there first, in which case it starts over from that.
    template <typename Change>
    void Update(Change&& change) {
        std::shared_ptr<const List> current = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(*current);
            if (!change(*next)) return;
            if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
};

// The do-nothing listener a new value starts with: one per listener type,
// made on first use, shared by every value of that type.
template <typename... Args>
const Callback<Args...>& SharedEmptyListener() {
    static const Callback<Args...> empty([](Args...) {});
    return empty;
}

// The do-nothing listener that RemoveAllListeners installs; a different
// object from SharedEmptyListener.
template <typename... Args>
const Callback<Args...>& SharedClearedListener() {
    static const Callback<Args...> empty([](Args...) {});
    return empty;
}

}  // namespace QuorviLab::Reactive
