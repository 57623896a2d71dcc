#include "core/EntryList.h"

#include <algorithm>

#include "platform/Memory.h"

namespace kov {
namespace {

// One huge page first, so that even a small ledger loads without a page fault per few
// records; then blocks of 4 MiB, some seventy for a million entries.
constexpr std::size_t kFirstBlockBytes = 2 * 1024 * 1024;
constexpr std::size_t kLargestBlockBytes = 4 * 1024 * 1024;

}  // namespace

NodePool::NodePool(std::size_t nodeSize) : size_(nodeSize), blockBytes_(kFirstBlockBytes) {}

void NodePool::NewBlock() {
    // Aligned for any node: the nodes stand at multiples of their size from the block's start.
    std::size_t bytes = std::max(blockBytes_, size_);
    next_ = static_cast<char*>(platform::AllocateLastingBlock(bytes));
    end_ = next_ + bytes / size_ * size_;
    if (blockBytes_ * 2 <= kLargestBlockBytes) blockBytes_ *= 2;
}

}  // namespace kov
