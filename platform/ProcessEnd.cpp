#include "platform/ProcessEnd.h"

namespace kov::platform {
namespace {

struct Kept {
    const void* object;
    const Kept* next;
};

// volatile: a list that is only written would otherwise be optimised away.
const Kept* volatile keptList = nullptr;

}  // namespace

void KeepUntilExit(const void* object) {
    if (!object) return;
    keptList = new Kept{object, keptList};
}

}  // namespace kov::platform
