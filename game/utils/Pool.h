#pragma once
// A first-in-first-out pool of inactive copies of a template component's
// object, for things that appear and disappear often.
//
//     Pool<JointHolder> dudes(templateDude, 20, container);
//     JointHolder* d = dudes.Get();      // active
//     dudes.Release(d);                  // inactive, back in the queue
#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"

namespace QuorviLab::Pool {

template <typename T>
class PoolBase {
public:
    virtual ~PoolBase() = default;

    virtual void InitializePool(int count) = 0;
    virtual T* Get(bool isActivate = true) = 0;
    virtual bool Release(T* go) = 0;
    virtual void Populate() = 0;
    virtual T* Spawn() = 0;

    // Releases every element of `list`, in list order; the list ends empty.
    void ResetFromList(std::vector<T*>& list) {
        while (!list.empty()) {
            T* first = list.front();
            list.erase(list.begin());
            Release(first);
        }
    }
    // Releases the element at `index` (its first occurrence leaves the list).
    // An index outside the list throws std::out_of_range.
    void ResetFromList(std::vector<T*>& list, int index) {
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
        T* item = list[static_cast<size_t>(index)];
        list.erase(std::find(list.begin(), list.end(), item));
        Release(item);
    }
    // Releases `item` if the list holds it; otherwise nothing.
    void ResetFromList(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        Release(item);
    }

    size_t IdleCount() const { return pool.size(); }

protected:
    std::deque<engine::Ref<T>> pool;  // idle instances, oldest first
    engine::Ref<engine::Transform> parent;
};

template <typename T>
class Pool : public PoolBase<T> {
public:
    Pool(T* templateObject, int count, engine::Transform* parent) : template_(templateObject) {
        this->parent = parent;
        InitializePool(count);
    }

    void InitializePool(int count) override {
        for (int i = 0; i < count; ++i)
            if (T* t = Spawn()) this->pool.push_back(t);
    }

    // A copy of the template under the parent, inactive; not queued.
    T* Spawn() override {
        T* original = template_.Get();
        if (!original) {
            engine::Log::Error("Pool: the template object is absent");
            return nullptr;
        }
        T* copy = engine::Instantiate(original, this->parent.Get());
        if (copy) copy->gameObject()->SetActive(false);
        return copy;
    }

    void Populate() override {
        if (T* t = Spawn()) this->pool.push_back(t);
    }

    // The oldest idle instance (a new one when none is idle: the pool grows
    // without limit), active or inactive as asked. Idle instances destroyed
    // meanwhile are dropped from the queue.
    T* Get(bool isActivate = true) override {
        T* item = nullptr;
        while (!item && !this->pool.empty()) {
            item = this->pool.front().Get();
            this->pool.pop_front();
        }
        if (!item) item = Spawn();
        if (item) item->gameObject()->SetActive(isActivate);
        return item;
    }

    // Deactivates and queues `go`; false if it is already queued (or absent).
    // Any instance of T is accepted, also one this pool never made.
    bool Release(T* go) override {
        if (!go || !engine::Ref<T>(go)) return false;
        for (const auto& r : this->pool)
            if (r.Get() == go) return false;
        go->gameObject()->SetActive(false);
        this->pool.push_back(go);
        return true;
    }

    T* Template() const { return template_.Get(); }

private:
    engine::Ref<T> template_;
};

}  // namespace QuorviLab::Pool
