// The real window, with a throwaway home folder.
//   realwindow_test x11 KOVARIN SCREEN(WxH) EXPECTED_SCALE SCREENSHOT.png
// starts `kovarin` on an Xvfb display, checks the size it chose for the screen, taps 환경 설정
// with xdotool (a real X pointer) and checks that the settings sheet opened over the main menu;
// exits 77 (skipped) when Xvfb or xdotool is missing or the X server cannot start.
//   realwindow_test vnc KOVARIN SCREENSHOT.png
// starts `kovarin` with no display at all and checks that it serves its window over VNC on a
// socket of its owner's only, with no TCP port: the account nobody (when the test runs as root)
// can open neither the socket nor the X display, a wrong password is refused, the right one
// gets the main menu's picture; and that a crash leaves no server or files behind. Exits 77
// (skipped) when Xvnc is missing.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VncAuth.h"

// Last: Xlib's macros (Status, None, Bool) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

constexpr int kSkipped = 77;
constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr int kTitleHeight = 26;
// 환경 설정: the fourth button of the main menu (client area x 160, y 204, 75 x 60).
constexpr int kSettingsButtonX = 160 + 75 / 2;
constexpr int kSettingsButtonY = kTitleHeight + 204 + 60 / 2;
// A page of a sheet draws a black rule across the screen 22 pixels below its top.
constexpr int kPageRuleY = kTitleHeight + 22;

int Fail(const std::string& why) {
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    return 1;
}

int Skip(const std::string& why) {
    std::fprintf(stderr, "SKIP: %s\n", why.c_str());
    return kSkipped;
}

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// The environment of the programs started: this one's, less what would choose a display,
// a scale or the user's own files.
std::vector<std::string> ChildEnvironment(const std::string& display,
                                          const std::filesystem::path& home) {
    std::vector<std::string> env;
    const char* dropped[] = {
        "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "QT_SCALE_FACTOR=", "HOME=", "XDG_"};
    for (char** entry = environ; *entry; ++entry) {
        bool keep = true;
        for (const char* prefix : dropped)
            if (std::strncmp(*entry, prefix, std::strlen(prefix)) == 0) keep = false;
        if (keep) env.emplace_back(*entry);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("XDG_RUNTIME_DIR=" + (home / "runtime").string());
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts argv; stdout and stderr go to outFd and errFd when they are not -1. The pid, or -1.
pid_t Start(std::vector<std::string> argv, std::vector<std::string> env, int outFd = -1,
            int keepFd = -1, int errFd = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);  // a group of its own, as a terminal gives a program
    if (outFd >= 0) dup2(outFd, STDOUT_FILENO);
    if (errFd >= 0) dup2(errFd, STDERR_FILENO);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    execve(args[0], args.data(), envp.data());
    _exit(127);
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// Runs argv to its end; its standard output.
std::string Capture(std::vector<std::string> argv, std::vector<std::string> env) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = Start(std::move(argv), std::move(env), out[1]);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return text;
}

// Polls until done() or about 20 s have passed.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Starts Xvfb on a free display; its name (":N"), or empty.
std::string StartXvfb(const std::string& xvfb, const std::string& screen, pid_t& pid,
                      std::vector<std::string> env) {
    int ready[2];
    if (pipe(ready) != 0) return {};
    pid = Start({xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", screen + "x24",
                 "-nolisten", "tcp"},
                std::move(env), -1, ready[1]);
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    while (poll(&wait, 1, 10000) > 0) {
        char c;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    return number.empty() ? std::string() : ":" + number;
}

QImage Grab(Display* display, Window window, int width, int height) {
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return {};
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            picture.setPixel(x, y, qRgb(int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)));
        }
    XDestroyImage(image);
    return picture;
}

// A row of the screen (logical y) that is black for nearly its whole width.
bool BlackRowNear(const QImage& picture, int scale, int logicalY) {
    for (int y = (logicalY - 4) * scale; y <= (logicalY + 4) * scale; ++y) {
        if (y < 0 || y >= picture.height()) continue;
        int black = 0;
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 40) ++black;
        if (black * 10 >= picture.width() * 9) return true;
    }
    return false;
}

