// The settlement report screen: the month it opens on for the start day, 조회 with another
// year and month (the rows the model's and kovarin-cli's), the keys, the swallowed taps, and
// the band, the cell colours, the grey rows and the change icons as drawn.
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "ReportSample.h"
#include "ReportTestSupport.h"
#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/CLedgerApp.h"
#include "core/DataFile.h"
#include "model/SettleReport.h"
#include "support/TestSupport.h"
#include "ui/CMenuBar.h"
#include "ui/CReportList.h"
#include "views/CSettleReportDlg.h"

namespace fs = std::filesystem;
using kov::CSettleReportDlg;
using kov::SettleMonth;
using kov::SettleReport;
using kov::ui::CReportList;
using kov::ui::test::ClickId;
using kov::ui::test::ScreenFixture;
using kov::ui::test::Tint;

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }
QColor ColourOf(const kov::Rgb& c) { return QColor(c.r, c.g, c.b); }

// A table cell that was never given an item comes back null from item(); it counts as having no
// icon instead of crashing the check.
bool HasIcon(const CReportList* list, int row, int column) {
    const QTableWidgetItem* cell = list->item(row, column);
    return cell && !cell->icon().isNull();
}

// The list shows the model's eleven rows: texts, icons and colours.
void CompareRows(const CSettleReportDlg& d, const SettleReport& model) {
    // A failing QCOMPARE returns from this helper only: the test is marked failed, but the caller
    // carries on with its next line. Keep that in mind before relying on rows that were compared
    // here.
    QCOMPARE(d.Control<QLabel>(CSettleReportDlg::kPeriodText)->text(), Q(model.periodText));
    const CReportList* list = d.Control<CReportList>(CSettleReportDlg::kRowList);
    QCOMPARE(list->ItemCount(), int(kov::kSettleRowCount));
    for (int r = 0; r < list->ItemCount(); ++r) {
        const kov::SettleRow& row = model.rows[std::size_t(r)];
        // Column 0 must stay blank in each row; label, change and figure sit in columns 1 to 3.
        QCOMPARE(list->ItemText(r, 0), QString());
        QCOMPARE(list->ItemText(r, 1), Q(row.label));
        QCOMPARE(list->ItemText(r, 2), Q(row.change));
        QCOMPARE(list->ItemText(r, 3), Q(row.figure));
        QCOMPARE(HasIcon(list, r, 2), row.icon != kov::kNoIcon);
        // The row's background belongs to the figure cell alone, while its text colour below
        // applies to all three text columns.
        QCOMPARE(list->CellBackground(r, 3), ColourOf(row.background));
        for (int c = 1; c < 4; ++c) QCOMPARE(list->CellTextColor(r, c), ColourOf(row.text));
    }
}

}  // namespace

// Qt Test runs init, one test function and cleanup in turn, once for each data row. A test first
// calls Start, which brings up app_ over the ledger init wrote, then RunReport, which builds the
// dialog on that app and hands it to the test's lambda. Expected values come either from
// BuildSettleReport or from literals, so the screen is held against the model and the model
// against fixed figures.
class SettleReportTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    fs::path DataFile() const { return DataFolder() / "Money.Dat"; }

    // The start day is set once StartApp has succeeded and before RunReport constructs the dialog,
    // because the month the screen opens on depends on it. 30 stands for the month's end in the
    // tests below.
    void Start(const kov::platform::LocalDateTime& now, int startDay = 1) {
        QCOMPARE(StartApp(now), 0);
        app_->settings.viewSettleStartDay = startDay;
    }

    // The dialog lives on this function's stack, so control pointers a script fetches must not be
    // kept after it. The call inside needs its full qualification: the plain name would find this
    // member, which takes other arguments.
    void RunReport(const std::function<void(CSettleReportDlg&)>& script) {
        CSettleReportDlg report(*app_);
        kov::ui::test::RunReport(report, script);
    }
    // Combo indexes count from 0: the year list runs backwards from the current year, so with a
    // clock in 2006 yearIndex 0 is 2006 and 4 is 2002, and month 5 is index 4. The report changes
    // only with the final click.
    static void Choose(CSettleReportDlg& d, int yearIndex, int month) {
        QVERIFY(kov::ui::test::PickCombo(&d, CSettleReportDlg::kYearCombo, yearIndex));
        QVERIFY(kov::ui::test::PickCombo(&d, CSettleReportDlg::kMonthCombo, month - 1));
        QVERIFY(ClickId(&d, CSettleReportDlg::kQueryButton));
    }

