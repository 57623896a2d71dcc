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
// and joins the routes in views/ViewRoutes.h: a message of its own before kOpenViewEnd and its
// items in kViewRoutes. The main menu's screen table (shell/CMainMenuDlg.cpp) does not build
// until it runs the new message, as `{kOpenAssetReport, &Run<CAssetReportDlg>}` (a screen built
// from the ledger alone; one with a mode gets a lambda, as the basic view does). A screen that
// shows several modes in place (the basic view, the graphs) handles those commands itself before
// falling through, and moves the check mark with CheckMode.
#include "ui/CDialog.h"
#include "ui/CMenuBar.h"
#include "ui/MainWindow.h"
#include "views/ViewRoutes.h"

namespace kov {

// A dialog posts this to itself to close (the device's WM_CLOSE).
inline constexpr int kCloseMessage = 0x0010;

// Toolbars the screens put after the menu: the basic view's kinds and enlarge; enlarge alone.
inline constexpr int kToolbarKinds = 186;
inline constexpr int kToolbarEnlarge = 289;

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