bool SameRegion(const QImage& a, const QImage& b, const QRect& region) {
    return a.copy(region) == b.copy(region);
}

// The main menu is up: the title bar is drawn and the background picture's green hills cover
// the bottom of the client area.
bool LooksLikeTheMainMenu(const QImage& picture, int scale) {
    const QColor title = picture.pixelColor(2 * scale, 2 * scale);
    const QColor hill = picture.pixelColor(130 * scale, (kTitleHeight + 230) * scale);
    return title.blue() > 100 && title.red() < 40 && hill.green() > hill.red() + 20 &&
           hill.green() > hill.blue() + 20;
}

void MakeHome(const std::filesystem::path& home) {
    for (const char* sub : {"config", "data", "runtime"}) {
        std::filesystem::create_directories(home / sub);
        std::filesystem::permissions(home / sub, std::filesystem::perms::owner_all);
    }
}

int RunOnX11(const std::string& kovarin, const std::string& screen, int expectedScale,
             const std::string& screenshot, const std::filesystem::path& home) {
    const auto xvfb = FindProgram("Xvfb");
    if (!xvfb) return Skip("Xvfb is not installed (scripts/setup.sh installs it)");
    const auto xdotool = FindProgram("xdotool");
    if (!xdotool) return Skip("xdotool is not installed (scripts/setup.sh installs it)");

    MakeHome(home);
    pid_t server = -1;
    const std::string display = StartXvfb(*xvfb, screen, server, ChildEnvironment(":0", home));
    if (display.empty()) {
        Stop(server);
        return Skip("Xvfb could not start");
    }
    const std::vector<std::string> env = ChildEnvironment(display, home);
    const pid_t program = Start({kovarin}, env);
    Display* x = XOpenDisplay(display.c_str());

    const auto finish = [&](int result) {
        if (x) XCloseDisplay(x);
        Stop(program);
        Stop(server);
        return result;
    };
    if (!x) return finish(Skip("cannot open the Xvfb display"));

    Window window = 0;
    WaitFor([&] {
        const std::string found =
            Capture({*xdotool, "search", "--onlyvisible", "--name", "^Kovarin$"}, env);
        window = Window(std::strtoul(found.c_str(), nullptr, 10));
        return window != 0 || !Alive(program);
    });
    if (!Alive(program)) return finish(Fail("kovarin ended before its window came up"));
    if (window == 0) return finish(Fail("no window titled \"Kovarin\" appeared"));

    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) return finish(Fail("window attributes"));
    const int scale = attributes.width / kWidth;
    if (attributes.width != kWidth * expectedScale || attributes.height != kHeight * expectedScale)
        return finish(Fail("window is " + std::to_string(attributes.width) + "x" +
                           std::to_string(attributes.height) + " on a " + screen +
                           " screen, expected scale " + std::to_string(expectedScale)));

    QImage before;
    if (!WaitFor([&] {
            before = Grab(x, window, attributes.width, attributes.height);
            return !before.isNull() && LooksLikeTheMainMenu(before, scale);
        }))
        return finish(Fail("the main menu did not appear"));
    if (BlackRowNear(before, scale, kPageRuleY))
        return finish(Fail("a page rule is drawn before any sheet opened"));

    Capture({*xdotool, "mousemove", "--window", std::to_string(window),
             std::to_string(kSettingsButtonX * scale), std::to_string(kSettingsButtonY * scale),
             "click", "1"},
            env);

    QImage after;
    const bool opened = WaitFor([&] {
        after = Grab(x, window, attributes.width, attributes.height);
        return !after.isNull() && BlackRowNear(after, scale, kPageRuleY);
    });
    if (!after.isNull()) after.save(QString::fromStdString(screenshot), "PNG");
    if (!opened) return finish(Fail("the settings sheet did not open (see " + screenshot + ")"));
    // The title bar now carries the sheet's caption instead of the main menu's.
    const QRect caption(0, 0, 150 * scale, kTitleHeight * scale);
    if (SameRegion(before, after, caption))
        return finish(Fail("the title bar still shows the main menu's caption"));
    if (!Alive(program)) return finish(Fail("kovarin ended"));
    std::printf("settings sheet opened; screenshot %s\n", screenshot.c_str());
    return finish(0);
}

