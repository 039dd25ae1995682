#pragma once
// Random picks from lists, and taking the first element off a list.
#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace QuorviLab::Extensions {

class ArrayExtensions {
public:
    // One shared generator, seeded from the clock when first used. Tests may reseed it.
    static std::mt19937& Rand();

    // A uniform index in [0, length); length must be positive.
    static size_t NextIndex(size_t length);

    // A uniformly chosen element. An empty list throws std::out_of_range.
    template <typename T>
    static T& RandomElement(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Index was out of range.");
        return list[NextIndex(list.size())];
    }
    template <typename T>
    static const T& RandomElement(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Index was out of range.");
        return list[NextIndex(list.size())];
    }
    template <typename T, size_t N>
    static T& RandomElement(std::array<T, N>& array) {
        if (N == 0) throw std::out_of_range("Index was out of range.");
        return array[NextIndex(N)];
    }

    // Removes the first element and returns it. An empty list throws std::out_of_range.
    template <typename T>
    static T Dequeue(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Index was out of range.");
        T first = std::move(list.front());
        list.erase(list.begin());
        return first;
    }
};

}  // namespace QuorviLab::Extensions
