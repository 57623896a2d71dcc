#include "core/EntryList.h"

#include "platform/Memory.h"

namespace kov {
namespace {

// Small ledgers (and the many short lists of a test run) stay small; a large one gets blocks
// of a few megabytes, a few hundred for a million entries.
constexpr std::size_t kFirstBlockBytes = 64 * 1024;
constexpr std::size_t kLargestBlockBytes = 4 * 1024 * 1024;

}  // namespace

NodePool::NodePool(std::size_t nodeSize)
    : size_(nodeSize),
      blockNodes_(kFirstBlockBytes / nodeSize > 0 ? kFirstBlockBytes / nodeSize : 1) {}

void NodePool::NewBlock() {
    // Aligned for any node: the nodes stand at multiples of their size from the block's start.
    next_ = static_cast<char*>(platform::AllocateLastingBlock(blockNodes_ * size_));
    end_ = next_ + blockNodes_ * size_;
    if ((blockNodes_ * 2) * size_ <= kLargestBlockBytes) blockNodes_ *= 2;
}

}  // namespace kov