// Reads exactly size bytes, waiting at most 10 s for each part.
bool ReadFully(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 10000) <= 0) return false;
        const ssize_t n = read(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

bool WriteFully(int fd, const void* data, size_t size) {
    return send(fd, data, size, MSG_NOSIGNAL) == ssize_t(size);
}

std::uint16_t Big16(const unsigned char* p) { return std::uint16_t(p[0] << 8 | p[1]); }

std::uint32_t Big32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A connection to a Unix socket; -1 with errno set.
int ConnectUnix(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

// The viewer's side of the handshake (RFB 3.8, VNC authentication) up to the server's init,
// which gives the screen's size; empty when it got in, else what stopped it.
std::string LogIn(int fd, const std::string& password, QSize& size) {
    char version[12];
    if (!ReadFully(fd, version, sizeof version) || std::string(version, 8) != "RFB 003.")
        return "no RFB greeting";
    unsigned char count = 0;
    if (!WriteFully(fd, "RFB 003.008\n", 12) || !ReadFully(fd, &count, 1))
        return "no security types";
    std::string types(count, '\0');
    if (count == 0 || !ReadFully(fd, types.data(), types.size())) return "the server refused";
    if (types.find('\1') != std::string::npos) return "the server offers no authentication";
    if (types.find('\2') == std::string::npos) return "the server offers no VNC authentication";
    const unsigned char vncAuth = 2;
    unsigned char challenge[16];
    if (!WriteFully(fd, &vncAuth, 1) || !ReadFully(fd, challenge, sizeof challenge))
        return "no challenge";
    const auto response = kov::test::VncAuthResponse(challenge, password);
    unsigned char result[4];
    if (!WriteFully(fd, response.data(), response.size()) || !ReadFully(fd, result, 4))
        return "no authentication result";
    if (Big32(result) != 0) {
        unsigned char length[4];
        std::string reason(ReadFully(fd, length, 4) ? std::min(Big32(length), 200u) : 0, '\0');
        if (!ReadFully(fd, reason.data(), reason.size())) reason.clear();
        return "authentication failed: " + reason;
    }
    const unsigned char shared = 1;
    unsigned char init[24];
    if (!WriteFully(fd, &shared, 1) || !ReadFully(fd, init, sizeof init)) return "no server init";
    std::string name(Big32(init + 20), '\0');
    if (!ReadFully(fd, name.data(), name.size())) return "no desktop name";
    size = QSize(Big16(init), Big16(init + 2));
    return {};
}

// One full picture of the screen, once logged in; null with error set when it fails.
QImage ReadPicture(int fd, QSize size, std::string& error) {
    const auto fail = [&](const char* why) {
        error = why;
        return QImage();
    };
    const unsigned char format[20] = {0, 0, 0, 0, 32, 24, 0, 1, 0, 255, 0, 255, 0, 255, 16, 8, 0};
    const unsigned char encodings[8] = {2, 0, 0, 1, 0, 0, 0, 0};  // raw
    const unsigned char request[10] = {3,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       std::uint8_t(size.width() >> 8),
                                       std::uint8_t(size.width()),
                                       std::uint8_t(size.height() >> 8),
                                       std::uint8_t(size.height())};
    if (!WriteFully(fd, format, sizeof format) || !WriteFully(fd, encodings, sizeof encodings) ||
        !WriteFully(fd, request, sizeof request))
        return fail("cannot ask for the screen");
    unsigned char update[4];
    if (!ReadFully(fd, update, sizeof update) || update[0] != 0) return fail("no screen update");
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int rects = Big16(update + 2); rects > 0; --rects) {
        unsigned char header[12];
        if (!ReadFully(fd, header, sizeof header) || Big32(header + 8) != 0)
            return fail("not a raw rectangle");
        const QRect rect(Big16(header), Big16(header + 2), Big16(header + 4), Big16(header + 6));
        std::vector<unsigned char> pixels(size_t(rect.width()) * size_t(rect.height()) * 4);
        if (!ReadFully(fd, pixels.data(), pixels.size())) return fail("short rectangle");
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x) {
                const unsigned char* p =
                    &pixels[(size_t(y) * size_t(rect.width()) + size_t(x)) * 4];
                if (picture.rect().contains(rect.x() + x, rect.y() + y))
                    picture.setPixel(rect.x() + x, rect.y() + y, qRgb(p[2], p[1], p[0]));
            }
    }
    return picture;
}

