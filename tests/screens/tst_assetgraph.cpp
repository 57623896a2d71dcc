// The asset graph screen: its picture is the model's, played by the graph painter, pixel for
// pixel; the opening period and boxes, the account list with its colour column growing upward
// and the 계좌 box rule, 조회 with the ticked series, the scale buttons, and the messages.
#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "ViewFixture.h"
#include "fields/CDateEdit.h"
#include "ui/CMenuBar.h"
#include "views/CAssetGraphDlg.h"

// QTest::addColumn<Date> takes only a type declared to Qt's meta-object system. The macro
// specializes a Qt template, so it stands at global scope, ahead of the first data table with a
// Date column.
Q_DECLARE_METATYPE(kov::Date)

using kov::AssetGraph;
using kov::CAssetGraphDlg;
using kov::Date;
using kov::ui::CDialog;
using kov::ui::CReportList;
using namespace kov::ui::test;

namespace {

QCheckBox* Box(CDialog* view, int id) { return view->Control<QCheckBox>(id); }
CReportList* Accounts(CDialog* view) {
    return view->Control<CReportList>(CAssetGraphDlg::kAccountList);
}
// Fills both fields but queries nothing; each test that calls it presses 조회 afterwards through
// Query().
void SetDates(CDialog* view, const Date& from, const Date& to) {
    for (const auto& [id, date] :
         {std::pair{CAssetGraphDlg::kFromDate, from}, std::pair{CAssetGraphDlg::kToDate, to}}) {
        auto* field = view->Control<kov::CDateEdit>(id);
        field->setDate(date);
        field->refresh();
    }
}

}  // namespace

// QtTest runs the private slots one by one as tests; init and cleanup go around each, and a slot
// whose name ends in _data fills the table of rows for the test of that name. A test changes the
// ledger first if it needs to, opens the screen with Run(), works its controls, and checks the
// result against values or graphs made here, not read back from the screen.
class AssetGraphTest : public QObject, protected ViewFixture {
    Q_OBJECT

private:
    // Builds a new screen on app_ at each call, so accounts and entries are changed before it, not
    // inside the script. The screen lives on the stack and is gone when Run() returns. A failed
    // QVERIFY or QCOMPARE in the script returns from the lambda alone.
    void Run(const std::function<void(CAssetGraphDlg&)>& script) {
        CAssetGraphDlg view(*app_);
        RunScreen(view, [&] { script(view); });
    }
    // Return is typed at the dialog and acts on the item that has the focus, so the focus has to
    // be on 조회 first.
    static void Query(CAssetGraphDlg& view) {
        view.Item(CAssetGraphDlg::kQueryButton)->setFocus(Qt::OtherFocusReason);
        TypeKeys(&view, Qt::Key_Return);
    }
    // The base class is named in the call because this function hides the inherited one of the
    // same name; without it the lookup would stop here.
    static void ShowsPicture(CAssetGraphDlg& view, const AssetGraph& graph) {
        ViewFixture::ShowsPicture(view.surface(), kov::DrawAssetGraph(graph));
    }

private slots:
    // Called before every test and every row of a data table; when ShowFrame() fails here, QtTest
    // does not run the test itself.
    void init() {
        QVERIFY(ShowFrame());
        StartSpring();
    }
    void cleanup() { Close(); }

