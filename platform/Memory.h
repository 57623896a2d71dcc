#pragma once
// Memory for stores that hold a whole ledger.
#include <cstddef>

namespace kov::platform {

// A block of at least bytes, never to be freed; bytes is set to its whole size. A block of a
// huge page or more is whole huge pages, aligned, and asks the kernel for them: a large ledger
// then costs a few hundred page faults to fill instead of tens of thousands, which at a million
// entries was most of the load. Throws std::bad_alloc when there is no memory.
void* AllocateLastingBlock(std::size_t& bytes);

}  // namespace kov::platform
