#pragma once

#include <cstddef>

#include "qe/ActionPool.h"

namespace qe {

/// A standard allocator over the actions' pool, for the containers inside composite actions.
template <typename T>
struct ActionAllocator {
    using value_type = T;

    ActionAllocator() = default;
    template <typename U>
    ActionAllocator(const ActionAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(ActionPool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { ActionPool::deallocate(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const ActionAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const ActionAllocator<U>&) const { return false; }
};

}  // namespace qe