    void opensOnTheLastTwoMonthsWithTheEmptyPanel() {
        Run([&](CAssetGraphDlg& view) {
            QCOMPARE(view.Caption(), QStringLiteral("자산 그래프"));
            QVERIFY(view.menu()->IsChecked(32862));
            QVERIFY(!view.menu()->IsChecked(32847));
            QCOMPARE(view.Control<kov::CDateEdit>(CAssetGraphDlg::kFromDate)->text(),
                     QStringLiteral("2006/03/17"));
            QCOMPARE(view.Control<kov::CDateEdit>(CAssetGraphDlg::kToDate)->text(),
                     QStringLiteral("2006/05/17"));
            QVERIFY(!Box(&view, CAssetGraphDlg::kWalletBox)->isChecked());
            QVERIFY(!Box(&view, CAssetGraphDlg::kAccountsBox)->isChecked());
            QVERIFY(Box(&view, CAssetGraphDlg::kTotalBalanceBox)->isChecked());
            QVERIFY(Box(&view, CAssetGraphDlg::kTotalAssetsBox)->isChecked());
            QVERIFY(!Accounts(&view)->isVisible());
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), CAssetGraphDlg::kQueryButton);
            QVERIFY(!view.graph().dataShown);
            // Nothing has been queried yet, so the picture must be that of a default AssetGraph,
            // whatever the ledger holds.
            ShowsPicture(view, AssetGraph{});
        });
    }

    void accountListHasItsColoursAndGrowsUpward() {
        Run([&](CAssetGraphDlg& view) {
            // The list is filled and laid out although it is still hidden, so it can be measured
            // without opening it.
            CReportList* list = Accounts(&view);
            QCOMPARE(list->ItemCount(), 3);
            QCOMPARE(list->ItemText(0, 0), QStringLiteral("우리은행"));
            QCOMPARE(list->ItemText(1, 0), QStringLiteral("농협"));
            QCOMPARE(list->ItemText(2, 0), QStringLiteral("합계"));
            QCOMPARE(list->CellBackground(0, 1), QColor(90, 134, 171));
            QCOMPARE(list->CellBackground(1, 1), QColor(170, 85, 124));
            QCOMPARE(list->CellBackground(2, 1), QColor(0, 0, 255));
            QCOMPARE(list->ColumnWidth(0), 75);
            QCOMPARE(list->ColumnWidth(1), 3);
            // Rows of 18 and 2 pixels more give 56 for three rows. A QRect's bottom is top +
            // height - 1, so a bottom of 243 puts the top at 188, and each further row lifts it by
            // 18.
            QCOMPARE(list->height(), 18 * 3 + 2);
            QCOMPARE(list->geometry().bottom(), 243);  // the layout's bottom edge kept
        });
    }

    // More accounts than the room above the check boxes holds: the list stops at the top of
    // the screen and scrolls, by the arrow keys and the wheel, so that every row can be ticked.
    void aLongAccountListScrollsWithinTheScreen_data() {
        QTest::addColumn<int>("accounts");
        QTest::addColumn<bool>("scrolls");
        // With the sum row, 12 accounts make 13 rows: 18 * 13 + 2 = 236 high, which with the
        // bottom at 243 puts the top at 8. A fourteenth row would need 254 and a top of -10, so 13
        // accounts is the first number that has to scroll.
        QTest::newRow("12 fit") << 12 << false;
        QTest::newRow("13 need a row more than fits") << 13 << true;
        QTest::newRow("41") << 41 << true;
    }
    void aLongAccountListScrollsWithinTheScreen() {
        QFETCH(int, accounts);
        QFETCH(bool, scrolls);
        // The ledger's own accounts go first, so that the number in the table is the number of
        // accounts in the list.
        app_->accounts.clear();
        for (int k = 0; k < accounts; ++k) {
            app_->accounts.push_back(kov::test::MakeAccount(
                u"계좌" + std::u16string(QString::number(k + 1).toStdU16String()), 0));
        }
        Run([&](CAssetGraphDlg& view) {
            // The list is hidden until this click, and the scroll bar of a hidden list does not
            // count as visible, so the checks on it must come after.
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kAccountsBox), Qt::LeftButton);
            CReportList* list = Accounts(&view);
            const int rows = accounts + 1;
            QCOMPARE(list->ItemCount(), rows);
            // Within the dialog, its bottom edge kept above the check boxes.
            QCOMPARE(list->geometry().bottom(), 243);
            QVERIFY(list->geometry().top() >= 0);
            QCOMPARE(list->height(), scrolls ? 18 * 13 + 2 : 18 * rows + 2);
            QCOMPARE(list->verticalScrollBar()->isVisible(), scrolls);
            // The colour column stays in sight beside the scroll bar.
            QVERIFY(list->columnViewportPosition(1) + 3 <= list->viewport()->width());

            // From the first row, Down reaches every row and Space ticks it.
            list->setFocus(Qt::OtherFocusReason);
            // Row 0 is made current here, which is why the first round of the loop types no Down.
            list->setCurrentCell(0, 0);
            for (int row = 0; row < rows; ++row) {
                if (row > 0) TypeKeys(list, Qt::Key_Down);
                QCOMPARE(list->currentRow(), row);
                // The whole row must lie inside the viewport; one cut off at the edge fails.
                QVERIFY(
                    list->viewport()->rect().contains(list->visualItemRect(list->item(row, 0))));
                TypeKeys(list, Qt::Key_Space);
            }
            // There is one flag for each row, the sum row included. All of them must be true, so
            // the ticks on rows that have scrolled out of sight are kept too.
            QCOMPARE(view.Choice().accountRows, std::vector<bool>(std::size_t(rows), true));
            QVERIFY(Box(&view, CAssetGraphDlg::kAccountsBox)->isChecked());

            // The wheel scrolls back up.
            const QScrollBar* bar = list->verticalScrollBar();
            const int before = bar->value();
            // The last row is current now, so a list that scrolls has left 0 and one that fits
            // must still be at 0. Comparing with the table's flag checks both cases in one line.
            QCOMPARE(before > 0, scrolls);
            const QPoint at = list->viewport()->rect().center();
            // Qt counts 120 for one notch of a wheel, and a positive y turns it away from the
            // user, so this is 20 notches upward in one event.
            QWheelEvent up(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * 20),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &up);
            QCOMPARE(bar->value() < before, scrolls);
            if (accounts == 41) Shot(QStringLiteral("graphdlg-assets-41"));
        });
    }

    // Opening ticks the box; closing leaves it ticked exactly when a row is ticked.
    void accountBoxFollowsTheTickedRows() {
        Run([&](CAssetGraphDlg& view) {
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kAccountsBox), Qt::LeftButton);
            QVERIFY(view.accountListShown());
            QVERIFY(Accounts(&view)->isVisible());
            QVERIFY(Box(&view, CAssetGraphDlg::kAccountsBox)->isChecked());
            // Closed with no row ticked, the box loses the tick that opening gave it. The second
            // round below ticks a row before closing, and the box keeps it.
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kAccountsBox), Qt::LeftButton);
            QVERIFY(!Accounts(&view)->isVisible());
            QVERIFY(!Box(&view, CAssetGraphDlg::kAccountsBox)->isChecked());
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kAccountsBox), Qt::LeftButton);
            Accounts(&view)->item(1, 0)->setCheckState(Qt::Checked);
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kAccountsBox), Qt::LeftButton);
            QVERIFY(Box(&view, CAssetGraphDlg::kAccountsBox)->isChecked());
            // The outer parentheses keep the commas between the braces from splitting the macro's
            // arguments.
            QCOMPARE(view.Choice().accountRows, (std::vector<bool>{false, true, false}));
        });
    }

    void queryDrawsTheTickedSeries() {
        Run([&](CAssetGraphDlg& view) {
            SetDates(&view, {2006, 4, 1}, {2006, 5, 31});
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kWalletBox), Qt::LeftButton);  // 내지갑 on
            Accounts(&view)->item(0, 0)->setCheckState(Qt::Checked);
            // The choice is read before the query and handed to the model below, so screen and
            // model work from the same ticks.
            const kov::AssetChoice choice = view.Choice();
            QVERIFY(choice.wallet);
            Query(view);
            const AssetGraph expected =
                kov::ComputeAssetGraph(*app_, {2006, 4, 1}, {2006, 5, 31}, choice);
            QVERIFY(expected.dataShown);
            // Four series: the wallet and the account ticked above, and the two total boxes that
            // are ticked from the opening. The wallet comes first, so the account is at index 1.
            QCOMPARE(view.graph().series.size(), std::size_t(4));
            QCOMPARE(view.graph().series[1].name, std::u16string(u"우리은행"));
            ShowsPicture(view, expected);

            // The copy is scaled by the model while the screen is scaled through its menu.
            // ScaleLarger() must return true, or there was no larger scale and the comparison
            // would show nothing. The unscaled graph is kept for the last check.
            AssetGraph scaled = expected;
            view.menu()->Trigger(CAssetGraphDlg::kScaleLarger);
            QVERIFY(scaled.ScaleLarger());
            ShowsPicture(view, scaled);
            // Ten presses must end at index 0 and not run below it.
            for (int i = 0; i < 10; ++i) view.menu()->Trigger(CAssetGraphDlg::kScaleSmaller);
            QCOMPARE(view.graph().scaleIndex, 0);
            // 조회 again: the computed scale replaces the buttons' one.
            Query(view);
            QCOMPARE(view.graph().scaleIndex, expected.scaleIndex);
        });
    }

    void refusedQueriesSaySoAndDrawNoLines_data() {
        QTest::addColumn<Date>("from");
        QTest::addColumn<Date>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("same day") << Date{2006, 5, 1} << Date{2006, 5, 1}
                                  << QStringLiteral("조회기간이 잘못되었습니다");
        // 13 July is day 194 of 2006 and 1 January is day 1, a difference of 193: one more than
        // the 192 days the message allows.
        QTest::newRow("193 days") << Date{2006, 1, 1} << Date{2006, 7, 13}
                                  << QStringLiteral("조회는 192일 이내로 가능합니다");
    }
    void refusedQueriesSaySoAndDrawNoLines() {
        QFETCH(Date, from);
        QFETCH(Date, to);
        QFETCH(QString, message);
        Run([&](CAssetGraphDlg& view) {
            // The opening period gives a graph, so the missing data further down is the work of
            // the refused query.
            Query(view);
            QVERIFY(view.graph().dataShown);
            // The scale is moved before the refusal to show that it is kept; a query that succeeds
            // sets its own.
            view.menu()->Trigger(CAssetGraphDlg::kScaleLarger);
            const int scale = view.graph().scaleIndex;
            SetDates(&view, from, to);
            Query(view);
            // Exactly one message, so the first query showed none.
            QCOMPARE(script_.shown, std::vector<QString>{message});
            QVERIFY(!view.graph().dataShown);
            QCOMPARE(view.graph().scaleIndex, scale);
            AssetGraph empty;
            empty.scaleIndex = scale;
            ShowsPicture(view, empty);
        });
    }

    // kovarin-cli graph assets --png writes the very picture the screen shows.
    void cliPngIsTheScreensPicture() {
        Run([&](CAssetGraphDlg& view) {
            SetDates(&view, {2006, 4, 1}, {2006, 5, 31});
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kWalletBox), Qt::LeftButton);
            Accounts(&view)->item(0, 0)->setCheckState(Qt::Checked);
            Query(view);
            // The series name the same four lines as the screen has: wallet and account ticked
            // above, the two totals ticked from the opening.
            CliDrawsTheSame(view.surface(), {"assets", "--from", "2006-04-01", "--to", "2006-05-31",
                                             "--series", "wallet,우리은행,total,assets"});
        });
    }

    void anEmptyLedgerSaysSo() {
        // Here the whole ledger is without entries. A mere period without entries is not refused;
        // screenshots() draws one as flat lines.
        app_->entries.clear();
        Run([&](CAssetGraphDlg& view) {
            Query(view);
            QCOMPARE(script_.shown,
                     std::vector<QString>{QStringLiteral("내역이 존재하지 않습니다")});
            QVERIFY(!view.graph().dataShown);
        });
    }

    void screenshots() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        Run([&](CAssetGraphDlg& view) {
            SetDates(&view, {2006, 4, 1}, {2006, 6, 1});
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kWalletBox), Qt::LeftButton);
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kAccountsBox), Qt::LeftButton);
            Accounts(&view)->item(0, 0)->setCheckState(Qt::Checked);
            Query(view);
            Shot(QStringLiteral("graphdlg-assets"));
            // From a day without entries: every line starts at that day's balance.
            QTest::mouseClick(Box(&view, CAssetGraphDlg::kAccountsBox),
                              Qt::LeftButton);  // the list closed
            SetDates(&view, {2006, 4, 15}, {2006, 5, 31});
            Query(view);
            Shot(QStringLiteral("graphdlg-assets-start"));
            // No entries in the period: the balances kept, flat.
            SetDates(&view, {2006, 6, 2}, {2006, 8, 31});
            Query(view);
            Shot(QStringLiteral("graphdlg-assets-empty"));
        });
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output is included after it.
QTEST_MAIN(AssetGraphTest)
#include "tst_assetgraph.moc"
