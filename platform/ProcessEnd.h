#pragma once
// How the process ends: objects that live until it does, and the signals that ask for its end.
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

// From now on SIGTERM, SIGHUP and SIGINT no longer end the process: each one writes its number
// as one byte into a pipe and does nothing else, so that the program ends in its own time, as
// its own exit does, saving first. The read end of the pipe (non-blocking, close-on-exec) for
// the event loop to watch; the same descriptor on a second call; -1 when no pipe could be made
// (the signals then keep their default).
int WatchEndSignals();

// Empties the pipe of WatchEndSignals; the number of the last signal found in it, or 0.
int TakeEndSignals(int fd);

}  // namespace kov::platform
