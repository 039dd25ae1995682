#pragma once
// engine::Event<Args...>: an ordered list of callbacks, as a multicast delegate.
//
// - Add() appends; Remove() takes away the *last* subscription that matches.
// - Raise() calls in subscription order over the list as it was when the raise
//   began: a callback that subscribes or unsubscribes changes the list for the
//   next raise, never the walk in progress (the list is replaced, not edited).
// - Identity: a member function is matched by (object, method), a free function
//   by its address, a lambda by the key it was added with. A lambda added
//   without a key can only be removed with Clear().
// - Exceptions from a callback propagate to whoever raised the event.
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // Identity of a subscription; two subscriptions match when their keys are equal.
    struct Key {
        const void* object = nullptr;
        unsigned char method[2 * sizeof(void*)] = {};
        bool operator==(const Key& o) const {
            return object == o.object && std::memcmp(method, o.method, sizeof(method)) == 0;
        }
    };

    Event() = default;
    Event(const Event& other) : list_(other.list_) {}
    Event& operator=(const Event& other) {
        list_ = other.list_;
        return *this;
    }

    // A lambda or functor; unique unless a key is given.
    template <typename F>
    void Add(F&& f, const void* key = nullptr) {
        Append(Fn(std::forward<F>(f)), key ? KeyOf(key) : UniqueKey());
    }
    // A free function.
    void Add(void (*f)(Args...)) { Append(Fn(f), FunctionKey(f)); }
    // A member function on an object.
    template <typename T>
    void Add(T* obj, void (T::*m)(Args...)) {
        Append([obj, m](Args... a) { (obj->*m)(std::forward<Args>(a)...); }, MemberKey(obj, m));
    }

    void Remove(const void* key) { RemoveKey(KeyOf(key)); }
    void Remove(void (*f)(Args...)) { RemoveKey(FunctionKey(f)); }
    template <typename T>
    void Remove(T* obj, void (T::*m)(Args...)) { RemoveKey(MemberKey(obj, m)); }

    void Clear() { list_.reset(); }
    bool Empty() const { return !list_ || list_->empty(); }
    size_t Count() const { return list_ ? list_->size() : 0; }

    void Raise(Args... args) const {
        auto snapshot = list_;  // keeps this walk's list alive whatever the callbacks do
        if (!snapshot) return;
        for (auto& e : *snapshot) e.fn(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

private:
    struct Entry {
        Fn fn;
        Key key;
    };
    using List = std::vector<Entry>;

    static Key KeyOf(const void* key) {
        Key k;
        k.object = key;
        return k;
    }
    static Key UniqueKey() {
        static unsigned long long counter = 0;
        Key k;
        ++counter;
        std::memcpy(k.method, &counter, sizeof(counter));
        k.object = &counter;  // never a user key
        return k;
    }
    static Key FunctionKey(void (*f)(Args...)) {
        Key k;
        std::memcpy(k.method, &f, sizeof(f));
        return k;
    }
    template <typename T>
    static Key MemberKey(T* obj, void (T::*m)(Args...)) {
        static_assert(sizeof(m) <= sizeof(Key::method));
        Key k;
        k.object = obj;
        std::memcpy(k.method, &m, sizeof(m));
        return k;
    }

    void Append(Fn fn, const Key& key) {
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        next->push_back({std::move(fn), key});
        list_ = std::move(next);
    }
    void RemoveKey(const Key& key) {
        if (!list_) return;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i].key == key) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> list_;
};

}  // namespace engine