// A viewer's whole visit: connect, log in, one picture. Empty when it got the picture.
std::string Visit(const std::string& socketPath, const std::string& password, QSize& size,
                  QImage* picture = nullptr) {
    const int fd = ConnectUnix(socketPath);
    if (fd < 0) return std::string("cannot connect: ") + std::strerror(errno);
    std::string error = LogIn(fd, password, size);
    if (error.empty() && picture) *picture = ReadPicture(fd, size, error);
    close(fd);
    return error;
}

// The processes started below root (its children, theirs, ...).
std::vector<pid_t> Descendants(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> parents;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string text;
        std::getline(in, text);
        const size_t close = text.rfind(')');  // after the command's name, which may hold spaces
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        fields >> state >> parent;
        parents.emplace_back(std::stoi(name), parent);
    }
    std::vector<pid_t> found{root};
    for (size_t i = 0; i < found.size(); ++i)
        for (const auto& [pid, parent] : parents)
            if (parent == found[i]) found.push_back(pid);
    found.erase(found.begin());
    return found;
}

bool Running(pid_t pid);

// The processes still running whose environment names runtime as XDG_RUNTIME_DIR: what the
// program started, however far it was detached (a forked bus daemon has init as its parent).
std::vector<pid_t> ProcessesOf(const std::filesystem::path& runtime) {
    const std::string wanted = "XDG_RUNTIME_DIR=" + runtime.string();
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(in, variable, '\0');) {
            if (variable != wanted) continue;
            if (Running(std::stoi(name))) found.push_back(std::stoi(name));
            break;
        }
    }
    return found;
}

// Running, not ended (a zombie waiting for a parent that will not reap it counts as ended).
bool Running(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

std::set<std::string> SocketInodes(const std::vector<pid_t>& pids) {
    std::set<std::string> inodes;
    for (const pid_t pid : pids) {
        std::error_code ec;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
            if (target.rfind("socket:[", 0) == 0)
                inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    return inodes;
}

// The listening sockets of a /proc/net table, inode to local address (TCP) or path (Unix).
std::vector<std::pair<std::string, std::string>> Listening(const std::string& table) {
    const bool local = table == "unix";
    std::vector<std::pair<std::string, std::string>> found;
    std::ifstream in("/proc/net/" + table);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; fields >> field;) f.push_back(field);
        if (local && f.size() >= 7 && f[3] == "00010000")  // accepting connections
            found.emplace_back(f[6], f.size() > 7 ? f[7] : "");
        if (!local && f.size() >= 10 && f[3] == "0A") found.emplace_back(f[9], f[1]);
    }
    return found;
}

