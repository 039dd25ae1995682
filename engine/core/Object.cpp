#include "engine/core/Object.h"

namespace engine {
namespace detail {

// Constant-initialised, so it exists before any object and outlives every
// object destroyed during static destruction.
constinit ObjectTable ObjectTable::instance_;

uint32_t ObjectTable::Alloc(Object* o) {
    if (slots_.empty()) slots_.resize(1);  // slot 0 means "no object"
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].ptr = o;
    return index;
}

void ObjectTable::Free(uint32_t index) {
    Slot& s = slots_[index];
    s.ptr = nullptr;
    ++s.generation;  // every outstanding Ref to the old object now misses
    if (s.generation == 0) s.generation = 1;
    free_.push_back(index);
    ++frees_;
}

}  // namespace detail

Object::Object() {
    auto& table = detail::ObjectTable::I();
    index_ = table.Alloc(this);
    generation_ = table.Generation(index_);
}

Object::~Object() { detail::ObjectTable::I().Free(index_); }

}  // namespace engine
