#pragma once
// What every view, report and graph screen shares: the navigation menu 184 at the bottom (with
// the screen's own tool buttons after it, and 확인, which closes the screen back to the main
// menu) and the hand-over to the next screen. A screen never opens another one: choosing
// another screen in menu 184 closes this one (it posts itself kCloseMessage) and posts the
// main window the message that opens the next, so at most one view is up at a time.
//
// A new screen derives from CViewDlg<Ui::DialogNNN>, passes its own menu command (the check
// mark goes there, and choosing it does nothing) and its toolbar resource (0 for none), calls
// CViewDlg::OnInitDialog first and lets OnCommand and OnMessage fall through to CViewDlg for
// what it does not handle itself:
//
//   class CAssetReportDlg : public CViewDlg<Ui::Dialog425> {
//       Q_OBJECT
//   public:
//       explicit CAssetReportDlg(CLedgerApp& app, QWidget* parent = nullptr)
//           : CViewDlg(425, kCmdAssetReport, 0, parent), app_(app) {}
//   protected:
//       void OnInitDialog() override { CViewDlg::OnInitDialog(); ... }
//       void OnCommand(int id) override { if (id == kQuery) ...; else CViewDlg::OnCommand(id); }
//   };
//
// and joins the main menu's route table (ViewRoutes in shell/CMainMenuDlg.cpp) under its
// message below, as `{CMainMenuDlg::kOpenAssetReport, &Run<CAssetReportDlg>}` (a screen built
// from the ledger alone; one with a mode gets a lambda, as the basic view does). Until a screen
// is in that table its item in menu 184 does nothing: the view stays up. A screen that shows
// several modes in place (the basic view, the graphs) handles those commands itself before
// falling through, and moves the check mark with CheckMode.
#include "ui/CDialog.h"
#include "ui/CMenuBar.h"
#include "ui/MainWindow.h"

namespace kov {

// Messages the main window takes to open a screen; the parameter is the screen's mode.
inline constexpr int kOpenGraph = 1027;         // 0 monthly, 1 yearly, 2 by category
inline constexpr int kOpenBasicView = 1028;     // 0 basic, 1 by category
inline constexpr int kOpenCardView = 1029;      // 0
inline constexpr int kOpenAccountView = 1030;   // 0
inline constexpr int kOpenAssetReport = 1031;   // 0
inline constexpr int kOpenSettleReport = 1032;  // 0
inline constexpr int kOpenAssetGraph = 1033;    // 0
// A dialog posts this to itself to close (the device's WM_CLOSE).
inline constexpr int kCloseMessage = 0x0010;

// The navigation menu and its commands.
inline constexpr int kViewMenu = 184;
enum ViewCommand : int {
    kCmdBasicView = 32847,
    kCmdCategoryView = 32848,
    kCmdCardView = 32806,
    kCmdAccountView = 32807,
    kCmdLoanView = 32850,  // 대차 내역: greyed in the menu, does nothing
    kCmdAssetReport = 32860,
    kCmdSettleReport = 32866,
    kCmdMonthlyGraph = 32813,
    kCmdYearlyGraph = 32812,
    kCmdCategoryGraph = 32849,
    kCmdAssetGraph = 32862,
};
// Toolbars the screens put after the menu: the basic view's kinds and enlarge; enlarge alone.
inline constexpr int kToolbarKinds = 186;
inline constexpr int kToolbarEnlarge = 289;

struct ViewRoute {
    int command;
    int message;
    int mode;
};
inline constexpr ViewRoute kViewRoutes[] = {
    {kCmdBasicView, kOpenBasicView, 0},     {kCmdCategoryView, kOpenBasicView, 1},
    {kCmdCardView, kOpenCardView, 0},       {kCmdAccountView, kOpenAccountView, 0},
    {kCmdAssetReport, kOpenAssetReport, 0}, {kCmdSettleReport, kOpenSettleReport, 0},
    {kCmdMonthlyGraph, kOpenGraph, 0},      {kCmdYearlyGraph, kOpenGraph, 1},
    {kCmdCategoryGraph, kOpenGraph, 2},     {kCmdAssetGraph, kOpenAssetGraph, 0},
};

// The route of a menu-184 command, or null (대차 내역 and anything else).
inline const ViewRoute* RouteOf(int command) {
    for (const ViewRoute& route : kViewRoutes)
        if (route.command == command) return &route;
    return nullptr;
}

template <class Form>
class CViewDlg : public ui::CFormDialog<Form> {
public:
    // ownCommand: the screen's item of menu 184 (checked; choosing it does nothing).
    CViewDlg(int dialogId, int ownCommand, int toolbarId, QWidget* parent = nullptr)
        : ui::CFormDialog<Form>(dialogId, parent), ownCommand_(ownCommand), toolbarId_(toolbarId) {}

protected:
    // Puts up menu 184 with the check mark and the toolbar's buttons.
    void OnInitDialog() override {
        ui::CMenuBar* bar = this->SetMenu(kViewMenu);
        if (toolbarId_) bar->AddButtons(toolbarId_);
        // The frame has no close box: 확인 on the bar closes the view, back to the main menu.
        bar->AddButton(ui::CDialog::IDOK, QStringLiteral("확인"));
        // Narrower items, so that the basic view's five tool buttons and 확인 fit on the bar.
        bar->setStyleSheet(bar->styleSheet() +
                           QStringLiteral("QMenuBar::item { padding: 3px 5px; }"));
        bar->SetChecked(ownCommand_, true);
    }

    // Moves the check mark to command, for a screen that switches modes in place.
    void CheckMode(int command) {
        if (ui::CMenuBar* bar = this->menu()) {
            bar->SetChecked(ownCommand_, false);
            bar->SetChecked(command, true);
        }
        ownCommand_ = command;
    }

    void OnCommand(int id) override {
        if (id == ownCommand_ || id == kCmdLoanView) return;
        if (const ViewRoute* route = RouteOf(id)) {
            // A screen not built yet keeps its item, which does nothing until it is.
            if (!ui::MainWindowOpens(route->message)) return;
            this->PostMessage(kCloseMessage, 0);
            ui::PostToMainWindow(route->message, route->mode);
            return;
        }
        ui::CFormDialog<Form>::OnCommand(id);
    }

    void OnMessage(int message, int param) override {
        if (message == kCloseMessage)
            this->EndDialog(ui::CDialog::IDCANCEL);
        else
            ui::CFormDialog<Form>::OnMessage(message, param);
    }

private:
    int ownCommand_;
    int toolbarId_;
};

}  // namespace kov