private slots:
    // Each data row gets its own temporary folder and a newly written ledger, so nothing one row
    // does to the file reaches the next. The ledger must be on disk before Start runs.
    void init() {
        QVERIFY(ShowFrame());
        dir_ = std::make_unique<kov::test::TempDir>();
        fs::create_directories(DataFolder());
        QVERIFY(kov::WriteLedgerFile(DataFile(), kov::test::ReportSample()));
    }
    void cleanup() { Close(); }

    void opensOnTheOpeningMonth_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("startDay");
        QTest::addColumn<int>("shownYear");
        QTest::addColumn<int>("shownMonth");
        QTest::newRow("start day 1") << 2006 << 6 << 20 << 1 << 2006 << 6;
        // A period is named after the month it starts in. With start day 25, 10 June still lies in
        // the one begun on 25 May, while 25 June opens June's.
        QTest::newRow("start day 25, 10 June: May") << 2006 << 6 << 10 << 25 << 2006 << 5;
        QTest::newRow("start day 25, 25 June: June") << 2006 << 6 << 25 << 25 << 2006 << 6;
        QTest::newRow("month end, 20 June: May") << 2006 << 6 << 20 << 30 << 2006 << 5;
        // 5 January falls in the period begun on 10 December, so the year steps back as well as
        // the month.
        QTest::newRow("5 January, start day 10: December") << 2007 << 1 << 5 << 10 << 2006 << 12;
        // The month whose period holds today.
        QTest::newRow("month end, 28 February: February") << 2007 << 2 << 28 << 30 << 2007 << 2;
        // With a month-end start the period begins on the month's last day. 28 February 2007 is
        // that day, so February is shown; 30 May is one day short of the 31st, so April's period
        // is still running.
        QTest::newRow("month end, 30 May: April") << 2006 << 5 << 30 << 30 << 2006 << 4;
    }
    void opensOnTheOpeningMonth() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, startDay);
        QFETCH(int, shownYear);
        QFETCH(int, shownMonth);
        Start({year, month, day, 12, 0, 0}, startDay);
        RunReport([&](CSettleReportDlg& d) {
            QCOMPARE(d.Caption(), QStringLiteral("결산 보고서"));
            auto* years = d.Control<QComboBox>(CSettleReportDlg::kYearCombo);
            QCOMPARE(years->count(), 5);
            // The list starts at today's year, not at the shown one: for 5 January 2007 it holds
            // 2007 down to 2003, and 2006 is selected at index 1.
            for (int i = 0; i < 5; ++i) QCOMPARE(years->itemText(i), QString::number(year - i));
            auto* months = d.Control<QComboBox>(CSettleReportDlg::kMonthCombo);
            QCOMPARE(months->count(), 12);
            QCOMPARE(months->itemText(0), QStringLiteral("1"));
            QCOMPARE(months->itemText(11), QStringLiteral("12"));
            QCOMPARE(years->currentText(), QString::number(shownYear));
            QCOMPARE(months->currentText(), QString::number(shownMonth));
            QVERIFY(d.menu());
            QCOMPARE(d.menu()->menuId(), 184);
            QVERIFY(d.menu()->IsChecked(32866));
            QVERIFY(!d.menu()->IsChecked(32860));
            d.menu()->Trigger(32866);  // this screen's own item leaves it as it is
            // Posted events are delivered before running() is checked, so a close that was only
            // queued by the menu item would be noticed.
            QCoreApplication::processEvents();
            QVERIFY(d.running());
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(d.report().month, (SettleMonth{shownYear, shownMonth}));
            CompareRows(d, kov::BuildSettleReport(*app_, {shownYear, shownMonth}, startDay));
        });
    }

    void queryShowsTheChosenMonth_data() {
        QTest::addColumn<int>("yearIndex");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("startDay");
        QTest::newRow("May") << 0 << 5 << 1;
        QTest::newRow("April, the first month") << 0 << 4 << 1;
        QTest::newRow("May from the 25th") << 0 << 5 << 25;
        QTest::newRow("February to month end") << 0 << 2 << 30;
        QTest::newRow("December, still to come") << 0 << 12 << 1;
        // Index 4 in a list that starts at 2006 gives 2002, the oldest year on offer.
        QTest::newRow("2002, before any entry") << 4 << 1 << 1;
    }
    void queryShowsTheChosenMonth() {
        QFETCH(int, yearIndex);
        QFETCH(int, month);
        QFETCH(int, startDay);
        Start({2006, 6, 20, 12, 0, 0}, startDay);
        RunReport([&](CSettleReportDlg& d) {
            QVERIFY(kov::ui::test::PickCombo(&d, CSettleReportDlg::kYearCombo, yearIndex));
            QVERIFY(kov::ui::test::PickCombo(&d, CSettleReportDlg::kMonthCombo, month - 1));
            // Choosing alone shows nothing new.
            QCOMPARE(d.report().month.month, startDay == 1 ? 6 : 5);
            QVERIFY(ClickId(&d, CSettleReportDlg::kQueryButton));
            const SettleMonth chosen{2006 - yearIndex, month};
            QCOMPARE(d.report().month, chosen);
            CompareRows(d, kov::BuildSettleReport(*app_, chosen, startDay));
            // Querying must not bring anything up through the script, even for a future month or
            // one before the first entry.
            QVERIFY(script_.shown.empty());
        });
    }

    // What the user reads for May: the lend, the card payment and the coat on credit.
    void mayReadsAsTheLedgerGoes() {
        // The figures here are literals, not BuildSettleReport's output, so a mistake in the model
        // that CompareRows would mirror on both sides shows up in this test. The labels' leading
        // space is part of the expected text.
        Start({2006, 6, 20, 12, 0, 0});
        RunReport([&](CSettleReportDlg& d) {
            Choose(d, 0, 5);
            const CReportList* list = d.Control<CReportList>(CSettleReportDlg::kRowList);
            QCOMPARE(d.Control<QLabel>(CSettleReportDlg::kPeriodText)->text(),
                     QStringLiteral("2006년 5월 1일 - 2006년 5월 31일"));
            QCOMPARE(list->ItemText(6, 1), QStringLiteral(" 카드결제금"));
            QCOMPARE(list->ItemText(6, 3), QStringLiteral("-50,000"));
            QCOMPARE(list->ItemText(8, 1), QStringLiteral(" 신용거래금"));
            QCOMPARE(list->ItemText(8, 3), QStringLiteral("+150,000"));
            QCOMPARE(list->ItemText(9, 1), QStringLiteral(" 대차금"));
            QCOMPARE(list->ItemText(9, 3), QStringLiteral("-100,000"));
            QCOMPARE(list->ItemText(7, 1), QStringLiteral(" 계좌이체금"));
            QCOMPARE(list->ItemText(7, 3), QStringLiteral("-300,000"));
            // The picture is taken of the whole frame while the dialog is still running, and only
            // when screenshots were asked for.
            if (kov::ui::test::ScreenshotsWanted())
                QVERIFY(kov::ui::test::GrabPng(
                    frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/settlereport.png")));
        });
    }

    void coloursAndIconsAsDrawn() {
        Start({2006, 6, 20, 12, 0, 0});
        RunReport([&](CSettleReportDlg& d) {
            const QImage screen = kov::ui::test::Drawn(&d);
            QCOMPARE(screen.pixelColor(200, 30), QColor(0, 0, 128));
            // Row 53 is the band's last line of navy and row 54 the first white one, which pins
            // its lower edge to the pixel.
            QCOMPARE(screen.pixelColor(2, 53), QColor(0, 0, 128));
            QCOMPARE(screen.pixelColor(200, 54), QColor(Qt::white));
            int white = 0;  // the title
            // Navy has a qGray of 20 (128 * 5 / 32), far below 200, so only the title's light
            // strokes are counted. More than 20 of the 74 by 22 pixels must be light, which proves
            // text is there without depending on exact glyph shapes.
            for (int y = 31; y < 53; ++y)
                for (int x = 6; x < 80; ++x) white += qGray(screen.pixel(x, y)) > 200;
            QVERIFY(white > 20);

            CReportList* list = d.Control<CReportList>(CSettleReportDlg::kRowList);
            const QImage drawn = kov::ui::test::Drawn(list->viewport());
            const SettleReport& report = d.report();
            // Rows missing from this table are expected white. The same table also decides which
            // rows must have black text further down.
            const struct {
                int row;
                QColor background;
            } coloured[] = {{0, QColor(200, 200, 255)},
                            {2, QColor(255, 200, 200)},
                            {4, QColor(200, 255, 200)},
                            {10, QColor(255, 235, 177)}};
            for (int r = 0; r < list->ItemCount(); ++r) {
                QColor background = Qt::white;
                for (const auto& c : coloured)
                    if (c.row == r) background = c.background;
                const QRect figure = kov::ui::test::CellRect(list, r, 3);
                QCOMPARE(drawn.pixelColor(figure.left() + 2, figure.center().y()), background);
                const QRect label = kov::ui::test::CellRect(list, r, 1);
                // The label cell stays white even in the coloured rows, since the tint is limited
                // to the figure column.
                QCOMPARE(drawn.pixelColor(label.right() - 1, label.center().y()),
                         QColor(Qt::white));
                // Black rows are drawn black, the others grey (128): the text's darkest pixel,
                // a little lighter where the strokes are thinner than a pixel.
                const int darkest = kov::ui::test::DarkestGrey(drawn, label);
                if (background != QColor(Qt::white)) {
                    QVERIFY2(darkest < 40, qPrintable(QString::number(r)));
                } else if (!list->ItemText(r, 1).trimmed().isEmpty()) {
                    // The range brackets grey 128 with room for antialiasing. Rows with a blank
                    // label have no strokes to measure and skip this check.
                    QVERIFY2(darkest >= 100 && darkest <= 170,
                             qPrintable(QString("%1: %2").arg(r).arg(darkest)));
                }
                const int icon = report.rows[std::size_t(r)].icon;
                const Tint expected = icon == kov::kSettleIncreaseIcon   ? Tint::Red
                                      : icon == kov::kSettleDecreaseIcon ? Tint::Blue
                                                                         : Tint::None;
                QCOMPARE(kov::ui::test::IconTint(drawn, kov::ui::test::CellRect(list, r, 2)),
                         expected);
            }
        });
    }

    void enterOnQueryRunsItOtherKeysMoveEscapeIsSwallowed() {
        Start({2006, 6, 20, 12, 0, 0});
        RunReport([&](CSettleReportDlg& d) {
            d.Item(CSettleReportDlg::kYearCombo)->setFocus(Qt::OtherFocusReason);
            // Return on a combo moves the focus on and does not query; the report runs only when
            // the button has the focus.
            kov::ui::test::TypeKeys(&d, Qt::Key_Return);
            QVERIFY(d.Item(CSettleReportDlg::kMonthCombo)->hasFocus());
            d.Control<QComboBox>(CSettleReportDlg::kMonthCombo)->setCurrentIndex(3);
            kov::ui::test::TypeKeys(&d, Qt::Key_Right);
            QVERIFY(d.Item(CSettleReportDlg::kQueryButton)->hasFocus());
            kov::ui::test::TypeKeys(&d, Qt::Key_Left);
            QVERIFY(d.Item(CSettleReportDlg::kMonthCombo)->hasFocus());
            // Index 3 has already selected April, yet June is still reported because no query has
            // run.
            QCOMPARE(d.report().month, (SettleMonth{2006, 6}));
            kov::ui::test::TypeKeys(&d, Qt::Key_Enter);
            // Two presses are needed: the first moves from the month combo to the button, the
            // second runs the query for April 2006.
            kov::ui::test::TypeKeys(&d, Qt::Key_Enter);
            QCOMPARE(d.report().month, (SettleMonth{2006, 4}));
            QVERIFY(d.Item(CSettleReportDlg::kQueryButton)->hasFocus());
            kov::ui::test::TypeKeys(&d, Qt::Key_Escape);
            QVERIFY(d.running());
        });
    }

    void tapsOnTheListAreSwallowed() {
        Start({2006, 6, 20, 12, 0, 0});
        RunReport([&](CSettleReportDlg& d) {
            CReportList* list = d.Control<CReportList>(CSettleReportDlg::kRowList);
            // The first, a middle and the last row are tried, each with a single and a double
            // click.
            for (const int row : {0, 5, 10}) {
                const QPoint at = kov::ui::test::CellRect(list, row, 1).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            }
            list->setFocus(Qt::OtherFocusReason);
            // In an ordinary table view Down would move the current row and select it. Both the
            // list's own SelectedRow and Qt's selection model are checked, so neither can hold a
            // selection unnoticed.
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->SelectedRow(), -1);
            QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
            QVERIFY(d.running());
        });
    }

    void cliPrintsTheScreensRows() {
        Start({2006, 6, 20, 12, 0, 0});
        RunReport([&](CSettleReportDlg& d) {
            Choose(d, 0, 5);
            // The command line reads the same data file the open screen is showing, so both must
            // arrive at identical rows for May.
            const kov::ui::test::CliRun run =
                kov::ui::test::RunCli(DataFile(), dir_->path(),
                                      {QStringLiteral("settlement"), QStringLiteral("--month"),
                                       QStringLiteral("2006-05"), QStringLiteral("--json")});
            // On a non-zero exit the tool's error output becomes the failure message.
            QVERIFY2(run.status == 0, run.err.constData());
            const QJsonObject doc = run.json().object();
            QCOMPARE(doc.value("period").toString(), QStringLiteral("2006-05-01..2006-05-31"));
            const QJsonArray rows = doc.value("rows").toArray();
            const CReportList* list = d.Control<CReportList>(CSettleReportDlg::kRowList);
            QCOMPARE(rows.size(), list->ItemCount());
            for (int r = 0; r < list->ItemCount(); ++r) {
                const QJsonObject row = rows[r].toObject();
                QCOMPARE(list->ItemText(r, 1), row.value("label").toString());
                QCOMPARE(list->ItemText(r, 2), row.value("change").toString());
                QCOMPARE(list->ItemText(r, 3), row.value("figure").toString());
                // No icon is expected as an explicit JSON null. A missing key yields an undefined
                // value, for which isNull is false, so it would count as an icon.
                QCOMPARE(HasIcon(list, r, 2), !row.value("icon").isNull());
                // QColor::name gives lower-case #rrggbb, so the JSON colours have to be written in
                // that form.
                QCOMPARE(list->CellBackground(r, 3).name(), row.value("background").toString());
                QCOMPARE(list->CellTextColor(r, 1).name(), row.value("color").toString());
            }
        });
    }
};

// With Qt Widgets in use this macro creates a QApplication, which the widgets need. The moc output
// is included after it because the Q_OBJECT class is defined in a source file and must be complete
// by then.
QTEST_MAIN(SettleReportTest)
#include "tst_settlereport.moc"
