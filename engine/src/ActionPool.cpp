#include "qe/ActionPool.h"

#include <new>

namespace qe {

#if defined(__SANITIZE_ADDRESS__)
#define QE_ACTION_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QE_ACTION_POOL 0
#endif
#endif
#ifndef QE_ACTION_POOL
#define QE_ACTION_POOL 1
#endif

namespace {

constexpr std::size_t kGranule = 16;  // every block is a multiple of this, aligned to it
constexpr std::size_t kClasses = 16;  // blocks of 16, 32, ... 256 bytes
constexpr std::size_t kChunkBytes = 8192;

struct FreeBlock {
    FreeBlock* next;
};

// Never destroyed: actions may still be released while statics are torn down at exit.
FreeBlock* g_free[kClasses] = {};

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

// A new chunk cut into blocks of one class, all put on its free list.
void refill(std::size_t sizeClass) {
    const std::size_t blockBytes = (sizeClass + 1) * kGranule;
    const std::size_t count = kChunkBytes / blockBytes;
    char* chunk = static_cast<char*>(::operator new(count * blockBytes, std::align_val_t(kGranule)));
    for (std::size_t i = count; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockBytes);
        block->next = g_free[sizeClass];
        g_free[sizeClass] = block;
    }
}

}  // namespace

void* ActionPool::allocate(std::size_t size) {
    const std::size_t sizeClass = classOf(size);
    if (!QE_ACTION_POOL || sizeClass >= kClasses) {
        return ::operator new(size, std::align_val_t(kGranule));
    }
    if (g_free[sizeClass] == nullptr) {
        refill(sizeClass);
    }
    FreeBlock* block = g_free[sizeClass];
    g_free[sizeClass] = block->next;
    return block;
}

void ActionPool::deallocate(void* block, std::size_t size) {
    if (block == nullptr) {
        return;
    }
    const std::size_t sizeClass = classOf(size);
    if (!QE_ACTION_POOL || sizeClass >= kClasses) {
        ::operator delete(block, std::align_val_t(kGranule));
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = g_free[sizeClass];
    g_free[sizeClass] = free;
}

}  // namespace qe
