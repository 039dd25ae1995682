#pragma once
// Random picks that never give the same element twice in a row.
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "game/utils/ArrayExtensions.h"

namespace Quorvi::Trundle::ProjectSpecific {

template <typename T>
class RandomUtility {
public:
    // The owner's list; picks take elements out of it and put them back, so
    // it must outlive the picker. Absent until set.
    std::vector<T>* collection = nullptr;
    std::optional<T> previous;  // the element returned last

    // The element returned last stays out of `collection` until the next pick.
    // Needs at least two elements: with one, the second pick finds the list
    // empty and throws std::out_of_range.
    T GetRandomWithoutRepeat() {
        if (!collection) throw std::logic_error("RandomUtility: no collection set");
        T element = QuorviLab::Extensions::ArrayExtensions::RandomElement(*collection);
        auto it = std::find(collection->begin(), collection->end(), element);
        if (it != collection->end()) collection->erase(it);
        if (IsPresent(previous)) collection->push_back(*previous);
        previous = element;
        return element;
    }

private:
    static bool IsPresent(const std::optional<T>& v) {
        if (!v) return false;
        if constexpr (std::is_pointer_v<T>) return *v != nullptr;
        return true;
    }
};

}  // namespace Quorvi::Trundle::ProjectSpecific
