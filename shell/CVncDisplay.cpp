#include "shell/CVncDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kov {

namespace {

constexpr int kStartSeconds = 20;
constexpr int kStopSeconds = 5;
// Signals sent to the program's whole process group (Ctrl-C, a hang-up, timeout's SIGTERM) end
// the program; the keeper outlives it to clean up.
constexpr int kKeeperIgnores[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};

void Say(const std::string& text) { std::fprintf(stderr, "kovarin: %s\n", text.c_str()); }

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

bool Random(void* data, size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = getrandom(bytes, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// Eight characters, all that VNC authentication uses, without look-alikes (0 O, 1 l I).
std::string MakePassword() {
    static constexpr char kLetters[] = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY34679";
    constexpr unsigned kCount = sizeof kLetters - 1;
    std::string password;
    while (password.size() < 8) {
        unsigned char byte;
        if (!Random(&byte, 1)) return {};
        if (byte < 256 / kCount * kCount) password += kLetters[byte % kCount];
    }
    return password;
}

int CreatePrivate(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

// A folder only this account can enter, under $XDG_RUNTIME_DIR (emptied at log-out) or /tmp.
std::string MakeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::vector<std::string> bases;
    if (runtime && runtime[0] == '/') bases.emplace_back(runtime);
    bases.emplace_back("/tmp");
    for (std::string pattern : bases) {
        pattern += "/kovarin-vnc-XXXXXX";
        if (mkdtemp(pattern.data())) return pattern;
    }
    return {};
}

// Starts argv with the given standard input, output and error, and fd 3 when extra is not -1.
// It is sent SIGTERM if the keeper dies first. The pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, int in, int out, int err, int extra = -1) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t keeper = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != keeper) _exit(1);
    for (const int signal : kKeeperIgnores) std::signal(signal, SIG_DFL);
    // Moved out of the way first: any of them may already be numbered 0 to 3.
    const int wanted[] = {in, out, err, extra};
    int moved[4];
    for (int i = 0; i < 4; ++i) moved[i] = wanted[i] < 0 ? -1 : fcntl(wanted[i], F_DUPFD, 10);
    for (int i = 0; i < 4; ++i)
        if (moved[i] >= 0) dup2(moved[i], i);
    close_range(extra < 0 ? 3 : 4, ~0U, 0);
    execvp(args[0], args.data());
    _exit(127);
}

// The wait status of pid once it ended, or -1 when it has not within the time.
int WaitEnd(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return 0;
        usleep(50000);
    }
    return -1;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    if (WaitEnd(pid, kStopSeconds) >= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool ExitedCleanly(int status) { return status >= 0 && WIFEXITED(status) && !WEXITSTATUS(status); }

// The password in the server's file format, made by vncpasswd.
bool WritePasswordFile(const std::string& path, const std::string& password, int log) {
    const int file = CreatePrivate(path);
    int input[2];
    if (file < 0 || pipe2(input, O_CLOEXEC) != 0) {
        if (file >= 0) close(file);
        return false;
    }
    const pid_t pid = Spawn({"vncpasswd", "-f"}, input[0], file, log);
    close(input[0]);
    close(file);
    const std::string line = password + "\n";
    const bool sent = pid > 0 && WriteAll(input[1], line.data(), line.size());
    close(input[1]);
    if (pid <= 0) return false;
    const int status = WaitEnd(pid, kStartSeconds);
    if (status < 0) Stop(pid);
    struct stat written {};
    return sent && ExitedCleanly(status) && stat(path.c_str(), &written) == 0 &&
           written.st_size == 8;
}

// An X authority file with one random MIT-MAGIC-COOKIE-1 for any display: without it any
// account could open the X display itself and read or drive the window there.
bool WriteCookie(const std::string& path) {
    unsigned char cookie[16];
    if (!Random(cookie, sizeof cookie)) return false;
    std::string entry = "\xff\xff";  // any address
    const auto counted = [&entry](const void* data, size_t size) {
        entry += char(size >> 8);
        entry += char(size & 0xff);
        entry.append(static_cast<const char*>(data), size);
    };
    counted("", 0);  // the address
    counted("", 0);  // the display number: any
    counted("MIT-MAGIC-COOKIE-1", 18);
    counted(cookie, sizeof cookie);
    const int fd = CreatePrivate(path);
    const bool written = fd >= 0 && WriteAll(fd, entry.data(), entry.size());
    if (fd >= 0 && close(fd) != 0) return false;
    return written;
}

// The first line a started child writes on fd (closed after), waiting at most the start time;
// "" when child did not start.
std::string ReadReply(int fd, pid_t child) {
    std::string line;
    pollfd wait{fd, POLLIN, 0};
    while (child > 0 && poll(&wait, 1, kStartSeconds * 1000) > 0) {
        char c;
        if (read(fd, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    close(fd);
    return line;
}

// Starts Xvnc in folder; the display number it took, or -1 (its log says why).
int StartServer(const std::string& folder, int width, int height, int null, int log,
                pid_t& server) {
    int number[2];
    if (pipe2(number, O_CLOEXEC) != 0) return -1;
    server =
        Spawn({"Xvnc", "-displayfd", "3", "-geometry",
               std::to_string(width) + "x" + std::to_string(height), "-depth", "24", "-dpi", "96",
               // No TCP port: viewers come in through the socket alone.
               "-rfbport", "-1", "-rfbunixpath", folder + "/vnc", "-rfbunixmode", "0600",
               "-SecurityTypes", "VncAuth", "-PasswordFile", folder + "/passwd", "-auth",
               folder + "/Xauthority", "-nolisten", "tcp", "-desktop", "Kovarin"},
              null, log, log, number[1]);
    close(number[1]);
    const std::string digits = ReadReply(number[0], server);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

// A session bus of the server's own, in folder, so that nothing the window starts (an
// autolaunched bus outlives everything it was started for) is left when the keeper ends.
// The address, or "" when there is no dbus-daemon (the window then goes without a bus).
std::string StartBus(const std::string& folder, int null, int log, pid_t& bus) {
    if (!OnPath("dbus-daemon")) return {};
    int address[2];
    if (pipe2(address, O_CLOEXEC) != 0) return {};
    bus = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                 "--address=unix:path=" + folder + "/bus", "--print-address=3"},
                null, log, log, address[1]);
    close(address[1]);
    return ReadReply(address[0], bus);
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, size_t(n));
    }
    return text;
}

std::string UserAtHost() {
    const passwd* user = getpwuid(getuid());
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return std::string(user ? user->pw_name : "사용자") + "@" + host;
}

void TellHowToConnect(const std::string& socket, const std::string& password) {
    Say("창을 VNC로 보여 줍니다. 이 계정만 열 수 있는 소켓 " + socket +
        "로만 접속할 수 있고 네트워크 포트는 열지 않습니다.");
    Say("VNC 비밀번호: " + password + " (이번 실행에만 쓰입니다)");
    Say("다른 컴퓨터에서는 먼저 ssh -N -L 5900:" + socket + " " + UserAtHost() +
        " 로 소켓을 잇고, VNC 뷰어로 localhost::5900에 접속하십시오 (예: vncviewer "
        "localhost::5900).");
}

// The keeper: makes the folder, the password and the server, reports "<display>\n<folder>" on
// ready, then waits until the program has ended (alive reaches end of file) and removes it all.
[[noreturn]] void Keep(int width, int height, int alive, int ready) {
    for (const int signal : kKeeperIgnores) std::signal(signal, SIG_IGN);
    // Out of the program's process group, so that even a SIGKILL sent to the whole group
    // leaves the keeper to stop the server and remove its files.
    setsid();
    const std::string folder = MakeFolder();
    if (folder.empty()) {
        Say("VNC 서버의 폴더를 만들 수 없습니다.");
        _exit(1);
    }
    const std::string socket = folder + "/vnc";
    const std::string logPath = folder + "/Xvnc.log";
    const int log = CreatePrivate(logPath);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const std::string password = MakePassword();
    pid_t server = -1;
    pid_t bus = -1;
    int display = -1;
    if (socket.size() >= sizeof(sockaddr_un{}.sun_path)) {
        Say("VNC 소켓의 경로가 너무 깁니다: " + socket);
    } else if (log < 0 || null < 0 || password.empty() ||
               !WritePasswordFile(folder + "/passwd", password, log) ||
               !WriteCookie(folder + "/Xauthority")) {
        Say("VNC 서버의 비밀번호 파일을 " + folder + "에 만들 수 없습니다.");
    } else if ((display = StartServer(folder, width, height, null, log, server)) < 0) {
        const int logRead = open(logPath.c_str(), O_RDONLY | O_CLOEXEC);
        Say("VNC 서버(Xvnc)를 시작할 수 없습니다. 서버의 기록:\n" + ReadAll(logRead));
        if (logRead >= 0) close(logRead);
    } else {
        TellHowToConnect(socket, password);
        const std::string busAddress = StartBus(folder, null, log, bus);
        const std::string report = std::to_string(display) + "\n" + folder + "\n" + busAddress;
        WriteAll(ready, report.data(), report.size());
    }
    close(ready);
    if (display >= 0) ReadAll(alive);
    if (bus > 0) Stop(bus);
    if (server > 0) Stop(server);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    _exit(display >= 0 ? 0 : 1);
}

}  // namespace

bool CVncDisplay::Start(int width, int height) {
    for (const char* program : {"Xvnc", "vncpasswd"}) {
        if (OnPath(program)) continue;
        Say(std::string(program) +
            "가 없습니다. ./scripts/setup.sh로 tigervnc-standalone-server와 tigervnc-tools를 "
            "설치하십시오.");
        return false;
    }
    int alive[2], ready[2];
    if (pipe2(alive, O_CLOEXEC) != 0 || pipe2(ready, O_CLOEXEC) != 0 || (m_keeper = fork()) < 0) {
        Say(std::string("VNC 서버를 시작할 수 없습니다: ") + std::strerror(errno));
        return false;
    }
    if (m_keeper == 0) {
        close(alive[1]);
        close(ready[0]);
        Keep(width, height, alive[0], ready[1]);
    }
    close(alive[0]);
    close(ready[1]);
    m_alive = alive[1];
    const std::string report = ReadAll(ready[0]);
    close(ready[0]);
    const size_t newline = report.find('\n');
    if (newline == std::string::npos) return false;  // the keeper said why
    const size_t busLine = report.find('\n', newline + 1);
    const std::string folder = report.substr(newline + 1, busLine - newline - 1);
    setenv("DISPLAY", (":" + report.substr(0, newline)).c_str(), 1);
    setenv("XAUTHORITY", (folder + "/Xauthority").c_str(), 1);
    if (busLine != std::string::npos && busLine + 1 < report.size())
        setenv("DBUS_SESSION_BUS_ADDRESS", report.substr(busLine + 1).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

CVncDisplay::~CVncDisplay() {
    if (m_alive >= 0) close(m_alive);
    if (m_keeper > 0)
        while (waitpid(m_keeper, nullptr, 0) < 0 && errno == EINTR) {
        }
}

}  // namespace kov
