#include "platform/Memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace kov::platform {

void* AllocateLastingBlock(std::size_t& bytes) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (bytes < kHugePage) return ::operator new(bytes);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block == nullptr) throw std::bad_alloc();
    // Only advice: where the kernel keeps no huge pages the block is as any other.
    madvise(block, rounded, MADV_HUGEPAGE);
    bytes = rounded;
    return block;
}

}  // namespace kov::platform
