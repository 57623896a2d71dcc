// The basic view and the view by category: the opening state, the rows as the model computes
// them (what kovarin-cli view prints), the kind buttons waiting for 조회, keys, the bad period,
// enlarge, the colours as drawn, and the screenshots.
#include <QAction>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include "ViewFixture.h"
#include "ui/CMenuBar.h"
#include "views/CBasicViewDlg.h"
#include "views/ViewScreens.h"

// The span becomes a column type of a data table, and Qt Test carries such values in a QVariant.
// The declaration has to stand at global scope, ahead of the first addColumn<MonthSpan>.
Q_DECLARE_METATYPE(kov::MonthSpan)

using kov::BasicView;
using kov::CBasicViewDlg;
using kov::MonthSpan;
using kov::ui::CDialog;
using kov::ui::CReportList;
using namespace kov::ui::test;

namespace {

// Fields run from year, from month, to year, to month. The command-line test spells these same
// three months out as text, so a change here has to be made there too.
constexpr MonthSpan kSpring{2006, 4, 2006, 6};
constexpr MonthSpan kMay{2006, 5, 2006, 5};

CReportList* MainList(CDialog* view) {
    return view->Control<CReportList>(CBasicViewDlg::kMainList);
}
CReportList* Totals(CDialog* view) {
    return view->Control<CReportList>(CBasicViewDlg::kTotalsList);
}

}  // namespace

class BasicViewTest : public QObject, protected ViewFixture {
    Q_OBJECT

private:
    // Runs the screen in mode; script runs once it is up and the screen is closed afterwards.
    void Run(int mode, const std::function<void(CBasicViewDlg&)>& script) {
        // The view lives on this stack frame, so control pointers taken in script are dead once
        // Run returns. A failed QCOMPARE or QVERIFY in script leaves only the lambda, not the test
        // function that called Run.
        CBasicViewDlg view(*app_, mode);
        RunScreen(view, [&] { script(view); });
    }

    // Picks the span and presses Enter on 조회.
    static void Query(CBasicViewDlg& view, const MonthSpan& span) {
        QueryBy(&view, CBasicViewDlg::kQueryButton, span);
    }

    // Runs the model directly on the same app_, with no screen involved, to give the tests
    // something to compare the drawn lists with. An omitted kinds means that no kind is filtered
    // out.
    BasicView Expected(const MonthSpan& span, int mode, int kinds = BasicView::kAllKinds) {
        BasicView model;
        // QCOMPARE does a bare return on failure, which would not compile in a function returning
        // BasicView, so a lambda takes it. After a failed run the error is recorded and the model
        // is still returned as it stands.
        [&] { QCOMPARE(model.Run(*app_, {span, mode, kinds}), 0); }();
        return model;
    }

private slots:
    void init() {
        // If the frame does not come up, QVERIFY leaves init here, StartSpring is not reached and
        // Qt Test skips the test function.
        QVERIFY(ShowFrame());
        StartSpring();
    }
    void cleanup() { Close(); }

