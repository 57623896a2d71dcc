// The asset report screen: what it shows when it opens, 조회 with another date and period (its
// rows the model's and kovarin-cli's), a typed date it cannot read, the keys, the taps its
// lists swallow, the widths from nine rows on, and the band, icons and grey forecast as drawn.
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QScrollBar>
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
#include "fields/CCalendarDlg.h"
#include "fields/CDateEdit.h"
#include "model/AssetReport.h"
#include "support/TestSupport.h"
#include "ui/CMenuBar.h"
#include "ui/CReportList.h"
#include "ui/Resources.h"
#include "views/CAssetReportDlg.h"

namespace fs = std::filesystem;
using kov::AssetPeriod;
using kov::AssetReport;
using kov::CAssetReportDlg;
using kov::Date;
using kov::ui::CDialog;
using kov::ui::CReportList;
using kov::ui::test::ClickId;
using kov::ui::test::ScreenFixture;
using kov::ui::test::Tint;

namespace {

// The model keeps its text as std::u16string and the lists give QString; both sides are brought to
// QString to be compared.
QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// QIcon has no comparison of its own, so icons are compared by their pixels at 16 by 16. Two icons
// with the same picture are equal here, which the test of the ninth account relies on.
QImage IconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// A cell without an item gives a null icon, the same as an item without an icon.
QIcon CellIcon(const CReportList* list, int row, int column) {
    const QTableWidgetItem* cell = list->item(row, column);
    return cell ? cell->icon() : QIcon();
}

// The list's cells and icons are those of the model's rows.
void CompareRows(const CReportList* list, const std::vector<kov::AssetRow>& rows) {
    // The count is compared first: on a difference QCOMPARE leaves the function, so the loop
    // cannot index past the model's rows. It leaves only this function, though, and the caller
    // goes on.
    QCOMPARE(list->ItemCount(), int(rows.size()));
    for (int r = 0; r < list->ItemCount(); ++r) {
        const kov::AssetRow& row = rows[std::size_t(r)];
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(list->ItemText(r, c), Q(row.cells[std::size_t(c)]));
            // The model names an icon by its index in kIcons. kNoIcon is no such index and has to
            // be sorted out before the lookup.
            const int icon = row.icons[std::size_t(c)];
            const QIcon shown = CellIcon(list, r, c);
            if (icon == kov::kNoIcon) {
                QVERIFY(shown.isNull());
            } else {
                QCOMPARE(IconImage(shown),
                         IconImage(kov::ui::Icon(CAssetReportDlg::kIcons[std::size_t(icon)])));
            }
        }
    }
}

