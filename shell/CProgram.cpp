#include "shell/CProgram.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QByteArray>

#include "core/CLedgerApp.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "shell/CMainMenuDlg.h"
#include "shell/FolderQuestion.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"
#include "ui/Resources.h"

namespace {

// Qt's VNC server listens on every interface and has no option to choose one. A ledger of
// personal money must not be reachable from the network, so while the window is served over
// VNC every socket this process binds is kept on the loopback interface: a bind to "any" is
// made a bind to 127.0.0.1 (or ::1), any other address is refused.
std::atomic<bool> g_loopbackOnly{false};
std::atomic<int> g_loopbackBinds{0};  // successful binds while g_loopbackOnly

bool IsLoopback(const in_addr& address) { return (ntohl(address.s_addr) >> 24) == 127; }

bool IsLoopback(const in6_addr& address) {
    if (IN6_IS_ADDR_LOOPBACK(&address)) return true;
    if (!IN6_IS_ADDR_V4MAPPED(&address)) return false;
    in_addr v4;
    std::memcpy(&v4, &address.s6_addr[12], sizeof v4);
    return IsLoopback(v4);
}

// ::ffff:127.0.0.1: on a dual-stack socket this takes IPv4 connections to 127.0.0.1 only.
in6_addr MappedLoopback() {
    in6_addr address{};
    address.s6_addr[10] = 0xff;
    address.s6_addr[11] = 0xff;
    address.s6_addr[12] = 127;
    address.s6_addr[15] = 1;
    return address;
}

using BindFunction = int (*)(int, const sockaddr*, socklen_t);

int Counted(int result) {
    if (result == 0) ++g_loopbackBinds;
    return result;
}

int BindLoopbackOnly(BindFunction real, int fd, const sockaddr* address, socklen_t length) {
    if (address->sa_family == AF_INET) {
        sockaddr_in local;
        if (length < socklen_t(sizeof local)) return errno = EINVAL, -1;
        std::memcpy(&local, address, sizeof local);
        if (local.sin_addr.s_addr == htonl(INADDR_ANY))
            local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (!IsLoopback(local.sin_addr)) return errno = EADDRNOTAVAIL, -1;
        return Counted(real(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local));
    }
    if (address->sa_family == AF_INET6) {
        sockaddr_in6 local;
        if (length < socklen_t(sizeof local)) return errno = EINVAL, -1;
        std::memcpy(&local, address, sizeof local);
        if (IN6_IS_ADDR_UNSPECIFIED(&local.sin6_addr)) {
            int v6only = 0;
            socklen_t size = sizeof v6only;
            getsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &size);
            local.sin6_addr = v6only ? in6addr_loopback : MappedLoopback();
        }
        if (!IsLoopback(local.sin6_addr)) return errno = EADDRNOTAVAIL, -1;
        return Counted(real(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local));
    }
    return real(fd, address, length);  // local sockets
}

}  // namespace

// Takes the place of the C library's bind for the whole process (the program defines it, so
// the dynamic linker resolves every library's calls here); passes through unless serving VNC.
extern "C" int bind(int fd, const sockaddr* address, socklen_t length) noexcept {
    static const auto real = reinterpret_cast<BindFunction>(dlsym(RTLD_NEXT, "bind"));
    if (!real) return errno = ENOSYS, -1;
    if (!g_loopbackOnly || !address) return real(fd, address, length);
    return BindLoopbackOnly(real, fd, address, length);
}

namespace kov {

namespace {

constexpr int kDefaultScale = 2;
constexpr int kFirstVncPort = 5900;
constexpr int kVncPorts = 100;

bool IsSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

void Complain(const char* text) { std::fprintf(stderr, "kovarin: %s\n", text); }

// The height of the X screen in pixels, without a Qt application (the scale must be chosen
// before there is one); 0 when there is no X display or no Xlib.
int XScreenHeight() {
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!xlib) return 0;
    using Open = void* (*)(const char*);
    using DefaultScreen = int (*)(void*);
    using Height = int (*)(void*, int);
    using Close = int (*)(void*);
    const auto open = reinterpret_cast<Open>(dlsym(xlib, "XOpenDisplay"));
    const auto defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(xlib, "XDefaultScreen"));
    const auto height = reinterpret_cast<Height>(dlsym(xlib, "XDisplayHeight"));
    const auto closeDisplay = reinterpret_cast<Close>(dlsym(xlib, "XCloseDisplay"));
    int pixels = 0;
    if (open && defaultScreen && height && closeDisplay) {
        if (void* display = open(nullptr)) {
            pixels = height(display, defaultScreen(display));
            closeDisplay(display);
        }
    }
    // Xlib stays loaded: Qt's X11 platform loads it again anyway.
    return pixels;
}

