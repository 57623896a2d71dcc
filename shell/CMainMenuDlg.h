#pragma once
// The main menu: four picture buttons (새로 기입, 표/그래프, 개인 정보, 환경 설정) over the
// background picture, the 파일 menu, the password at start, and the hub that opens every view:
// a view closes itself and posts which screen comes next to the main menu.
#include <QPixmap>

#include "core/CLedgerApp.h"
#include "ui/CDialog.h"
#include "ui_dialog102.h"
#include "views/CViewDlg.h"

namespace kov {

class CMainMenuDlg : public ui::CFormDialog<Ui::Dialog102> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kNewEntryButton = 1008;
    static constexpr int kPersonalInfoButton = 1010;
    static constexpr int kSettingsButton = 1011;
    static constexpr int kTableGraphButton = 1047;

    // Posted messages (the device's WM_USER + 2 .. + 9, and WM_CLOSE).
    static constexpr int kRunAction = 1026;  // param: an Action
    // WM_CLOSE; what a view posts to open the next screen is in views/ViewRoutes.h.
    static constexpr int kClose = kCloseMessage;

    enum Action { kNewEntry = 0, kTableGraph, kPersonalInfo, kSettings, kPasswordAtStart };

    // Menu commands of menu 321.
    static constexpr int kHtmlExport = 32863;
    static constexpr int kAbout = 32858;
    static constexpr int kExit = 32859;

    explicit CMainMenuDlg(CLedgerApp& app, QWidget* parent = nullptr);
    ~CMainMenuDlg() override;

    // False while the password at start is still to be given: buttons and keys do nothing.
    bool keysEnabled() const { return keysEnabled_; }
    // The action the next tick of timer 1 runs; -1 when none was ever scheduled.
    int pendingAction() const { return pendingAction_; }

signals:
    // An action starts (test hook).
    void actionStarted(int action);

protected:
    void OnInitDialog() override;
    void OnDestroyDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnMessage(int message, int param) override;
    void OnTimer(int id) override;
    void OnCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleAction(int action);
    void runAction(int action);
    void newEntry();
    void tableGraph();
    void htmlExport();
    void personalInformation();
    void settings();
    void passwordAtStart();
    // True when the area may open; on a refused password the focus goes back to buttonId.
    bool passGate(int buttonId);
    template <class Sheet>
    void runSheet(int buttonId);
    void openView(int message, int mode);
    void focusButton(int buttonId);

    CLedgerApp& app_;
    bool keysEnabled_ = false;
    int pendingAction_ = -1;
    QPixmap background_;
};

}  // namespace kov