    void opensOnTheCurrentMonthWithAnEmptyList() {
        Run(BasicView::kBasic, [&](CBasicViewDlg& view) {
            const auto text = [&](int id) { return view.Control<QComboBox>(id)->currentText(); };
            QCOMPARE(text(kov::views::kFromYear), QStringLiteral("2006"));
            QCOMPARE(text(kov::views::kFromMonth), QStringLiteral("5"));
            QCOMPARE(text(kov::views::kToYear), QStringLiteral("2006"));
            QCOMPARE(text(kov::views::kToMonth), QStringLiteral("5"));
            QCOMPARE(text(CBasicViewDlg::kDetailCombo), QStringLiteral("간략히"));
            auto* years = view.Control<QComboBox>(kov::views::kFromYear);
            // The years count down from the current one: index 0 is 2006, so index 4 is 2006 - 4 =
            // 2002.
            QCOMPARE(years->count(), 5);
            QCOMPARE(years->itemText(4), QStringLiteral("2002"));
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), CBasicViewDlg::kQueryButton);
            QCOMPARE(MainList(&view)->ItemCount(), 0);
            // A width of 0 hides a column but keeps its index, which is why the amounts can be
            // addressed as column 6 in either detail setting.
            QCOMPARE(ColumnWidths(MainList(&view)), (std::vector<int>{20, 50, 0, 0, 98, 0, 70}));
            QCOMPARE(Totals(&view)->ItemText(0, 1), QStringLiteral("조회기간 총 수입"));
            QCOMPARE(Totals(&view)->ItemText(1, 1), QStringLiteral("조회기간 총 지출"));
            // The captions stand in column 1 from the start, while the amount beside them stays
            // empty until a query has run.
            QCOMPARE(Totals(&view)->ItemText(0, 2), QString());
            // 15 is 1 + 2 + 4 + 8: four bits, one per kind, all on.
            QCOMPARE(view.kindFilter(), 15);
        });
    }

    void rowsAreTheModelsRows_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<MonthSpan>("span");
        QTest::newRow("basic, brief, one month") << int(BasicView::kBasic) << false << kMay;
        QTest::newRow("basic, detailed, spring") << int(BasicView::kBasic) << true << kSpring;
        // There is no detailed row for this mode, because the detail combo is disabled in it; the
        // end of the test checks that.
        QTest::newRow("by category, spring") << int(BasicView::kByCategory) << false << kSpring;
    }
    void rowsAreTheModelsRows() {
        QFETCH(int, mode);
        QFETCH(bool, detailed);
        QFETCH(MonthSpan, span);
        // The model runs before the screen opens, on the same data and with the same span and
        // mode, so a difference further down comes from the screen and not from its input.
        const BasicView expected = Expected(span, mode);
        QVERIFY(expected.rows().size() > 9);  // past the scroll-bar widths
        Run(mode, [&](CBasicViewDlg& view) {
            Query(view, span);
            // The detail setting changes after the query on purpose: the filled list has to take
            // the new widths and keep its cells, with no second query.
            if (detailed)
                QVERIFY(PickCombo(&view, CBasicViewDlg::kDetailCombo,
                                  1));  // the widths change in place
            CReportList* list = MainList(&view);
            QCOMPARE(ListCells(list), ModelCells(expected.rows()));
            // The true passed to Widths goes with the row-count check above; with a short list
            // this would compare against the wrong set of widths.
            QCOMPARE(ColumnWidths(list), expected.Widths(detailed, true));
            // Only the detailed columns are wider than the list: it scrolls sideways then.
            QCoreApplication::processEvents();
            // Scroll bars are shown or hidden when the pending layout runs, so the events have to
            // be processed before visibility is read.
            QCOMPARE(list->horizontalScrollBar()->isVisible(), detailed);
            // Each row's icon is there when the model gives one.
            for (int r = 0; r < list->ItemCount(); ++r) {
                const auto& row = expected.rows()[std::size_t(r)];
                const QTableWidgetItem* cell = list->item(r, 0);
                // A row with no item in column 0 counts as having no icon, and so matches a
                // negative icon number from the model.
                QCOMPARE(cell && !cell->icon().isNull(), row.icon >= 0);
            }
            // Each entry is a caption and an amount, which land in columns 1 and 2 of the totals
            // list; row 0 is income and row 1 expense.
            const auto sums = expected.TotalsRows();
            for (int r = 0; r < 2; ++r) {
                QCOMPARE(Totals(&view)->ItemText(r, 1),
                         QString::fromStdU16String(sums[std::size_t(r)][0]));
                QCOMPARE(Totals(&view)->ItemText(r, 2),
                         QString::fromStdU16String(sums[std::size_t(r)][1]));
            }
            if (mode == BasicView::kBasic)
                QCOMPARE(ColumnWidths(Totals(&view)), (std::vector<int>{0, 136, 90, 14}));
            else
                QVERIFY(!view.Control<QComboBox>(CBasicViewDlg::kDetailCombo)->isEnabled());
        });
    }

    void rowsAreWhatTheCliPrints_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kindButton");  // turned off before the query, 0 for none
        QTest::addColumn<QStringList>("args");
        const QStringList spring = {"view", "--from", "2006-04", "--to", "2006-06"};
        QTest::newRow("basic") << int(BasicView::kBasic) << 0 << spring;
        // The two columns state one filter from opposite sides: the button names the kind switched
        // off, the argument lists the kinds that remain. They have to be changed together.
        QTest::newRow("basic, no cards")
            << int(BasicView::kBasic) << int(CBasicViewDlg::kCardButton)
            << spring + QStringList{"--kinds", "cash,account,loan"};
        QTest::newRow("by category")
            << int(BasicView::kByCategory) << 0 << spring + QStringList{"--by-category"};
    }
    void rowsAreWhatTheCliPrints() {
        QFETCH(int, mode);
        QFETCH(int, kindButton);
        QFETCH(QStringList, args);
        const auto printed = CliRows(args);
        // Without this check, two empty results would compare equal and the test would pass
        // without comparing anything.
        QVERIFY(!printed.empty());
        Run(mode, [&](CBasicViewDlg& view) {
            // The button has to come before the query, since a change of kinds reaches the rows
            // only when the query runs.
            if (kindButton) view.menu()->Trigger(kindButton);
            Query(view, kSpring);
            QCOMPARE(ListCells(MainList(&view)), printed);
        });
    }

    void kindButtonsWaitForTheQuery() {
        Run(BasicView::kBasic, [&](CBasicViewDlg& view) {
            Query(view, kMay);
            const auto before = ListCells(MainList(&view));
            QAction* card = view.menu()->Action(CBasicViewDlg::kCardButton);
            QVERIFY(card);
            // The cache key changes when the action is given another icon, so comparing keys
            // detects the swapped face without looking at pixels.
            const qint64 onFace = card->icon().cacheKey();
            view.menu()->Trigger(CBasicViewDlg::kCardButton);
            // Switching cards off clears the bit worth 2: 15 - 2 = 13. The same 13 goes to the
            // model below.
            QCOMPARE(view.kindFilter(), 13);
            QVERIFY(card->icon().cacheKey() != onFace);  // the button shows the kind off
            QCOMPARE(ListCells(MainList(&view)), before);
            TypeKeys(&view, Qt::Key_Return);  // the focus is still on 조회
            const BasicView expected = Expected(kMay, BasicView::kBasic, 13);
            QCOMPARE(ListCells(MainList(&view)), ModelCells(expected.rows()));
            // Proves that the May data holds card rows; otherwise the filter could do nothing and
            // the comparison above would still pass.
            QVERIFY(ListCells(MainList(&view)) != before);
            QCOMPARE(Totals(&view)->ItemText(1, 2),
                     QString::fromStdU16String(expected.TotalsRows()[1][1]));
        });
    }

    void keys() {
        Run(BasicView::kBasic, [&](CBasicViewDlg& view) {
            // Escape must not close the screen. It is sent first, so the later steps also show
            // that the screen still takes keys.
            TypeKeys(&view, Qt::Key_Escape);
            QVERIFY(view.running());
            view.Item(kov::views::kFromYear)->setFocus(Qt::OtherFocusReason);
            TypeKeys(&view, Qt::Key_Return);  // Enter off the button moves on, no query
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), kov::views::kFromMonth);
            QCOMPARE(MainList(&view)->ItemCount(), 0);
            TypeKeys(&view, Qt::Key_Right);
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), kov::views::kToYear);
            TypeKeys(&view, Qt::Key_Left);
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), kov::views::kFromMonth);
        });
    }

    void aBadPeriodLeavesTheList_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("basic") << int(BasicView::kBasic);
        QTest::newRow("by category") << int(BasicView::kByCategory);
    }
    void aBadPeriodLeavesTheList() {
        QFETCH(int, mode);
        Run(mode, [&](CBasicViewDlg& view) {
            Query(view, kMay);
            const auto before = ListCells(MainList(&view));
            QVERIFY(!before.empty());
            // The start, June 2006, lies after the end, May 2006, which makes the period invalid.
            Query(view, {2006, 6, 2006, 5});
            // Comparing the whole vector also proves that the valid query before it showed no
            // message.
            QCOMPARE(script_.shown,
                     std::vector<QString>{QStringLiteral("조회기간이 잘못되었습니다.")});
            QCOMPARE(ListCells(MainList(&view)), before);
        });
    }

    void enlargeCoversThePeriodAndTheCategoryViewTheTotals() {
        Run(BasicView::kBasic, [&](CBasicViewDlg& view) {
            CReportList* list = MainList(&view);
            // Taken before any command, as the base for the rectangles below. Enlarging moves the
            // top up by 60 and the category view moves the bottom down by 34. The steps add up
            // independently: (-60, 0), (-60, 34), (0, 34) and back to (0, 0).
            const QRect layout = list->geometry();
            view.menu()->Trigger(CBasicViewDlg::kEnlarge);
            QCOMPARE(list->geometry(), layout.adjusted(0, -60, 0, 0));
            QVERIFY(view.listExpanded());
            view.menu()->Trigger(32848);  // in place: keeps the enlarged list
            QCOMPARE(list->geometry(), layout.adjusted(0, -60, 0, 34));
            view.menu()->Trigger(CBasicViewDlg::kEnlarge);
            QCOMPARE(list->geometry(), layout.adjusted(0, 0, 0, 34));
            QVERIFY(list->geometry().bottom() >= Totals(&view)->geometry().bottom());
            view.menu()->Trigger(32847);
            QCOMPARE(list->geometry(), layout);
        });
    }

    void coloursAsDrawn() {
        // Set before the screen opens, so the query computes its row styles with this setting
        // already in place.
        app_->settings.viewColorExpense = 1;
        Run(BasicView::kBasic, [&](CBasicViewDlg& view) {
            Query(view, kMay);
            CReportList* list = MainList(&view);
            // These are the rows of the screen's own model. An index found here is used directly
            // as the row number in the list.
            const auto& rows = view.view().rows();
            // -1 means not found yet, and the tests against 0 keep the first match. One row may
            // fill several of these, which is why the checks below are separate ifs and not an
            // else chain.
            int bandA = -1, grey = -1, expense = -1, income = -1;
            for (int r = 0; r < int(rows.size()); ++r) {
                const auto& style = rows[std::size_t(r)].style;
                if (style.look == kov::kLookBandA && bandA < 0) bandA = r;
                if (style.look == kov::kLookGrey && grey < 0) grey = r;
                if (style.amountColour == kov::kAmountExpense && expense < 0) expense = r;
                if (style.amountColour == kov::kAmountIncome && income < 0) income = r;
            }
            // Stops before a -1 could be used as a row number, and reports May data that lacks one
            // of the four styles.
            QVERIFY(bandA >= 0 && grey >= 0 && expense >= 0 && income >= 0);
            for (const int row : {bandA, grey, expense, income}) {
                // Only rows inside the viewport are painted, so each is scrolled into view first.
                // The image is drawn again every time because scrolling moves the rows.
                list->scrollToItem(list->item(row, 1));
                const QImage image = Drawn(list);
                if (row == bandA) {
                    QCOMPARE(Pixel(image, list, row, 1), QColor(220, 255, 255));
                    // The band colour does not reach this point of column 0, which stays white.
                    QCOMPARE(Pixel(image, list, row, 0, 18), QColor(Qt::white));
                }
                if (row == grey) QCOMPARE(Pixel(image, list, row, 1), QColor(180, 180, 180));
                // Text covers only part of its cell, so the cell is searched for the colour and
                // not sampled at one point.
                if (row == expense) QVERIFY(CellHasColour(image, list, row, 6, QColor(255, 0, 0)));
                if (row == income) QVERIFY(CellHasColour(image, list, row, 6, QColor(0, 0, 255)));
            }
            const QImage totals = Drawn(Totals(&view));
            QCOMPARE(Pixel(totals, Totals(&view), 0, 1), QColor(255, 235, 177));
        });
    }

    void screenshots() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        Run(BasicView::kBasic, [&](CBasicViewDlg& view) {
            Query(view, kMay);
            Shot(QStringLiteral("view-basic"));
            QVERIFY(PickCombo(&view, CBasicViewDlg::kDetailCombo, 1));
            Shot(QStringLiteral("view-basic-detailed"));
            // The pictures build on one another: this switches the open screen to the category
            // view, and the query after it fills the list for that view.
            view.menu()->Trigger(32848);
            Query(view, kMay);
            Shot(QStringLiteral("view-category"));
            view.menu()->Trigger(CBasicViewDlg::kEnlarge);
            MainList(&view)->scrollToTop();  // the income headings
            Shot(QStringLiteral("view-category-enlarged"));
        });
    }
};

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included after the class, or
// the test will not link.
QTEST_MAIN(BasicViewTest)
#include "tst_basicview.moc"