// As the account nobody, knowing the password: neither the VNC socket nor the server's X
// display may open. What it saw, and whether it stayed out.
bool NobodyStaysOut(const std::string& socketPath, const std::string& password, int display,
                    std::string& saw) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) return saw = "there is no account nobody", false;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int report[2];
    if (pipe(report) != 0) return saw = "pipe", false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        std::string seen;
        bool out = false;
        if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
            setresuid(uid, uid, uid) != 0) {
            seen = "cannot become nobody";
        } else {
            unsetenv("XAUTHORITY");
            setenv("HOME", "/nonexistent", 1);
            QSize size;
            const std::string vnc = Visit(socketPath, password, size);
            seen = "VNC: " + (vnc.empty() ? "got a " + std::to_string(size.width()) + "x" +
                                                std::to_string(size.height()) + " framebuffer"
                                          : vnc);
            Display* x = XOpenDisplay((":" + std::to_string(display)).c_str());
            seen += x ? "; X display :" + std::to_string(display) + " opened"
                      : "; X display :" + std::to_string(display) + " refused";
            if (x) XCloseDisplay(x);
            // Only a refused connection counts: it had the right password.
            out = vnc.rfind("cannot connect", 0) == 0 && !x;
        }
        seen = (out ? "1" : "0") + seen;
        (void)!write(report[1], seen.data(), seen.size());
        _exit(0);
    }
    close(report[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(report[0]);
    waitpid(pid, nullptr, 0);
    if (text.empty()) return saw = "the process as nobody said nothing", false;
    saw = text.substr(1);
    return text[0] == '1';
}

int RunOverVnc(const std::string& kovarin, const std::string& screenshot,
               const std::filesystem::path& home) {
    if (!FindProgram("Xvnc") || !FindProgram("vncpasswd"))
        return Skip("Xvnc or vncpasswd is not installed (scripts/setup.sh installs them)");
    if (kov::test::DesEncrypt(0x133457799BBCDFF1, 0x0123456789ABCDEF) != 0x85E813540F0AB405)
        return Fail("the test's own DES gives the wrong answer for the standard's example");
    MakeHome(home);
    // Others may pass through the throwaway home, so that only the program's own folder and
    // socket keep them out.
    namespace fs = std::filesystem;
    for (const fs::path& dir : {home, home / "runtime"})
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    int err[2];
    if (pipe(err) != 0) return Fail("pipe");
    pid_t program = Start({kovarin}, ChildEnvironment("", home), -1, -1, err[1]);
    close(err[1]);
    const auto finish = [&](int result) {
        close(err[0]);
        Stop(program);
        return result;
    };

    // It says where to connect to and with which password.
    std::string said;
    std::smatch socketFound, passwordFound;
    const std::regex socketPattern("소켓 (/[^ ]+/vnc)");
    const std::regex passwordPattern("비밀번호: ([A-Za-z0-9]{8}) ");
    const bool told = WaitFor([&] {
        pollfd wait{err[0], POLLIN, 0};
        char buffer[512];
        while (poll(&wait, 1, 0) > 0) {
            const ssize_t n = read(err[0], buffer, sizeof buffer);
            if (n <= 0) break;
            said.append(buffer, size_t(n));
        }
        return (std::regex_search(said, socketFound, socketPattern) &&
                std::regex_search(said, passwordFound, passwordPattern) &&
                said.find("localhost::5900") != std::string::npos) ||
               !Alive(program);
    });
    std::fprintf(stderr, "%s", said.c_str());
    if (!told || socketFound.empty() || passwordFound.empty())
        return finish(Fail("kovarin did not tell a VNC socket, password and how to forward it"));
    const std::string socketPath = socketFound[1].str();
    const std::string password = passwordFound[1].str();
    if (said.find("ssh -N -L 5900:" + socketPath + " ") == std::string::npos)
        return finish(Fail("the ssh command does not forward the socket"));

    const fs::path folder = fs::path(socketPath).parent_path();
    struct stat socketStat {
    }, folderStat{};
    if (folder.parent_path() != home / "runtime")
        return finish(Fail("the socket is not in $XDG_RUNTIME_DIR: " + socketPath));
    if (lstat(socketPath.c_str(), &socketStat) != 0 || !S_ISSOCK(socketStat.st_mode) ||
        (socketStat.st_mode & 077) != 0)
        return finish(Fail("the socket is not a socket for its owner only"));
    if (stat(folder.c_str(), &folderStat) != 0 || (folderStat.st_mode & 0777) != 0700)
        return finish(Fail("the server's folder is not for its owner only"));

    // No TCP port at all; the server's X display is found by its socket.
    const std::vector<pid_t> started = Descendants(program);
    std::vector<pid_t> ours = started;
    ours.push_back(program);
    const std::set<std::string> sockets = SocketInodes(ours);
    for (const char* table : {"tcp", "tcp6"})
        for (const auto& [inode, address] : Listening(table))
            if (sockets.count(inode))
                return finish(Fail(std::string("listens on ") + table + " " + address));
    int display = -1;
    const std::regex xSocket("@?/tmp/\\.X11-unix/X([0-9]+)");
    for (const auto& [inode, path] : Listening("unix")) {
        std::smatch number;
        if (sockets.count(inode) && std::regex_match(path, number, xSocket))
            display = std::stoi(number[1].str());
    }
    if (display < 0) return finish(Fail("no X display among the server's sockets"));

    // Another account on this computer stays out, even knowing the password.
    if (geteuid() == 0) {
        std::string saw;
        const bool out = NobodyStaysOut(socketPath, password, display, saw);
        std::printf("as nobody: %s\n", saw.c_str());
        if (!out) return finish(Fail("another account got in: " + saw));
    } else {
        std::printf("SKIP (half): not root, so no other account to try the socket from\n");
    }

    // The owner with a wrong password is turned away, with the right one gets the screen.
    QSize size;
    std::string wrong = password;
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    const std::string refused = Visit(socketPath, wrong, size);
    std::printf("owner, wrong password: %s\n", refused.c_str());
    if (refused.rfind("authentication failed", 0) != 0)
        return finish(Fail("a wrong password was not refused by authentication: " +
                           (refused.empty() ? std::string("it got in") : refused)));
    QImage picture;
    std::string error;
    WaitFor([&] {
        error = Visit(socketPath, password, size, &picture);
        return (error.empty() && LooksLikeTheMainMenu(picture, 2)) || !Alive(program);
    });
    if (!error.empty()) return finish(Fail("the owner's viewer: " + error));
    picture.save(QString::fromStdString(screenshot), "PNG");
    std::printf("owner, right password: server init %dx%d\n", size.width(), size.height());
    if (size != QSize(kWidth * 2, kHeight * 2))
        return finish(Fail("the VNC screen is not the frame at scale 2"));
    if (!LooksLikeTheMainMenu(picture, 2))
        return finish(Fail("the VNC screen does not show the main menu (see " + screenshot + ")"));

    // Killed outright with its whole process group (as a closed terminal or a session manager
    // may do), the program leaves no server, bus, socket or file behind.
    kill(-program, SIGKILL);
    waitpid(program, nullptr, 0);
    program = -1;
    const std::string xSocketPath = "/tmp/.X11-unix/X" + std::to_string(display);
    std::vector<pid_t> left;
    const bool cleaned = WaitFor([&] {
        left = ProcessesOf(home / "runtime");
        return left.empty() && !fs::exists(folder) && !fs::exists(xSocketPath);
    });
    if (!cleaned)
        return finish(Fail("after a crash " + std::to_string(left.size()) +
                           " processes, the X socket or " + folder.string() + " are left"));
    std::printf(
        "served on a socket for its owner only, no TCP port; cleaned up after a crash; "
        "screenshot %s\n",
        screenshot.c_str());
    return finish(0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!(mode == "x11" && argc == 6) && !(mode == "vnc" && argc == 4)) {
        std::fprintf(stderr,
                     "usage: %s x11 KOVARIN SCREEN(WxH) EXPECTED_SCALE SCREENSHOT.png\n"
                     "       %s vnc KOVARIN SCREENSHOT.png\n",
                     argv[0], argv[0]);
        return 2;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kovarin-window-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return Fail("mkdtemp");
    const std::filesystem::path home = pattern;
    const int result = mode == "x11" ? RunOnX11(argv[2], argv[3], std::atoi(argv[4]), argv[5], home)
                                     : RunOverVnc(argv[2], argv[3], home);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return result;
}
