// Navigation between the views: 표/그래프 behind the password opens the basic view; menu 184
// of every view closes the view and has the main menu open the next one, so only one view is
// ever up; the check marks; 대차 내역 and the screen's own item do nothing.
#include <QPointer>
#include <QTest>
#include <deque>
#include <functional>

#include "ScreenFixture.h"
#include "settings/screens/CPasswordDlg.h"
#include "shell/CMainMenuDlg.h"
#include "ui/CMenuBar.h"
#include "views/CBasicViewDlg.h"
#include "views/CCardViewDlg.h"
#include "views/CPBViewDlg.h"
#include "views/ViewRoutes.h"

using kov::CMainMenuDlg;
using kov::ui::CDialog;
using namespace kov::ui::test;

namespace {

const QString kPassword = QStringLiteral(KOVARIN_DEFAULT_PASSWORD_FOR_TESTS);
int KeypadId(QChar digit) { return kov::CPasswordDlg::DigitKey(digit.digitValue()); }

// What was seen of a view when it came up.
struct Opened {
    int dialogId;
    QString caption;
    int checked;        // the menu-184 command with the check mark, 0 for none
    bool othersClosed;  // no view seen before was still running
    friend bool operator==(const Opened&, const Opened&) = default;
};

// The dialog each view message must open: a route to the wrong screen shows here.
int DialogOf(int message) {
    switch (message) {
        case kov::kOpenGraph:
            return 245;
        case kov::kOpenBasicView:
            return 183;
        case kov::kOpenCardView:
            return 185;
        case kov::kOpenAccountView:
            return 249;
        case kov::kOpenAssetReport:
            return 425;
        case kov::kOpenSettleReport:
            return 428;
        case kov::kOpenAssetGraph:
            return 427;
        default:
            return 0;
    }
}

}  // namespace

namespace QTest {
template <>
char* toString(const Opened& o) {
    return qstrdup(QStringLiteral("{%1 %2 %3 %4}")
                       .arg(o.dialogId)
                       .arg(o.caption)
                       .arg(o.checked)
                       .arg(o.othersClosed)
                       .toUtf8()
                       .constData());
}
}  // namespace QTest

class NavigationTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    std::vector<QPointer<CDialog>> views_;
    std::vector<Opened> opened_;
    // What to do on each view that comes up, in order; a view with no step left is closed.
    std::deque<std::function<void(CDialog*)>> steps_;
    QStringList passwords_;
    int prompts_ = 0;

    void Up(CDialog* dialog) {
        if (qobject_cast<kov::CPasswordDlg*>(dialog)) {
            ++prompts_;
            const QString answer = passwords_.isEmpty() ? QString() : passwords_.takeFirst();
            if (answer.isEmpty()) {
                QVERIFY(ClickId(dialog, kov::CPasswordDlg::kCancel));
            } else {
                for (const QChar digit : answer) QVERIFY(ClickId(dialog, KeypadId(digit)));
                QVERIFY(ClickId(dialog, kov::CPasswordDlg::kConfirm));
            }
            if (dialog->running()) dialog->EndDialog(CDialog::IDCANCEL);  // never leave it up
            return;
        }
        const int id = dialog->dialogId();
        bool isView = false;
        for (int message = kov::kFirstViewMessage; message < kov::kOpenViewEnd; ++message)
            isView = isView || DialogOf(message) == id;
        if (!isView) return;
        bool othersClosed = true;
        for (const QPointer<CDialog>& view : views_)
            if (view && view->running()) othersClosed = false;
        int checked = 0;
        for (const kov::ViewRoute& route : kov::kViewRoutes)
            if (dialog->menu() && dialog->menu()->IsChecked(route.command)) checked = route.command;
        opened_.push_back({id, dialog->Caption(), checked, othersClosed});
        views_.push_back(dialog);
        if (steps_.empty()) {
            dialog->EndDialog(CDialog::IDCANCEL);  // its close box
            return;
        }
        const auto step = steps_.front();
        steps_.pop_front();
        step(dialog);
    }

    static std::function<void(CDialog*)> Choose(int command) {
        return [command](CDialog* view) { view->menu()->Trigger(command); };
    }

    // Runs the main menu, taps 표/그래프 and waits until the views are done.
    void RunFromMainMenu(const std::function<void(CMainMenuDlg&)>& afterViews = {}) {
        CMainMenuDlg menu(*app_);
        CDialog::SetStartHook([this](CDialog* dialog) { Up(dialog); });
        const int result = RunModal(&menu, [&] {
            QVERIFY(ClickId(&menu, CMainMenuDlg::kTableGraphButton));
            QTRY_VERIFY(!opened_.empty() || prompts_ > 0);
            QTRY_VERIFY(steps_.empty());
            QTRY_VERIFY(std::none_of(views_.begin(), views_.end(),
                                     [](const QPointer<CDialog>& v) { return v && v->running(); }));
            if (afterViews) afterViews(menu);
            menu.menu()->Trigger(CMainMenuDlg::kExit);
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
    }

private slots:
    void init() { QVERIFY(ShowFrame()); }
    void cleanup() {
        Close();
        views_.clear();
        opened_.clear();
        steps_.clear();
        passwords_.clear();
        prompts_ = 0;
    }

    void tableGraphAsksThePasswordThenOpensTheBasicView() {
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        app_->settings.askPassword = 1;
        app_->settings.securityHigh = 0;
        passwords_ = {QString(), kPassword};  // cancelled first, then given
        CMainMenuDlg menu(*app_);
        CDialog::SetStartHook([this](CDialog* dialog) { Up(dialog); });
        const int result = RunModal(&menu, [&] {
            QVERIFY(ClickId(&menu, CMainMenuDlg::kTableGraphButton));
            QTRY_COMPARE(prompts_, 1);
            QTRY_COMPARE(CDialog::IdOf(frame_->focusWidget()), CMainMenuDlg::kTableGraphButton);
            QVERIFY(opened_.empty());  // a cancelled password opens nothing
            QVERIFY(!app_->unlocked);
            QVERIFY(ClickId(&menu, CMainMenuDlg::kTableGraphButton));
            QTRY_COMPARE(opened_.size(), std::size_t(1));
            QCOMPARE(prompts_, 2);
            QVERIFY(app_->unlocked);
            QTRY_COMPARE(CDialog::IdOf(frame_->focusWidget()), CMainMenuDlg::kTableGraphButton);
            // Unlocked for the run: no third prompt.
            QVERIFY(ClickId(&menu, CMainMenuDlg::kTableGraphButton));
            QTRY_COMPARE(opened_.size(), std::size_t(2));
            QCOMPARE(prompts_, 2);
            menu.menu()->Trigger(CMainMenuDlg::kExit);
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
        QCOMPARE(opened_.front(), (Opened{183, QStringLiteral("기본 조회"), 32847, true}));
    }

    void menu184HandsOverThroughTheMainMenuOneViewAtATime() {
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        steps_ = {
            [](CDialog* view) {
                // The basic view switches to the view by category in place.
                view->menu()->Trigger(32848);
                QCOMPARE(view->Caption(), QStringLiteral("분류별 조회"));
                QVERIFY(view->menu()->IsChecked(32848));
                QVERIFY(!view->menu()->IsChecked(32847));
                QVERIFY(view->running());
                view->menu()->Trigger(32806);
            },
            Choose(32807),  // card history -> passbook
            Choose(32848),  // passbook -> the view by category
            Choose(32806),  // the view by category -> card history
            Choose(32860),  // card history -> the asset report
            Choose(32866),  // the asset report -> the settlement report
            Choose(32812),  // the settlement report -> the yearly graph
            [](CDialog* view) {
                // The graph switches its modes in place.
                view->menu()->Trigger(32849);
                QCOMPARE(view->Caption(), QStringLiteral("분류 그래프"));
                QVERIFY(view->menu()->IsChecked(32849));
                QVERIFY(!view->menu()->IsChecked(32812));
                QVERIFY(view->running());
                view->menu()->Trigger(32847);
            },
            Choose(32813),  // the basic view -> the monthly graph
            Choose(32866),  // the monthly graph -> the settlement report
            Choose(32849),  // the settlement report -> the category graph
            Choose(32862),  // the category graph -> the asset graph
            Choose(32847),  // the asset graph -> the basic view
        };
        RunFromMainMenu();
        const std::vector<Opened> expected = {
            {183, QStringLiteral("기본 조회"), 32847, true},
            {185, QStringLiteral("카드 내역 조회"), 32806, true},
            {249, QStringLiteral("계좌 내역 조회"), 32807, true},
            {183, QStringLiteral("분류별 조회"), 32848, true},
            {185, QStringLiteral("카드 내역 조회"), 32806, true},
            {425, QStringLiteral("자산 보고서"), 32860, true},
            {428, QStringLiteral("결산 보고서"), 32866, true},
            {245, QStringLiteral("연간 그래프"), 32812, true},
            {183, QStringLiteral("기본 조회"), 32847, true},
            {245, QStringLiteral("월간 그래프"), 32813, true},
            {428, QStringLiteral("결산 보고서"), 32866, true},
            {245, QStringLiteral("분류 그래프"), 32849, true},
            {427, QStringLiteral("자산 그래프"), 32862, true},
            {183, QStringLiteral("기본 조회"), 32847, true},
        };
        QCOMPARE(opened_, expected);
    }

    // The item of the screen itself and 대차 내역 leave the view up.
    void itemsThatGoNowhereLeaveTheViewUp_data() {
        QTest::addColumn<int>("dialogId");
        QTest::addColumn<int>("command");
        QTest::newRow("basic view, 기본 조회") << 183 << 32847;
        QTest::newRow("basic view, 대차 내역") << 183 << 32850;
        QTest::newRow("card history, 카드 내역") << 185 << 32806;
        QTest::newRow("graph, 월간 그래프") << 245 << 32813;
        QTest::newRow("asset graph, 자산 그래프") << 427 << 32862;
        QTest::newRow("asset graph, 대차 내역") << 427 << 32850;
        QTest::newRow("asset report, 자산 보고서") << 425 << 32860;
        QTest::newRow("settlement report, 대차 내역") << 428 << 32850;
        QTest::newRow("passbook, 계좌 내역") << 249 << 32807;
    }
    void itemsThatGoNowhereLeaveTheViewUp() {
        QFETCH(int, dialogId);
        QFETCH(int, command);
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        const int opener = dialogId == 183   ? 0
                           : dialogId == 185 ? 32806
                           : dialogId == 249 ? 32807
                           : dialogId == 245 ? 32813
                           : dialogId == 427 ? 32862
                           : dialogId == 425 ? 32860
                                             : 32866;
        if (opener) steps_.push_back(Choose(opener));
        bool stayedUp = false;
        bool greyed = false;
        steps_.push_back([&](CDialog* view) {
            greyed = !view->menu()->IsEnabled(32850);
            view->menu()->Trigger(command);
            QTest::qWait(50);
            stayedUp = view->running();
            view->EndDialog(CDialog::IDCANCEL);
        });
        RunFromMainMenu();
        QVERIFY(stayedUp);
        QVERIFY(greyed);
        QCOMPARE(opened_.back().dialogId, dialogId);
        QCOMPARE(opened_.size(), std::size_t(opener ? 2 : 1));
    }

    // 확인 on the bar of each view closes it, back to the main menu.
    void okClosesTheViewBackToTheMainMenu_data() {
        QTest::addColumn<int>("opener");  // the menu-184 command that opens it from the basic view
        QTest::newRow("basic view") << 0;
        QTest::newRow("card history") << 32806;
        QTest::newRow("passbook") << 32807;
        QTest::newRow("asset report") << 32860;
        QTest::newRow("settlement report") << 32866;
        QTest::newRow("graph") << 32812;
        QTest::newRow("asset graph") << 32862;
    }
    void okClosesTheViewBackToTheMainMenu() {
        QFETCH(int, opener);
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        if (opener) steps_.push_back(Choose(opener));
        steps_.push_back([](CDialog* view) {
            QVERIFY(view->menu()->Action(CDialog::IDOK));
            QCOMPARE(view->menu()->Action(CDialog::IDOK)->text(), QStringLiteral("확인"));
            view->menu()->Trigger(CDialog::IDOK);
            QVERIFY(!view->running());
        });
        RunFromMainMenu([](CMainMenuDlg& menu) {
            QVERIFY(menu.running());
            QVERIFY(menu.menu() && menu.menu()->isVisible());
            QCOMPARE(menu.menu()->menuId(), 321);
        });
        QCOMPARE(opened_.size(), std::size_t(opener ? 2 : 1));
    }

    // Every route of menu 184 is reached: its item, chosen on another view, has the main menu
    // open its screen with the item checked, and the main menu opens every view message and
    // nothing past them.
    void everyRouteOpensItsScreen() {
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        for (const kov::ViewRoute& route : kov::kViewRoutes) {
            const bool onTheBasicView = route.message == kov::kOpenBasicView;
            // The basic view switches its own two items in place: choose them on the card view.
            if (onTheBasicView) steps_.push_back(Choose(kov::kCmdCardView));
            steps_.push_back(Choose(route.command));
            RunFromMainMenu([](CMainMenuDlg&) {
                for (int message = kov::kFirstViewMessage; message < kov::kOpenViewEnd; ++message)
                    QVERIFY2(kov::ui::MainWindowOpens(message),
                             qPrintable(QString::number(message)));
                QVERIFY(!kov::ui::MainWindowOpens(kov::kOpenViewEnd));
                QVERIFY(!kov::ui::MainWindowOpens(kov::kFirstViewMessage - 1));
            });
            const QString row = QString::number(route.command);
            QVERIFY2(opened_.size() == std::size_t(onTheBasicView ? 3 : 2), qPrintable(row));
            QVERIFY2(opened_.back().dialogId == DialogOf(route.message), qPrintable(row));
            QVERIFY2(opened_.back().checked == route.command, qPrintable(row));
            QVERIFY2(opened_.back().othersClosed, qPrintable(row));
            views_.clear();
            opened_.clear();
        }
    }
};

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
