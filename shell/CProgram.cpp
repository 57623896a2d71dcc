#include "shell/CProgram.h"

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include <QApplication>
#include <QByteArray>

#include "core/CLedgerApp.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/ProcessEnd.h"
#include "platform/Text.h"
#include "shell/CMainMenuDlg.h"
#include "shell/CVncDisplay.h"
#include "shell/FirstPaintProbe.h"
#include "shell/FolderQuestion.h"
#include "shell/ProgramEnd.h"
#include "shell/RepairOffer.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"
#include "ui/Resources.h"

namespace kov {

namespace {

constexpr int kDefaultScale = 2;
// Below this many entries a full build of the histories takes a few milliseconds at the first
// registration (about 0.8 ms per thousand distinct memos), and a thread beside the start
// slowed the main menu's first paint by about 3 ms at 10,000.
constexpr std::size_t kBackgroundHistoriesFrom = 25000;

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

constexpr const char* kHelp =
    "사용법: kovarin [--help] [--version] [Qt 옵션...]\n"
    "Kovarin 가계부의 창 프로그램입니다 (240 x 320 화면, 큰 화면에서는 확대).\n"
    "\n"
    "  --help      이 도움말을 보이고 끝냅니다\n"
    "  --version   판 번호를 보이고 끝냅니다\n"
    "\n"
    "화면이 없으면 (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM이 모두 없으면) 이 계정만 열 수 있는\n"
    "소켓의 VNC로 창을 보입니다. 설정은 $XDG_CONFIG_HOME/Kovarin/registry.reg, 자료는 처음에\n"
    "$XDG_DATA_HOME/Kovarin 폴더에 있습니다. QT_SCALE_FACTOR는 확대 배율을 정합니다.\n"
    "창을 닫거나 SIGTERM, SIGHUP, SIGINT를 받으면 파일 -> 끝내기와 같이 저장하고 끝냅니다.\n"
    "명령줄 도구는 kovarin-cli입니다 (kovarin-cli --help).\n";

// --help or --version among the arguments: answered on stdout, and the program ends there
// (before any window or VNC server). The exit status, or -1 to go on.
int AnswerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("kovarin %s\n", KOVARIN_VERSION);
            return 0;
        }
    }
    return -1;
}

// QT_SCALE_FACTOR as Qt reads it (not a positive number: no scaling).
double UserScale() {
    bool ok = false;
    const double scale = qgetenv("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && scale > 0 ? scale : 1.0;
}

}  // namespace

int CProgram::ScaleForScreenHeight(int pixels) { return pixels >= 2000 ? 3 : kDefaultScale; }

int CProgram::Run(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    if (const int answered = AnswerInformationOptions(argc, argv); answered >= 0) return answered;
    WatchEndSignals();
    // A write past the file size limit must fail (and be reported), not kill the program.
    std::signal(SIGXFSZ, SIG_IGN);

    const bool platformChosen = IsSet("QT_QPA_PLATFORM");
    const bool headless = !platformChosen && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
    if (!IsSet("QT_SCALE_FACTOR")) {
        const int height = !platformChosen && IsSet("DISPLAY") ? XScreenHeight() : 0;
        qputenv("QT_SCALE_FACTOR", QByteArray::number(ScaleForScreenHeight(height)));
    }
    // Made before the application, which connects to the display as it starts, and ended after
    // it.
    CVncDisplay vnc;
    if (headless) {
        Complain("화면이 없습니다 (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM이 설정되지 않음).");
        const double scale = UserScale();
        if (!vnc.Start(int(std::ceil(ui::CDeviceFrame::kWidth * scale)),
                       int(std::ceil(ui::CDeviceFrame::kHeight * scale)))) {
            Complain("창을 띄울 곳이 없어 끝냅니다 (네트워크에는 열지 않음).");
            return 1;
        }
    }

    // The boxes are shown only once the application below exists.
    ui::CMessageBox messages;
    platform::SystemClock clock;
    // The histories are built beside the start, and an entry page opened before they are
    // done builds only the lists it shows, so that a large ledger opens sooner.
    auto app = std::make_unique<CLedgerApp>(CLedgerApp::Services{
        &clock, &messages, platform::DefaultRegistryFile(),
        platform::FromUtf8(platform::DefaultProgramFolder().string()),
        CLedgerApp::Services::Histories::InBackground, kBackgroundHistoriesFrom});
    CLedgerApp& ledger = *app;
    // Money.Dat is read while Qt starts; StartUp takes that read if the file is unchanged.
    ledger.ReadAhead();

    QApplication application(argc, argv);
    ConnectProgramEnd(application);
    QApplication::setFont(ui::ScreenFont());
    QApplication::setWindowIcon(ui::Icon(128));
    InstallFirstPaintProbe(start);

    ui::CDeviceFrame frame;
    frame.show();
    frame.SetClock(&clock);
    // A refusal was already shown in a message box (a second instance on the same folder, a
    // data file that cannot be read, a damaged folder setting the user did not replace).
    int started = ledger.StartUp();
    if (started == CLedgerApp::kSettingsDamaged) started = AskForStoredFolders(ledger);
    if (started != 0) return 1;
    OfferRepairAtStart(ledger, frame);
    SetTheApp(&ledger);
    {
        CMainMenuDlg mainMenu(ledger);
        mainMenu.DoModal();
    }
    // Whatever a screen left unsaved (a failed save, a change kept for a rewrite) is written
    // before the folder is let go.
    if (ledger.RewritePending() && ledger.readOnly() == CLedgerApp::ReadOnly::No)
        ledger.SaveLedger(kSaveRewrite);
    ledger.ShutDown();
    SetTheApp(nullptr);
    // Left undestroyed on purpose: the program ends now and takes the memory with it, while
    // freeing a large ledger would walk every node.
    platform::LeaveUndestroyed(std::move(app));
    return 0;
}

}  // namespace kov
