#pragma once
// Objects that live until the process ends, never destroyed.
#include <memory>

namespace kov::platform {

// Keeps object reachable from a global list and never frees it: freeing a large ledger node by
// node would only delay the end of the process, which takes the memory with it. Being reachable,
// it is not counted as lost by a leak checker.
void KeepUntilExit(const void* object);

template <typename T>
void LeaveUndestroyed(std::unique_ptr<T> object) {
    KeepUntilExit(object.release());
}

}  // namespace kov::platform
