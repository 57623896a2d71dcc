/*
 * Shows the main menu and runs the screens it leads to, each as a modal dialog. A button click or
 * a start-up setting becomes an action number, which goes through a short timer and a posted
 * kRunAction to runAction(). Views hand over by posting a view message to this window, and
 * openView() finds its screen in kViewScreens. Table/graph, the two sheets and the export pass the
 * password gate first. keysEnabled_ holds back the keys and the four buttons while a password
 * asked for at the start is outstanding.
 */
#include "shell/CMainMenuDlg.h"

#include "entry/CNewEntryDlg.h"

#include <QKeyEvent>
#include <QPainter>

#include "core/CLedgerApp.h"
#include "export/CHtmlExportDlg.h"
#include "settings/screens/PasswordGate.h"
#include "shell/CAboutDlg.h"
#include "shell/CFolderDlg.h"
#include "shell/CMySheet.h"
#include "shell/CSettingsSheet.h"
#include "ui/CDeviceFrame.h"
#include "ui/CPictureButton.h"
#include "ui/MainWindow.h"
#include "ui/Resources.h"
#include "views/CAssetGraphDlg.h"
#include "views/CAssetReportDlg.h"
#include "views/CBasicViewDlg.h"
#include "views/CCardViewDlg.h"
#include "views/CPBViewDlg.h"
#include "views/CSettleReportDlg.h"
#include "views/GraphScreen.h"
#include "views/ViewRoutes.h"

