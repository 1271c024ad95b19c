#pragma once

#include <cstddef>

namespace qe {

/// The memory of actions and of the lists inside composite actions: blocks of a few sizes
/// recycled through free lists, so a game that has warmed up starts actions without touching the
/// heap. Single-threaded, like the scene graph. Sanitizer builds go straight to the heap, where
/// its checks matter more. Blocks larger than the largest size class come from the heap too.
class ActionPool {
public:
    static void* allocate(std::size_t size);
    /// `size` is the one the block was allocated with.
    static void deallocate(void* block, std::size_t size);
};

}  // namespace qe
