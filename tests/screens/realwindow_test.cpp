// The real window, with a throwaway home folder.
//   realwindow_test x11 KOVARIN SCREEN(WxH) EXPECTED_SCALE SCREENSHOT.png
// starts `kovarin` on an Xvfb display, checks the size it chose for the screen, taps 환경 설정
// with xdotool (a real X pointer) and checks that the settings sheet opened over the main menu;
// exits 77 (skipped) when Xvfb or xdotool is missing or the X server cannot start.
//   realwindow_test vnc KOVARIN SCREENSHOT.png
// starts `kovarin` with no display at all, checks that it serves its window over VNC on the
// loopback interface only, and reads the main menu's picture through the VNC protocol.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The local addresses (hex, as /proc/net prints them) of the sockets listening on port.
std::vector<std::string> ListeningAddresses(int port) {
    std::vector<std::string> found;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const size_t colon = local.find(':');
            if (state != "0A" || colon == std::string::npos) continue;  // 0A: listening
            if (std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
            found.push_back(local.substr(0, colon));
        }
    }
    return found;
}

// 127.x.x.x, ::1 or ::ffff:127.x.x.x, in /proc/net's words of host byte order.
bool IsLoopbackHex(const std::string& hex) {
    if (hex.size() == 8) return hex.substr(6) == "7F";
    if (hex.size() != 32) return false;
    return hex == "00000000000000000000000001000000" ||
           (hex.substr(0, 24) == "0000000000000000FFFF0000" && hex.substr(30) == "7F");
}

std::uint16_t Big16(const unsigned char* p) { return std::uint16_t(p[0] << 8 | p[1]); }

// One full picture of the screen through the VNC protocol (version 3.3, no password).
QImage ReadVncScreen(int port, std::string& error) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(std::uint16_t(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QImage picture;
    const auto fail = [&](const char* why) {
        error = why;
        close(fd);
        return QImage();
    };
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0)
        return fail("cannot connect to 127.0.0.1");
    char version[12];
    if (!ReadFully(fd, version, sizeof version) || std::string(version, 11) != "RFB 003.003")
        return fail("no RFB 003.003 greeting");
    unsigned char security[4];
    if (!WriteFully(fd, "RFB 003.003\n", 12) || !ReadFully(fd, security, 4) || security[3] != 1)
        return fail("the server wants a password");
    const unsigned char shared = 1;
    unsigned char init[24];
    if (!WriteFully(fd, &shared, 1) || !ReadFully(fd, init, sizeof init))
        return fail("no server init");
    const int width = Big16(init), height = Big16(init + 2);
    std::string name(size_t(init[20] << 24 | init[21] << 16 | init[22] << 8 | init[23]), '\0');
    if (!ReadFully(fd, name.data(), name.size())) return fail("no desktop name");

    // Qt's server sends pixels only after the client chose a pixel format and the encodings.
    const unsigned char format[20] = {0, 0, 0, 0, 32, 24, 0, 1, 0, 255, 0, 255, 0, 255, 16, 8, 0};
    const unsigned char encodings[8] = {2, 0, 0, 1, 0, 0, 0, 0};  // raw
    const unsigned char request[10] = {3,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       std::uint8_t(width >> 8),
                                       std::uint8_t(width),
                                       std::uint8_t(height >> 8),
                                       std::uint8_t(height)};
    if (!WriteFully(fd, format, sizeof format) || !WriteFully(fd, encodings, sizeof encodings) ||
        !WriteFully(fd, request, sizeof request))
        return fail("cannot ask for the screen");
    unsigned char update[4];
    if (!ReadFully(fd, update, sizeof update) || update[0] != 0) return fail("no screen update");
    picture = QImage(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int rects = Big16(update + 2); rects > 0; --rects) {
        unsigned char header[12];
        if (!ReadFully(fd, header, sizeof header) || header[8] || header[9] || header[10] ||
            header[11])
            return fail("not a raw rectangle");
        const QRect rect(Big16(header), Big16(header + 2), Big16(header + 4), Big16(header + 6));
        std::vector<unsigned char> pixels(size_t(rect.width()) * size_t(rect.height()) * 4);
        if (!ReadFully(fd, pixels.data(), pixels.size())) return fail("short rectangle");
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x) {
                const unsigned char* p =
                    &pixels[(size_t(y) * size_t(rect.width()) + size_t(x)) * 4];
                if (rect.contains(rect.x() + x, rect.y() + y) &&
                    picture.rect().contains(rect.x() + x, rect.y() + y))
                    picture.setPixel(rect.x() + x, rect.y() + y, qRgb(p[2], p[1], p[0]));
            }
    }
    close(fd);
    return picture;
}

int RunOverVnc(const std::string& kovarin, const std::string& screenshot,
               const std::filesystem::path& home) {
    MakeHome(home);
    int err[2];
    if (pipe(err) != 0) return Fail("pipe");
    const pid_t program = Start({kovarin}, ChildEnvironment("", home), -1, -1, err[1]);
    close(err[1]);
    const auto finish = [&](int result) {
        close(err[0]);
        Stop(program);
        return result;
    };

    // It says where to connect to.
    std::string said;
    std::smatch address;
    const std::regex pattern("127\\.0\\.0\\.1::([0-9]+)");
    const bool told = WaitFor([&] {
        pollfd wait{err[0], POLLIN, 0};
        char buffer[512];
        while (poll(&wait, 1, 0) > 0) {
            const ssize_t n = read(err[0], buffer, sizeof buffer);
            if (n <= 0) break;
            said.append(buffer, size_t(n));
        }
        return std::regex_search(said, address, pattern) || !Alive(program);
    });
    std::fprintf(stderr, "%s", said.c_str());
    if (!told || address.empty()) return finish(Fail("kovarin did not tell a VNC address"));
    const int port = std::stoi(address[1].str());

    const std::vector<std::string> listening = ListeningAddresses(port);
    if (listening.empty()) return finish(Fail("nothing listens on port " + address[1].str()));
    for (const std::string& hex : listening)
        if (!IsLoopbackHex(hex))
            return finish(
                Fail("port " + address[1].str() + " is open beyond this computer: " + hex));

    // The main menu may still be on its way to the screen.
    QImage picture;
    std::string error;
    WaitFor([&] {
        picture = ReadVncScreen(port, error);
        return (!picture.isNull() && LooksLikeTheMainMenu(picture, 2)) || !Alive(program);
    });
    if (picture.isNull()) return finish(Fail("VNC: " + error));
    picture.save(QString::fromStdString(screenshot), "PNG");
    if (picture.size() != QSize(kWidth * 2, kHeight * 2))
        return finish(Fail("the VNC screen is not the frame at scale 2"));
    if (!LooksLikeTheMainMenu(picture, 2))
        return finish(Fail("the VNC screen does not show the main menu (see " + screenshot + ")"));
    std::printf("served over VNC on 127.0.0.1 port %d only; screenshot %s\n", port,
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