namespace kov {

namespace {

constexpr int kMenuId = 321;
constexpr int kTimerId = 1;
constexpr int kTimerMilliseconds = 50;
const QRect kVersionRect(0, 4, 166, 18);  // (0, 4) - (166, 22)

// Ties a button's id to its place and its action. ButtonOf gives null for an id that has no row.
struct MenuButton {
    int id;
    int top;
    CMainMenuDlg::Action action;
};
// A right-hand column with 6-pixel gaps.
constexpr MenuButton kButtons[] = {
    {CMainMenuDlg::kNewEntryButton, 6, CMainMenuDlg::kNewEntry},
    {CMainMenuDlg::kTableGraphButton, 72, CMainMenuDlg::kTableGraph},
    {CMainMenuDlg::kPersonalInfoButton, 138, CMainMenuDlg::kPersonalInfo},
    {CMainMenuDlg::kSettingsButton, 204, CMainMenuDlg::kSettings},
};
constexpr int kButtonLeft = 160;
constexpr int kButtonWidth = 75;
// Each top is the one before plus this height and the gap: 6 + 60 + 6 = 72, then 138 and 204.
constexpr int kButtonHeight = 60;

const MenuButton* ButtonOf(int id) {
    for (const MenuButton& button : kButtons)
        if (button.id == id) return &button;
    return nullptr;
}

// The screen each view message opens, run modally with the message's mode and destroyed when
// it closes. The views post these when they hand over (views/ViewRoutes.h).
using RunView = void (*)(CLedgerApp& app, int mode);
// For screens built from the application alone; the unused mode is there to fit RunView.
template <class Screen>
void Run(CLedgerApp& app, int) {
    Screen screen(app);
    screen.DoModal();
}
struct ViewScreen {
    ViewMessage message;
    RunView run;
};
constexpr ViewScreen kViewScreens[] = {
    {kOpenBasicView,
     [](CLedgerApp& app, int mode) {
         // This constructor takes the mode, so Run cannot serve here.
         CBasicViewDlg screen(app, mode);
         screen.DoModal();
     }},
    {kOpenGraph, &RunGraphScreen},
    {kOpenCardView, &Run<CCardViewDlg>},
    {kOpenAccountView, &Run<CPBViewDlg>},
    {kOpenAssetReport, &Run<CAssetReportDlg>},
    {kOpenSettleReport, &Run<CSettleReportDlg>},
    {kOpenAssetGraph, &Run<CAssetGraphDlg>},
};

// Evaluated while compiling: each message from kFirstViewMessage up to but not including
// kOpenViewEnd must have exactly one row. A new message without a screen, or with two, stops the
// build.
consteval bool OneScreenPerViewMessage() {
    for (int message = kFirstViewMessage; message < kOpenViewEnd; ++message) {
        int screens = 0;
        // A comparison adds 0 or 1, so screens counts the matching rows.
        for (const ViewScreen& screen : kViewScreens) screens += screen.message == message;
        if (screens != 1) return false;
    }
    // The loop above cannot notice a row whose message lies outside its range, so the rows are
    // checked as well.
    for (const ViewScreen& screen : kViewScreens)
        if (!IsViewMessage(screen.message)) return false;
    return true;
}
static_assert(OneScreenPerViewMessage(), "every view message needs its screen in kViewScreens");

// Null means that the message opens no view. Both openView() and the test handed to SetMainWindow
// rely on that.
RunView ScreenOf(int message) {
    for (const ViewScreen& screen : kViewScreens)
        if (screen.message == message) return screen.run;
    return nullptr;
}

}  // namespace

CMainMenuDlg::CMainMenuDlg(CLedgerApp& app, QWidget* parent) : CFormDialog(102, parent), app_(app) {
    SetCaption(QStringLiteral("Kovarin"));
}

// Clears the registration only while it is still this window's, so another window set meanwhile
// stays. OnDestroyDialog does the same, and whichever comes second finds nothing to do.
CMainMenuDlg::~CMainMenuDlg() {
    if (ui::MainWindow() == this) ui::SetMainWindow(nullptr);
}

void CMainMenuDlg::OnInitDialog() {
    // The views post here which screen comes next.
    ui::SetMainWindow(this, [](int message) { return ScreenOf(message) != nullptr; });
    if (ui::CDeviceFrame* frame = ui::CDeviceFrame::Instance()) frame->setWindowIcon(ui::Icon(128));
    SetMenu(kMenuId);
    for (const MenuButton& button : kButtons) {
        auto* picture = Control<ui::CPictureButton>(button.id);
        picture->LoadFaces(picture->text());
        picture->setGeometry(kButtonLeft, button.top, kButtonWidth, kButtonHeight);
    }
    background_ = ui::Bitmap(QStringLiteral("239"));

    const Settings& settings = app_.settings;
    // With high security the password comes before anything else. This path returns before
    // keysEnabled_ is set, and passwordAtStart() sets it once the password was given. With low
    // security the menu is usable at once and the gates ask later.
    if (settings.askPassword && settings.securityHigh) {
        scheduleAction(kPasswordAtStart);
        return;
    }
    keysEnabled_ = true;
    if (settings.startNewEntry) scheduleAction(kNewEntry);
}

// Timer 1 lets the main menu appear before the first screen opens over it.
void CMainMenuDlg::scheduleAction(int action) {
    // Only one action can wait: a second call before the timer fires replaces the first.
    pendingAction_ = action;
    SetTimer(kTimerId, kTimerMilliseconds);
}

void CMainMenuDlg::OnTimer(int id) {
    if (id != kTimerId) return;
    // Posted and not run here: a modal screen opened from this handler would hold up KillTimer
    // until it closed, with the timer still running.
    PostMessage(kRunAction, pendingAction_);
    KillTimer(kTimerId);
}

bool CMainMenuDlg::PreTranslateKey(QKeyEvent* event) {
    // Keys are used up while the start password is outstanding.
    if (!keysEnabled_) return true;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            QWidget* focus = window()->focusWidget();
            // The focus can be missing or lie outside this dialog, so that is tested before its id
            // is asked for. Enter anywhere but on a menu button does nothing.
            const MenuButton* button = isAncestorOf(focus) ? ButtonOf(IdOf(focus)) : nullptr;
            if (button) PostMessage(kRunAction, button->action);
            return true;
        }
        case Qt::Key_Escape:
            // Used up, so that Escape does not close the menu as it would an ordinary dialog.
            return true;
        default:
            return MoveFocusByArrows(event);
    }
}

void CMainMenuDlg::OnCommand(int id) {
    if (const MenuButton* button = ButtonOf(id)) {
        // While the keys are held back a click is dropped; it does not go on to the base class
        // either.
        if (keysEnabled_) scheduleAction(button->action);
        return;
    }
    switch (id) {
        case kHtmlExport:
            htmlExport();
            return;
        case kAbout: {
            CAboutDlg about;
            about.DoModal();
            return;
        }
        case kExit:
            PostMessage(kClose, 0);
            return;
        default:
            CFormDialog::OnCommand(id);
    }
}