// QT_SCALE_FACTOR as Qt reads it (not a positive number: no scaling).
double UserScale() {
    bool ok = false;
    const double scale = qgetenv("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && scale > 0 ? scale : 1.0;
}

// The port a VNC server can listen on at 127.0.0.1, tried the way Qt's server binds (a
// dual-stack socket when there is IPv6) under the loopback guard; 0 when none is free.
int FreeLoopbackPort() {
    for (int port = kFirstVncPort; port < kFirstVncPort + kVncPorts; ++port) {
        int fd = socket(AF_INET6, SOCK_STREAM, 0);
        sockaddr_storage any{};
        socklen_t length = 0;
        if (fd >= 0) {
            int v6only = 0;
            setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only);
            auto* six = reinterpret_cast<sockaddr_in6*>(&any);
            six->sin6_family = AF_INET6;
            six->sin6_port = htons(std::uint16_t(port));
            length = sizeof *six;
        } else {
            fd = socket(AF_INET, SOCK_STREAM, 0);
            if (fd < 0) return 0;
            auto* four = reinterpret_cast<sockaddr_in*>(&any);
            four->sin_family = AF_INET;
            four->sin_port = htons(std::uint16_t(port));
            length = sizeof *four;
        }
        // Qt's server reuses addresses, so connections of an earlier run still closing on
        // the port do not keep it.
        const int reuse = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&any), length) == 0;
        ::close(fd);
        if (free) return port;
    }
    return 0;
}

// Without a display the window is served by Qt's VNC platform on this computer only.
// Returns the port, or 0 after saying why it cannot be.
int PrepareVnc(double scale) {
    g_loopbackOnly = true;
    const int port = FreeLoopbackPort();
    if (port == 0) {
        Complain("VNC 서버를 열 127.0.0.1의 빈 포트(5900-5999)가 없습니다.");
        return 0;
    }
    g_loopbackBinds = 0;
    const int width = int(std::ceil(ui::CDeviceFrame::kWidth * scale));
    const int height = int(std::ceil(ui::CDeviceFrame::kHeight * scale));
    qputenv("QT_QPA_PLATFORM",
            QStringLiteral("vnc:size=%1x%2:port=%3").arg(width).arg(height).arg(port).toUtf8());
    return port;
}

}  // namespace

int CProgram::ScaleForScreenHeight(int pixels) { return pixels >= 2000 ? 3 : kDefaultScale; }

int CProgram::Run(int argc, char** argv) {
    // A write past the file size limit must fail (and be reported), not kill the program.
    std::signal(SIGXFSZ, SIG_IGN);

    const bool platformChosen = IsSet("QT_QPA_PLATFORM");
    const bool headless = !platformChosen && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
    if (!IsSet("QT_SCALE_FACTOR")) {
        const int height = !platformChosen && IsSet("DISPLAY") ? XScreenHeight() : 0;
        qputenv("QT_SCALE_FACTOR", QByteArray::number(ScaleForScreenHeight(height)));
    }
    int vncPort = 0;
    if (headless) {
        Complain("화면이 없습니다 (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM이 설정되지 않음).");
        vncPort = PrepareVnc(UserScale());
        if (vncPort == 0) return 1;
    }

    QApplication application(argc, argv);
    if (headless) {
        // The server starts listening from the event loop.
        QCoreApplication::processEvents();
        if (g_loopbackBinds == 0) {
            Complain("VNC 서버를 127.0.0.1에서만 열 수 없어 끝냅니다 (모든 네트워크에 열지 않음).");
            return 1;
        }
        std::fprintf(stderr,
                     "kovarin: VNC 뷰어로 127.0.0.1::%d (포트 %d)에 접속하십시오. 이 컴퓨터에서만 "
                     "접속할 수 있습니다.\n",
                     vncPort, vncPort);
    }
    QApplication::setFont(ui::ScreenFont());
    QApplication::setWindowIcon(ui::Icon(128));

    ui::CDeviceFrame frame;
    frame.show();

    ui::CMessageBox messages;
    platform::SystemClock clock;
    CLedgerApp ledger({&clock, &messages, platform::DefaultRegistryFile(),
                       platform::FromUtf8(platform::DefaultProgramFolder().string())});
    // A refusal was already shown in a message box (a second instance on the same folder, a
    // data file that cannot be read, a damaged folder setting the user did not replace).
    int started = ledger.StartUp();
    if (started == CLedgerApp::kSettingsDamaged) started = AskForStoredFolders(ledger);
    if (started != 0) return 1;
    SetTheApp(&ledger);
    {
        CMainMenuDlg mainMenu;
        mainMenu.DoModal();
    }
    ledger.ShutDown();
    SetTheApp(nullptr);
    return 0;
}

}  // namespace kov
