// Runs one command as a child process and prints its wall time in seconds, its peak resident
// size in KiB (getrusage of the child) and its exit status:
//   kovarin_timed_run [--timeout SECONDS] [--stdin FILE] -- COMMAND [ARGS...]
// The child's output goes to /dev/null. A child still running at the timeout is killed and
// reported with status "timeout".
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
    double timeout = 600;
    const char* input = "/dev/null";
    int i = 1;
    for (; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (std::string_view(argv[i]) == "--timeout" && i + 1 < argc) {
            timeout = std::atof(argv[++i]);
        } else if (std::string_view(argv[i]) == "--stdin" && i + 1 < argc) {
            input = argv[++i];
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: kovarin_timed_run [--timeout S] [--stdin FILE] -- CMD...\n");
        return 2;
    }
    char** command = argv + i + 1;

    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        sigprocmask(SIG_UNBLOCK, &childSignal, nullptr);
        const int in = open(input, O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execvp(command[0], command);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    timespec wait{};
    wait.tv_sec = time_t(timeout);
    wait.tv_nsec = long((timeout - double(wait.tv_sec)) * 1e9);
    bool timedOut = false;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (sigtimedwait(&childSignal, nullptr, &wait) < 0 && errno == EAGAIN) {
            timedOut = true;
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (timedOut) {
        std::printf("%.6f %ld timeout\n", seconds, usage.ru_maxrss);
    } else {
        std::printf("%.6f %ld %d\n", seconds, usage.ru_maxrss,
                    WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return 0;
}