void CMainMenuDlg::OnMessage(int message, int param) {
    switch (message) {
        case kRunAction:
            runAction(param);
            return;
        case kClose:
            EndDialog(IDCANCEL);
            return;
        default:
            // Other numbers are tried as view messages, and openView() ignores those it does not
            // know.
            openView(message, param);
    }
}

void CMainMenuDlg::runAction(int action) {
    // Sent before the action, since a modal screen returns only when it closes.
    emit actionStarted(action);
    switch (action) {
        case kNewEntry:
            newEntry();
            break;
        case kTableGraph:
            tableGraph();
            break;
        case kPersonalInfo:
            personalInformation();
            break;
        case kSettings:
            settings();
            break;
        case kPasswordAtStart:
            passwordAtStart();
            break;
        default:
            break;
    }
}

void CMainMenuDlg::newEntry() {
    // The screen brings its own tabs and buttons; the menu bar goes while it is up.
    HideMenu();
    {
        // The inner block destroys the screen before the menu bar and the focus come back.
        CNewEntryDlg screen(app_);
        screen.DoModal();
    }
    SetMenu(kMenuId);
    focusButton(kNewEntryButton);
}

void CMainMenuDlg::htmlExport() {
    // The page shows every amount of the range: the password guards it as it guards the views.
    if (!passGate(kNewEntryButton)) return;
    {
        // The export dialog gets the folder chooser as a function. An empty optional tells it that
        // the choice was cancelled; a chosen path ends in "/".
        CHtmlExportDlg dialog(app_, [](QWidget* parent) -> std::optional<QString> {
            CFolderDlg folders(CFolderDlg::Purpose::DataFolder, parent);
            if (folders.DoModal() != IDOK) return std::nullopt;
            return folders.result();
        });
        dialog.DoModal();
    }
    focusButton(kNewEntryButton);
}

void CMainMenuDlg::tableGraph() {
    if (!passGate(kTableGraphButton)) return;
    // Called directly and not posted, so the focus returns to the button only after the view has
    // closed.
    openView(kOpenBasicView, 0);
    focusButton(kTableGraphButton);
}

void CMainMenuDlg::personalInformation() { runSheet<CMySheet>(kPersonalInfoButton); }

void CMainMenuDlg::settings() { runSheet<CSettingsSheet>(kSettingsButton); }

void CMainMenuDlg::passwordAtStart() {
    CLedgerApp& app = app_;
    if (!AskPassword(app)) {
        PostMessage(kClose, 0);  // the program ends
        return;
    }
    app.unlocked = true;
    keysEnabled_ = true;
    focusButton(kNewEntryButton);
    // OnInitDialog returned before it came to this setting, so it is followed here.
    if (app.settings.startNewEntry) scheduleAction(kNewEntry);
}

// On false the focus is already on the given button, and the caller must return without opening
// anything.
bool CMainMenuDlg::passGate(int buttonId) {
    if (PassPasswordGate(app_)) return true;
    focusButton(buttonId);
    return false;
}

// The sheets bring their own tabs along the bottom, so the menu bar goes while one is up.
template <class Sheet>
void CMainMenuDlg::runSheet(int buttonId) {
    if (!passGate(buttonId)) return;
    HideMenu();
    {
        Sheet sheet(app_);
        sheet.DoModal();
    }
    SetMenu(kMenuId);
    focusButton(buttonId);
}

void CMainMenuDlg::OnDestroyDialog() {
    if (ui::MainWindow() == this) ui::SetMainWindow(nullptr);
}

// Returns when the screen has closed. The mode matters only to screens that take one.
void CMainMenuDlg::openView(int message, int mode) {
    if (const RunView run = ScreenOf(message)) run(app_, mode);
}

void CMainMenuDlg::focusButton(int buttonId) {
    // An id without a control is passed over.
    if (QWidget* button = Item(buttonId)) button->setFocus(Qt::OtherFocusReason);
}

void CMainMenuDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn first, so that the version text lies on top of it.
    painter.drawPixmap(QPointF(0, 0), background_);
    painter.setPen(Qt::black);
    painter.setFont(ui::ScreenFont(16, 700));
    painter.drawText(kVersionRect, Qt::AlignCenter, QStringLiteral("Kovarin 0.7a"));
}

}  // namespace kov
