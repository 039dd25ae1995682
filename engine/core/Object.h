#pragma once
// Object: the base of everything the engine can destroy (game objects,
// components, assets), and Ref<T>, the handle every reference to one uses.
//
// A Ref is an index into a process-wide slot table plus the slot's generation.
// It tests false once its object has been destroyed ("absent"), even after the
// slot is reused, and never dangles. A raw pointer to an engine object must
// not be kept across frames; keep a Ref.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {

struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};

class ObjectTable {
public:
    // Inline and constant-initialised: every Ref::Get goes through here, and a
    // function-local static would cost a call and a guard check each time.
    static ObjectTable& I() { return instance_; }
    uint32_t Alloc(Object* o);
    void Free(uint32_t index);
    Object* Get(uint32_t index, uint32_t generation) const {
        if (index == 0 || index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.ptr : nullptr;
    }
    uint32_t Generation(uint32_t index) const { return slots_[index].generation; }
    // Objects freed so far. What a Ref resolves to changes only when an
    // object is freed, so pointers resolved from Refs stay right for as long
    // as this count stays the same (a cache of them can skip the lookups).
    uint64_t FreeCount() const { return frees_; }
    size_t LiveCount() const { return slots_.empty() ? 0 : slots_.size() - 1 - free_.size(); }

private:
    constexpr ObjectTable() = default;
    static ObjectTable instance_;
    std::vector<Slot> slots_;  // slot 0 means "no object"; made with the first object
    std::vector<uint32_t> free_;
    uint64_t frees_ = 0;
};

}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The name of the object; components report their game object's name.
    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string n) { name_ = std::move(n); }

    // Unique for the life of the process.
    uint64_t InstanceId() const { return (uint64_t(generation_) << 32) | index_; }
    uint32_t SlotIndex() const { return index_; }
    uint32_t SlotGeneration() const { return generation_; }

    // True once Destroy() was called; the object still works until the end of
    // the frame, when it is torn down and every Ref to it turns false.
    bool IsDestroyRequested() const { return destroyRequested_; }

protected:
    std::string name_;

private:
    friend class World;
    uint32_t index_;
    uint32_t generation_;
    bool destroyRequested_ = false;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT: implicit, as a reference field is assigned from a pointer
        if (p) {
            const Object* o = p;
            index_ = o->SlotIndex();
            generation_ = o->SlotGeneration();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // Null when absent.
    T* Get() const {
        Object* o = detail::ObjectTable::I().Get(index_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Two refs are equal when they name the same object, or are both absent.
    template <typename U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const Object*>(Get()) == static_cast<const Object*>(o.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    // Ref that was set at some point, whatever became of its object.
    bool WasAssigned() const { return index_ != 0; }
    void Reset() { index_ = generation_ = 0; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// The engine's null test: true when o is null or names a destroyed object.
template <typename T>
bool IsAbsent(const Ref<T>& r) { return !r; }

}  // namespace engine
