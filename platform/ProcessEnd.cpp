#include "platform/ProcessEnd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kov::platform {
namespace {

struct Kept {
    const void* object;
    const Kept* next;
};

// volatile: a list that is only written would otherwise be optimised away.
const Kept* volatile keptList = nullptr;

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
int endPipe[2] = {-1, -1};

// Only write(2), which is async-signal-safe; a full pipe already holds an end request.
extern "C" void WriteEndSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = write(endPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void KeepUntilExit(const void* object) {
    if (!object) return;
    keptList = new Kept{object, keptList};
}

int WatchEndSignals() {
    if (endPipe[0] >= 0) return endPipe[0];
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    endPipe[0] = ends[0];
    endPipe[1] = ends[1];
    struct sigaction action {};
    action.sa_handler = WriteEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or write in progress goes on
    for (const int number : kEndSignals) {
        // One ignored from the start (nohup, a background job) stays ignored.
        struct sigaction before {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
    return endPipe[0];
}

int TakeEndSignals(int fd) {
    int last = 0;
    unsigned char bytes[64];
    for (ssize_t n; (n = read(fd, bytes, sizeof bytes)) > 0;) last = bytes[n - 1];
    return last;
}

}  // namespace kov::platform