// The columns from `from` to the box's right edge in which some pixel is not near white (text,
// smoothed at its edges), first to last; 0 when there are none.
int InkWidth(const QImage& image, const QRect& box, int from) {
    // -1 stands for no ink found yet. The first inked column is set once and the last moves on, so
    // gaps between letters are counted: ink in columns 10 and 14 alone gives 14 - 10 + 1 = 5.
    int first = -1, last = -1;
    for (int x = std::max(from, box.left()); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            // Faint smoothing at 200 or lighter counts as paper. One darker pixel settles the
            // column, so the scan of it stops there.
            if (qGray(image.pixel(x, y)) >= 200) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Every column is seen whole: the widths add up to no more than the list shows.
bool ColumnsFit(const CReportList* list) {
    int sum = 0;
    for (int c = 0; c < list->columnCount(); ++c) sum += list->ColumnWidth(c);
    // The viewport leaves out a visible scroll bar, so columns that fit without the bar may be too
    // wide beside it.
    return sum <= list->viewport()->width();
}

// Checks all three lists against a report. The forecast list has an empty column 0, so its column
// c shows the model's cell c - 1; its icons are not compared here.
void CompareReport(CAssetReportDlg& d, const AssetReport& model) {
    CompareRows(d.Control<CReportList>(CAssetReportDlg::kBalanceList), model.balances);
    CompareRows(d.Control<CReportList>(CAssetReportDlg::kTotalList), model.totals);
    const CReportList* forecast = d.Control<CReportList>(CAssetReportDlg::kForecastList);
    QCOMPARE(forecast->ItemCount(), int(model.forecast.size()));
    for (int r = 0; r < forecast->ItemCount(); ++r) {
        QCOMPARE(forecast->ItemText(r, 0), QString());
        for (int c = 1; c < 4; ++c)
            QCOMPARE(forecast->ItemText(r, c), Q(model.forecast[std::size_t(r)].cells[c - 1]));
    }
}

}  // namespace

// Needed for the Date column of the data table in queryTakesTheDateAndPeriod_data(), and placed at
// global scope because it specializes a Qt template.
Q_DECLARE_METATYPE(kov::Date)

namespace QTest {
// QCOMPARE prints a Date through this when two differ. The specialization has to be declared
// before the first QCOMPARE of dates, which would otherwise instantiate the general template.
template <>
char* toString(const kov::Date& d) {
    // QtTest frees the text with delete[], so it must be a copy on the heap, as qstrdup makes it.
    // The fields are padded, as in 2006-06-20.
    return qstrdup(QString::asprintf("%04d-%02d-%02d", d.year, d.month, d.day).toUtf8());
}
}  // namespace QTest

// Each test runs on a real ledger file in a temporary folder with the clock set to noon on 20 June
// 2006. That date is what the screen opens on and what decides which typed years are read. The
// screen's lists are compared with a report built here from the same app_, and in the last test
// with the rows the command line prints from the same file.
class AssetReportTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // Written by init() and handed to the command line in cliPrintsTheScreensRows(), so that
    // screen and command line start from the same ledger.
    fs::path DataFile() const { return DataFolder() / "Money.Dat"; }

    // Each call opens a new report, so a test can add accounts between two calls and see them in
    // the second. The namespace is spelled out because this member hides the function of the same
    // name.
    void RunReport(const std::function<void(CAssetReportDlg&)>& script) {
        CAssetReportDlg report(*app_);
        kov::ui::test::RunReport(report, script);
    }
    // Types the text key by key instead of setting a date, so that text which is no date can be
    // entered too. The focus stays in the field and the report does not change until 조회.
    static void TypeDate(CAssetReportDlg& d, const QString& text) {
        auto* field = d.Control<kov::CDateEdit>(CAssetReportDlg::kDateField);
        field->setFocus(Qt::OtherFocusReason);
        field->clear();
        kov::ui::test::TypeKeys(field, text);
    }

private slots:
    void init() {
        QVERIFY(ShowFrame());
        // A new folder for every test and every data row; assigning it deletes the TempDir of the
        // one before.
        dir_ = std::make_unique<kov::test::TempDir>();
        fs::create_directories(DataFolder());
        // The file has to be in place before StartApp(), which gets the fixed clock and must
        // return 0.
        QVERIFY(kov::WriteLedgerFile(DataFile(), kov::test::ReportSample()));
        QCOMPARE(StartApp({2006, 6, 20, 12, 0, 0}), 0);
    }
    void cleanup() { Close(); }

    void opensOnTodayWithMonth() {
        RunReport([&](CAssetReportDlg& d) {
            QCOMPARE(d.Caption(), QStringLiteral("자산 보고서"));
            QCOMPARE(d.Control<kov::CDateEdit>(CAssetReportDlg::kDateField)->text(),
                     QStringLiteral("2006/06/20"));
            auto* periods = d.Control<QComboBox>(CAssetReportDlg::kPeriodCombo);
            // The order of the items matters: the tests below pick week, month and quarter as 0, 1
            // and 2 and cast the same number to AssetPeriod.
            QCOMPARE(periods->count(), 3);
            QCOMPARE(periods->itemText(0), QStringLiteral("주"));
            QCOMPARE(periods->itemText(2), QStringLiteral("분기"));
            QCOMPARE(periods->currentText(), QStringLiteral("월"));
            QVERIFY(d.menu());
            QCOMPARE(d.menu()->menuId(), 184);
            QVERIFY(d.menu()->IsChecked(32860));
            QVERIFY(!d.menu()->IsChecked(32866));
            // Choosing this screen's own item leaves it as it is.
            d.menu()->Trigger(32860);
            // Lets events that the menu item may have posted run first, so that a screen about to
            // close would be seen closing.
            QCoreApplication::processEvents();
            QVERIFY(d.running());

            QCOMPARE(d.report().date, (Date{2006, 6, 20}));
            QCOMPARE(d.report().period, AssetPeriod::Month);
            // The expected report is built anew from app_ and not taken from d.report(), so the
            // lists are not checked against their own source.
            CompareReport(d, kov::BuildAssetReport(*app_, {2006, 6, 20}, AssetPeriod::Month));
            // The ledger's own figures: the wallet and 국민 as the entries leave them.
            const CReportList* balances = d.Control<CReportList>(CAssetReportDlg::kBalanceList);
            // The list puts a space before each name.
            QCOMPARE(balances->ItemText(0, 0), QStringLiteral(" 내지갑"));
            QCOMPARE(balances->ItemText(1, 0), QStringLiteral(" 국민"));
            QCOMPARE(d.Control<CReportList>(CAssetReportDlg::kForecastList)->ItemText(0, 1),
                     QStringLiteral("월말 예상지출"));
            QCOMPARE(d.Control<CReportList>(CAssetReportDlg::kForecastList)->ItemText(0, 2),
                     QStringLiteral("112,000"));  // the coat's second share and June's groceries
            if (kov::ui::test::ScreenshotsWanted())
                QVERIFY(kov::ui::test::GrabPng(
                    frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/assetreport.png")));
        });
    }

    void queryTakesTheDateAndPeriod_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("period");
        QTest::addColumn<Date>("date");
        QTest::newRow("week on a Thursday") << "2006/05/25" << 0 << Date{2006, 5, 25};
        QTest::newRow("month end") << "2006/05/31" << 1 << Date{2006, 5, 31};
        QTest::newRow("quarter") << "2006/06/20" << 2 << Date{2006, 6, 20};
        QTest::newRow("before the first entry") << "2006/03/01" << 1 << Date{2006, 3, 1};
        // The clock stands in 2006 and the next year is still read; 2008 is refused in
        // badDateShowsTheMessageAndKeepsTheReport().
        QTest::newRow("after the last entry") << "2007/01/10" << 2 << Date{2007, 1, 10};
        // As the entry pages read it: the day past the month's end runs on.
        QTest::newRow("31 June reads as 1 July") << "2006/06/31" << 1 << Date{2006, 7, 1};
    }
    void queryTakesTheDateAndPeriod() {
        QFETCH(QString, typed);
        QFETCH(int, period);
        QFETCH(Date, date);
        RunReport([&](CAssetReportDlg& d) {
            TypeDate(d, typed);
            QVERIFY(kov::ui::test::PickCombo(&d, CAssetReportDlg::kPeriodCombo, period));
            // Changing the period alone shows nothing new.
            QCOMPARE(d.report().period, AssetPeriod::Month);
            QVERIFY(ClickId(&d, CAssetReportDlg::kQueryButton));
            QCOMPARE(d.report().date, date);
            // The field is written again with the date as it was read: after typing 2006/06/31 it
            // shows 2006/07/01.
            QCOMPARE(d.Control<kov::CDateEdit>(CAssetReportDlg::kDateField)->text(),
                     QString::asprintf("%d/%02d/%02d", date.year, date.month, date.day));
            QCOMPARE(d.report().period, AssetPeriod(period));
            CompareReport(d, kov::BuildAssetReport(*app_, date, AssetPeriod(period)));
            // The forecast's label begins with the period chosen in the combo box: 월 gives 월말
            // 예상지출.
            QCOMPARE(d.Control<CReportList>(CAssetReportDlg::kForecastList)->ItemText(0, 1),
                     d.Control<QComboBox>(CAssetReportDlg::kPeriodCombo)->currentText() +
                         QStringLiteral("말 예상지출"));
            // No message for any of the rows, not even for a date before the first entry or after
            // the last.
            QVERIFY(script_.shown.empty());
        });
    }

    void badDateShowsTheMessageAndKeepsTheReport_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("month 13") << "2006/13/01";
        // A day of 32 is refused in any month, while 31 is taken even in June and runs on to 1
        // July, as the table above shows.
        QTest::newRow("day 32") << "2006/06/32";
        // The digits are those of the clock's own day; it is the missing slashes that make the
        // text unreadable.
        QTest::newRow("no slashes") << "20060620";
        QTest::newRow("empty") << "";
        // Two years past the clock's 2006. The year in between, 2007, is accepted.
        QTest::newRow("year after next") << "2008/01/01";
    }
    void badDateShowsTheMessageAndKeepsTheReport() {
        QFETCH(QString, typed);
        RunReport([&](CAssetReportDlg& d) {
            const QString before =
                d.Control<CReportList>(CAssetReportDlg::kBalanceList)->ItemText(0, 2);
            // The period is changed along with the date, so that the checks below show a bad date
            // holding back the whole request and not the date alone.
            QVERIFY(kov::ui::test::PickCombo(&d, CAssetReportDlg::kPeriodCombo, 0));
            TypeDate(d, typed);
            QVERIFY(ClickId(&d, CAssetReportDlg::kQueryButton));
            QCOMPARE(QStringList(script_.shown.begin(), script_.shown.end()),
                     QStringList{QStringLiteral("일자 입력이 잘못되었습니다")});
            QCOMPARE(d.report().date, (Date{2006, 6, 20}));
            QCOMPARE(d.report().period, AssetPeriod::Month);
            QCOMPARE(d.Control<CReportList>(CAssetReportDlg::kBalanceList)->ItemText(0, 2), before);
            // The press was on 조회, but the focus ends in the date field, where the text has to be
            // put right.
            QVERIFY(d.Control<kov::CDateEdit>(CAssetReportDlg::kDateField)->hasFocus());
        });
    }

    // A tap on 일자 opens the calendar; the day chosen there is the next report's date.
    void tapOnTheDateOpensTheCalendar() {
        bool opened = false;
        // When ClickAt() returns below, the calendar has already opened and closed, so its keys
        // have to be typed from this hook, which must be set before the tap.
        CDialog::SetStartHook([&](CDialog* dialog) {
            // Any other dialog that starts is let by, so the keys reach the calendar alone. Right
            // moves from 20 June to the 21st and Return takes it.
            if (dialog->dialogId() != kov::CCalendarDlg::kDialogId) return;
            opened = true;
            kov::ui::test::TypeKeys(dialog, Qt::Key_Right);
            kov::ui::test::TypeKeys(dialog, Qt::Key_Return);
        });
        RunReport([&](CAssetReportDlg& d) {
            auto* field = d.Control<kov::CDateEdit>(CAssetReportDlg::kDateField);
            QVERIFY(kov::ui::test::ClickAt(field, field->rect().center()));
            QVERIFY(opened);
            QCOMPARE(field->text(), QStringLiteral("2006/06/21"));
            QCOMPARE(d.report().date, (Date{2006, 6, 20}));  // until 조회
            QVERIFY(ClickId(&d, CAssetReportDlg::kQueryButton));
            QCOMPARE(d.report().date, (Date{2006, 6, 21}));
        });
    }

    // Return and the arrow keys are typed at the dialog, and what they do depends on the item with
    // the focus: on the date Return moves on to the period, and only on 조회 does Enter run the
    // query.
    void enterOnQueryRunsItOtherKeysMoveEscapeIsSwallowed() {
        RunReport([&](CAssetReportDlg& d) {
            QWidget* date = d.Item(CAssetReportDlg::kDateField);
            QWidget* periods = d.Item(CAssetReportDlg::kPeriodCombo);
            QWidget* query = d.Item(CAssetReportDlg::kQueryButton);
            date->setFocus(Qt::OtherFocusReason);
            kov::ui::test::TypeKeys(&d, Qt::Key_Return);
            QVERIFY(periods->hasFocus());
            // Quarter differs from the report shown, so it can be told below whether reaching the
            // button has already run the query.
            d.Control<QComboBox>(CAssetReportDlg::kPeriodCombo)->setCurrentIndex(2);
            kov::ui::test::TypeKeys(&d, Qt::Key_Right);
            QVERIFY(query->hasFocus());
            QCOMPARE(d.report().period, AssetPeriod::Month);  // not yet
            kov::ui::test::TypeKeys(&d, Qt::Key_Left);
            QVERIFY(periods->hasFocus());
            kov::ui::test::TypeKeys(&d, Qt::Key_Right);
            // Key_Enter is the key on the number pad; Key_Return above is the main one.
            kov::ui::test::TypeKeys(&d, Qt::Key_Enter);
            QCOMPARE(d.report().period, AssetPeriod::Quarter);
            QVERIFY(query->hasFocus());  // Enter on 조회 runs it and stays
            kov::ui::test::TypeKeys(&d, Qt::Key_Escape);
            QVERIFY(d.running());
        });
    }

    void tapsOnTheListsAreSwallowed() {
        RunReport([&](CAssetReportDlg& d) {
            for (const int id : {CAssetReportDlg::kBalanceList, CAssetReportDlg::kTotalList,
                                 CAssetReportDlg::kForecastList}) {
                CReportList* list = d.Control<CReportList>(id);
                const QRect cell = kov::ui::test::CellRect(list, 0, 1);
                // Three ways that would normally select a row are tried: a click, a double click
                // and the Down key. Mouse events go to the viewport, where a table takes them, and
                // keys to the list itself.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                list->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(list, Qt::Key_Down);
                QCOMPARE(list->SelectedRow(), -1);
                // SelectedRow() speaks of rows only, so the selection model is asked too, in case
                // a single cell was selected.
                QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
            }
            QVERIFY(d.running());
        });
    }

    // Eight accounts and the wallet: the narrower widths; a ninth account takes the first
    // account's icon again.
    void nineRowsNarrowTheColumns() {
        const QStringList names = {QStringLiteral("농협"), QStringLiteral("하나"),
                                   QStringLiteral("기업"), QStringLiteral("신협"),
                                   QStringLiteral("우체국")};
        RunReport([&](CAssetReportDlg& d) {
            const CReportList* balances = d.Control<CReportList>(CAssetReportDlg::kBalanceList);
            const CReportList* forecast = d.Control<CReportList>(CAssetReportDlg::kForecastList);
            // The sample has three accounts, which with the wallet make four rows. The five names
            // above bring the list to nine.
            QCOMPARE(balances->ItemCount(), 4);
            QCOMPARE(balances->ColumnWidth(0), 79);
            QCOMPARE(balances->ColumnWidth(1), 85);
            QCOMPARE(forecast->ColumnWidth(1), 94);
            QCOMPARE(forecast->ColumnWidth(2), 70);
            for (const int id : {CAssetReportDlg::kBalanceList, CAssetReportDlg::kTotalList,
                                 CAssetReportDlg::kForecastList})
                QVERIFY(ColumnsFit(d.Control<CReportList>(id)));
        });
        // Added between two runs, because a report already open was built on the accounts of its
        // time.
        for (const QString& name : names)
            app_->accounts.push_back(kov::test::MakeAccount(name.toStdU16String(), 0));
        RunReport([&](CAssetReportDlg& d) {
            const CReportList* balances = d.Control<CReportList>(CAssetReportDlg::kBalanceList);
            QCOMPARE(balances->ItemCount(), 9);
            // The name column keeps its width, room for a name of 7 characters; the change
            // column gives up the scroll bar's room.
            for (const int id : {CAssetReportDlg::kBalanceList, CAssetReportDlg::kTotalList}) {
                const CReportList* list = d.Control<CReportList>(id);
                QCOMPARE(list->ColumnWidth(0), 79);
                QCOMPARE(list->ColumnWidth(1), 73);
                QCOMPARE(list->ColumnWidth(2), 76);
            }
            const CReportList* forecast = d.Control<CReportList>(CAssetReportDlg::kForecastList);
            QCOMPARE(forecast->ColumnWidth(0), 0);
            // The balances' change column gives up 12 pixels, 85 to 73. The forecast takes the
            // same 12 as 6 from each of two columns, 94 to 88 and 70 to 64. The widths add up to
            // 228 in both: 79 + 73 + 76 and 0 + 88 + 64 + 76.
            QCOMPARE(forecast->ColumnWidth(1), 88);
            QCOMPARE(forecast->ColumnWidth(2), 64);
            QCOMPARE(forecast->ColumnWidth(3), 76);
            // All nine rows can be reached: the list scrolls, its bar beside whole columns.
            QVERIFY(balances->verticalScrollBar()->maximum() > 0);
            for (const int id : {CAssetReportDlg::kBalanceList, CAssetReportDlg::kTotalList,
                                 CAssetReportDlg::kForecastList})
                QVERIFY(ColumnsFit(d.Control<CReportList>(id)));
        });
        app_->accounts.push_back(kov::test::MakeAccount(u"새마을", 0));
        RunReport([&](CAssetReportDlg& d) {
            const CReportList* balances = d.Control<CReportList>(CAssetReportDlg::kBalanceList);
            QCOMPARE(balances->ItemCount(), 10);
            QCOMPARE(balances->ItemText(9, 0), QStringLiteral(" 새마을"));
            // Row 0 is the wallet, so row 1 is the first account and row 9 the ninth.
            QCOMPARE(IconImage(CellIcon(balances, 9, 0)), IconImage(CellIcon(balances, 1, 0)));
            // Rows 2 to 8 all differ from row 1; without this the match at row 9 could come from
            // all accounts having one picture.
            for (int r = 2; r < 9; ++r)
                QVERIFY(IconImage(CellIcon(balances, r, 0)) != IconImage(CellIcon(balances, 1, 0)));
        });
    }

    // An account name has at most 7 characters; the list draws a long one smaller but whole,
    // in the few-rows layout and in the narrower one of nine rows and more alike.
    void sevenCharacterNamesAreSeenWhole_data() {
        QTest::addColumn<int>("others");
        // Wallet and three sample accounts, with the three long names, make 7 rows, below the
        // limit of nine; five more make 12, above it.
        QTest::newRow("few rows") << 0;
        QTest::newRow("nine rows") << 5;
    }
    void sevenCharacterNamesAreSeenWhole() {
        QFETCH(int, others);
        const std::u16string longNames[] = {u"우리은행적금통", u"국민주택청약저", u"ABCDEFG"};
        for (const std::u16string& name : longNames)
            app_->accounts.push_back(kov::test::MakeAccount(name, 0));
        for (int k = 0; k < others; ++k)
            app_->accounts.push_back(
                kov::test::MakeAccount(u"기타" + QString::number(k).toStdU16String(), 0));
        RunReport([&](CAssetReportDlg& d) {
            CReportList* balances = d.Control<CReportList>(CAssetReportDlg::kBalanceList);
            QVERIFY(ColumnsFit(balances));
            // In device pixels: thin strokes of small text would be lost in a scaled copy.
            const QImage drawn = balances->viewport()->grab().toImage();
            // The grabbed image holds ratio pixels for each logical one, while CellRect() is in
            // logical pixels. InkWidth() reads raw pixels, so every box given to it is scaled
            // first.
            const qreal ratio = drawn.devicePixelRatio();
            for (int r = 0; r < balances->ItemCount(); ++r) {
                const QString text = balances->ItemText(r, 0).trimmed();
                // The space before the name is trimmed off, so only names of the full 7 characters
                // are measured; the shorter ones are passed over.
                if (text.size() < 7) continue;
                // The drawn name is at least as wide as the whole name at the smallest size
                // the list draws (7 pixels): an ellipsis would make it narrower.
                const QRect logical = kov::ui::test::CellRect(balances, r, 0);
                // QRect's right and bottom are the last pixels inside, so the edge one past them
                // is scaled and 1 taken off again. At a ratio of 2, columns 0 to 78 become 0 to
                // 157; scaling 78 itself would end at 156 and lose a column.
                const QRect cell(
                    QPoint(qRound(logical.left() * ratio), qRound(logical.top() * ratio)),
                    QPoint(qRound((logical.right() + 1) * ratio) - 1,
                           qRound((logical.bottom() + 1) * ratio) - 1));
                // The measuring starts past the icon and 2 pixels more, or the icon's own ink
                // would be counted as part of the name.
                const int textLeft =
                    cell.left() + qRound((balances->iconSize().width() + 2) * ratio);
                QVERIFY(textLeft < cell.right());
                const int drawnWidth = InkWidth(drawn, cell, textLeft);
                QFont smallest = balances->font();
                smallest.setPixelSize(7);
                // The same text is drawn on a sheet 400 logical pixels wide, far more than 7
                // characters need at this size, so nothing cuts it off. Setting the ratio lets the
                // painter work in logical pixels, and the fill is needed because a new QImage has
                // undefined contents.
                QImage whole(qRound(400 * ratio), cell.height(), QImage::Format_RGB32);
                whole.setDevicePixelRatio(ratio);
                whole.fill(Qt::white);
                QPainter painter(&whole);
                painter.setFont(smallest);
                painter.setPen(Qt::black);
                painter.drawText(QRect(0, 0, 400, logical.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, text);
                // Painting is ended before the pixels are read.
                painter.end();
                const int wholeWidth = InkWidth(whole, whole.rect(), 0);
                // Two logical pixels are allowed for rounding and smoothed edges, which is 4
                // device pixels at a ratio of 2.
                QVERIFY2(drawnWidth >= wholeWidth - 2 * ratio,
                         qPrintable(QStringLiteral("%1: %2 of %3 pixels")
                                        .arg(text)
                                        .arg(drawnWidth)
                                        .arg(wholeWidth)));
            }
        });
    }

    void bandIconsAndForecastAsDrawn() {
        RunReport([&](CAssetReportDlg& d) {
            // May: the wallet and 우리 fell, 국민 and 적금 rose.
            TypeDate(d, QStringLiteral("2006/05/31"));
            QVERIFY(ClickId(&d, CAssetReportDlg::kQueryButton));
            const QImage screen = kov::ui::test::Drawn(&d);
            // Navy at y 30 and white at y 29 fix the band's top edge; the point at y 53 shows that
            // it reaches at least that far down.
            QCOMPARE(screen.pixelColor(120, 30), QColor(0, 0, 128));
            QCOMPARE(screen.pixelColor(3, 53), QColor(0, 0, 128));
            QCOMPARE(screen.pixelColor(120, 29), QColor(Qt::white));
            // The navy ground has a qGray of 128 * 5 / 32 = 20, so only the title's strokes come
            // above 200. The loop after this one checks that the 6 columns to the left of the
            // title are plain navy.
            int white = 0;  // the title, from 6 pixels on
            for (int y = 31; y < 53; ++y)
                for (int x = 0; x < 80; ++x) white += qGray(screen.pixel(x, y)) > 200;
            QVERIFY(white > 20);
            for (int y = 31; y < 53; ++y)
                for (int x = 0; x < 6; ++x) QCOMPARE(screen.pixelColor(x, y), QColor(0, 0, 128));

            CReportList* balances = d.Control<CReportList>(CAssetReportDlg::kBalanceList);
            const QImage drawn = kov::ui::test::Drawn(balances->viewport());
            const AssetReport& report = d.report();
            for (int r = 0; r < balances->ItemCount(); ++r) {
                // The colour expected in the change column follows the model's icon: red for a
                // rise, blue for a fall, none without an icon.
                const int icon = report.balances[std::size_t(r)].icons[1];
                const Tint expected = icon == kov::kIncreaseIcon   ? Tint::Red
                                      : icon == kov::kDecreaseIcon ? Tint::Blue
                                                                   : Tint::None;
                QCOMPARE(kov::ui::test::IconTint(drawn, kov::ui::test::CellRect(balances, r, 1)),
                         expected);
            }
            // The loop would also pass if no row had an icon, so one row is pinned down: the
            // wallet fell in May. The icon alone says so, as the amount carries no minus sign.
            QCOMPARE(report.balances[0].icons[1], kov::kDecreaseIcon);
            QVERIFY(!report.balances[0].cells[1].starts_with(u"-"));

            CReportList* forecast = d.Control<CReportList>(CAssetReportDlg::kForecastList);
            const QImage grey = kov::ui::test::Drawn(forecast->viewport());
            for (int r = 0; r < 2; ++r) {
                const QRect label = kov::ui::test::CellRect(forecast, r, 1);
                // Two pixels in from the right edge, beyond the label's text, only the grey ground
                // shows.
                QCOMPARE(grey.pixelColor(label.right() - 2, label.center().y()),
                         QColor(225, 225, 225));
                QVERIFY(kov::ui::test::DarkestGrey(grey, label) < 40);  // black text
            }
            const QImage plain = kov::ui::test::Drawn(
                d.Control<CReportList>(CAssetReportDlg::kTotalList)->viewport());
            // The totals list has no grey ground: a point near the top of its first row must be
            // white.
            QCOMPARE(
                plain.pixelColor(CellRect(d, CAssetReportDlg::kTotalList, 0, 1).left() + 30, 2),
                QColor(Qt::white));
        });
    }

    void cliPrintsTheScreensRows() {
        RunReport([&](CAssetReportDlg& d) {
            TypeDate(d, QStringLiteral("2006/05/25"));
            QVERIFY(kov::ui::test::PickCombo(&d, CAssetReportDlg::kPeriodCombo, 0));
            QVERIFY(ClickId(&d, CAssetReportDlg::kQueryButton));
            // The command line gets the file init() wrote and the same date and period as were
            // chosen on the screen.
            const kov::ui::test::CliRun run = kov::ui::test::RunCli(
                DataFile(), dir_->path(),
                {QStringLiteral("assets"), QStringLiteral("--at"), QStringLiteral("2006-05-25"),
                 QStringLiteral("--period"), QStringLiteral("week"), QStringLiteral("--json")});
            QVERIFY2(run.status == 0, run.err.constData());
            const QJsonObject doc = run.json().object();
            // A week back from 25 May is 18 May. The horizon is 26 May, the Friday after that
            // Thursday.
            QCOMPARE(doc.value("compareDate").toString(), QStringLiteral("2006-05-18"));
            QCOMPARE(doc.value("horizon").toString(), QStringLiteral("2006-05-26"));
            // Pairs each array of the JSON with its list and the list column where cell 0 stands.
            // The forecast starts at 1 because its column 0 is empty, so its cells 0 to 2 are
            // columns 1 to 3.
            const struct {
                const char* key;
                int list;
                int firstColumn;
            } parts[] = {{"rows", CAssetReportDlg::kBalanceList, 0},
                         {"totals", CAssetReportDlg::kTotalList, 0},
                         {"forecast", CAssetReportDlg::kForecastList, 1}};
            for (const auto& part : parts) {
                const QJsonArray rows = doc.value(part.key).toArray();
                const CReportList* list = d.Control<CReportList>(part.list);
                // Rows are counted first, so a row missing on either side is reported as such and
                // not as a wrong cell.
                QCOMPARE(rows.size(), list->ItemCount());
                for (int r = 0; r < list->ItemCount(); ++r) {
                    const QJsonObject row = rows[r].toObject();
                    const QJsonArray cells = row.value("cells").toArray();
                    const QJsonArray icons = row.value("icons").toArray();
                    for (int c = 0; c < 3; ++c) {
                        const int column = part.firstColumn + c;
                        QCOMPARE(list->ItemText(r, column), cells[c].toString());
                        // A JSON null stands for a cell without an icon. Only whether there is an
                        // icon is compared, not which one.
                        QCOMPARE(CellIcon(list, r, column).isNull(), icons[c].isNull());
                    }
                }
            }
        });
    }

private:
    // Takes the list by its id. Inside the class it hides kov::ui::test::CellRect(), which is why
    // the calls above that pass a list spell out the namespace.
    static QRect CellRect(CAssetReportDlg& d, int list, int row, int column) {
        return kov::ui::test::CellRect(d.Control<CReportList>(list), row, column);
    }
};

// The .moc include after it is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(AssetReportTest)
#include "tst_assetreport.moc"
