// The graph screen: what it shows is the model's picture played by the graph painter, pixel for
// pixel; 보기 in each mode, the scale buttons and their bounds, the modes switched in place
// (the bars gone until 보기), the layout of the category mode, and the messages.
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "ViewFixture.h"
#include "ui/CMenuBar.h"
#include "views/CGraphDlg.h"

using kov::CGraphDlg;
using kov::GraphPicture;
using kov::PeriodGraph;
using kov::ui::CDialog;
using namespace kov::ui::test;

namespace {

QComboBox* Combo(CDialog* view, int id) { return view->Control<QComboBox>(id); }
// The text has to be in the list. For one that is not, findText returns -1, and setting that index
// clears the selection without any error, so a mistyped value shows up only in later checks.
void Pick(CDialog* view, int id, const QString& text) {
    Combo(view, id)->setCurrentIndex(Combo(view, id)->findText(text));
}
// Reads back what the detail list displays. The overload below turns the model's lines into the
// same type, so the two can be compared directly.
QStringList Lines(CDialog* view) {
    QStringList lines;
    for (int i = 0; i < Combo(view, CGraphDlg::kDetail)->count(); ++i)
        lines << Combo(view, CGraphDlg::kDetail)->itemText(i);
    return lines;
}
QStringList Lines(const std::vector<std::u16string>& lines) {
    QStringList out;
    for (const auto& line : lines) out << QString::fromStdU16String(line);
    return out;
}
// Works on its own copy, so the caller's graph keeps its bars. Only the flag is cleared; the
// totals and the scale remain, as the screen is expected to behave after a mode change.
PeriodGraph WithoutBars(PeriodGraph graph) {
    graph.dataShown = false;
    return graph;
}

}  // namespace

class GraphDlgTest : public QObject, protected ViewFixture {
    Q_OBJECT

private:
    // The view exists only while the script runs, so anything needed afterwards has to be copied
    // out. Each call opens a new view in the given mode over the same app data.
    void Run(int mode, const std::function<void(CGraphDlg&)>& script) {
        CGraphDlg view(*app_, mode);
        RunScreen(view, [&] { script(view); });
    }
    // Works 보기 through the keyboard: the button gets the focus first, then Return is sent to the
    // view. Without the focus step the key would meet whichever control was used last.
    static void Show(CGraphDlg& view) {
        view.Item(CGraphDlg::kShowButton)->setFocus(Qt::OtherFocusReason);
        TypeKeys(&view, Qt::Key_Return);
    }
    // This overload hides the fixture's function of the same name, which is why the call inside
    // has to name ViewFixture.
    static void ShowsPicture(CGraphDlg& view, const GraphPicture& picture) {
        ViewFixture::ShowsPicture(view.surface(), picture);
    }

private slots:
    void init() {
        QVERIFY(ShowFrame());
        StartSpring();
    }
    void cleanup() { Close(); }

    // Each row pairs a mode number with the menu command that stands for it: 0 with 32813, 1 with
    // 32812 and 2 with 32849. Later tests use the same commands to switch modes.
    void opensInItsModeWithTheGridAlone_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("checked");
        QTest::newRow("monthly") << 0 << QStringLiteral("월간 그래프") << 32813;
        QTest::newRow("yearly") << 1 << QStringLiteral("연간 그래프") << 32812;
        QTest::newRow("by category") << 2 << QStringLiteral("분류 그래프") << 32849;
    }
    void opensInItsModeWithTheGridAlone() {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(int, checked);
        Run(mode, [&](CGraphDlg& view) {
            QCOMPARE(view.Caption(), caption);
            // Exactly one of the five commands may be checked. 32847 and 32848 belong to no row,
            // so they have to be unchecked in all three modes.
            for (const int command : {32813, 32812, 32849, 32847, 32848})
                QCOMPARE(view.menu()->IsChecked(command), command == checked);
            QCOMPARE(Combo(&view, CGraphDlg::kYear)->count(), 5);
            QCOMPARE(Combo(&view, CGraphDlg::kYear)->currentText(), QStringLiteral("2006"));
            QCOMPARE(Combo(&view, CGraphDlg::kYear)->itemText(4), QStringLiteral("2002"));
            QCOMPARE(Combo(&view, CGraphDlg::kMonth)->currentText(), QStringLiteral("5"));
            QVERIFY(!Combo(&view, CGraphDlg::kDetail)->isEnabled());
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), CGraphDlg::kShowButton);
            // A whole year needs no month, so the month box is hidden in mode 1 alone.
            QCOMPARE(view.Item(CGraphDlg::kMonth)->isVisible(), mode != 1);
            // This compares the painted pixels with the view's own picture, which proves the
            // painting but not the content. For the monthly mode the next check compares them with
            // a graph built without the view.
            ShowsPicture(view, view.Picture());
            if (mode == 0)
                ShowsPicture(view,
                             kov::DrawPeriodGraph(kov::OpeningPeriodGraph(kov::PeriodMode::Month)));
        });
    }

    void showDrawsTheModelsGraph() {
        Run(0, [&](CGraphDlg& view) {
            Pick(&view, CGraphDlg::kMonth, QStringLiteral("4"));
            Show(view);
            // The expected graph is computed from the same app data without going through the
            // view. Checking dataShown first makes sure that the pictures compared are not both of
            // a graph without bars.
            const PeriodGraph april = kov::ComputeMonthGraph(*app_, 2006, 4);
            QVERIFY(april.dataShown);
            ShowsPicture(view, kov::DrawPeriodGraph(april));
            QCOMPARE(Lines(&view), Lines(april.lines));
            QVERIFY(Combo(&view, CGraphDlg::kDetail)->isEnabled());
            QCOMPARE(Combo(&view, CGraphDlg::kDetail)->currentIndex(), 0);

            // The switch happens inside the open view. The year box still stands at 2006, and the
            // month picked above plays no part in the yearly graph.
            view.menu()->Trigger(32812);
            Show(view);
            const PeriodGraph year = kov::ComputeYearGraph(*app_, 2006);
            ShowsPicture(view, kov::DrawPeriodGraph(year));
            QCOMPARE(Lines(&view), Lines(year.lines));
        });
    }

    void scaleButtonsStepWithinTheTable() {
        Run(0, [&](CGraphDlg& view) {
            Show(view);
            // A second graph is stepped alongside the one in the view, so that each picture can be
            // checked as well as the index. ScaleLarger returns true when it could move.
            PeriodGraph expected = kov::ComputeMonthGraph(*app_, 2006, 5);
            const int start = view.monthGraph().scaleIndex;
            view.menu()->Trigger(CGraphDlg::kScaleLarger);
            QVERIFY(expected.ScaleLarger());
            QCOMPARE(view.monthGraph().scaleIndex, start + 1);
            ShowsPicture(view, kov::DrawPeriodGraph(expected));
            // The index runs from 0 to 8, so twelve steps pass the end from any start. Presses
            // beyond the end must leave it at 8, and twelve the other way must stop at 0.
            for (int i = 0; i < 12; ++i) view.menu()->Trigger(CGraphDlg::kScaleLarger);
            QCOMPARE(view.monthGraph().scaleIndex, 8);  // the top: no further
            for (int i = 0; i < 12; ++i) view.menu()->Trigger(CGraphDlg::kScaleSmaller);
            QCOMPARE(view.monthGraph().scaleIndex, 0);
            // The step itself is in the condition: it returns false once the smallest scale is
            // reached, which brings this graph to index 0 like the one in the view.
            while (expected.ScaleSmaller()) {
            }
            ShowsPicture(view, kov::DrawPeriodGraph(expected));
            // The category mode has no scale: the buttons change nothing.
            view.menu()->Trigger(32849);
            // Taken after the switch to the category mode, so that the press below is the only
            // thing that could change the picture. The monthly index is checked too, in case the
            // press reached the hidden graph.
            const GraphPicture pie = view.Picture();
            view.menu()->Trigger(CGraphDlg::kScaleLarger);
            QVERIFY(view.Picture().ops == pie.ops);
            QCOMPARE(view.monthGraph().scaleIndex, 0);
        });
    }

    void modeChangesInPlaceClearTheBarsUntilShow() {
        Run(0, [&](CGraphDlg& view) {
            Show(view);
            // A copy and not a reference, because the view clears the bars of its own graph on the
            // mode change while this one has to keep them for the last comparison.
            const PeriodGraph may = view.monthGraph();
            view.menu()->Trigger(32812);
            // Changing the mode must not close the view and open another; the same dialog goes on
            // with a new caption, new menu checks and other controls.
            QVERIFY(view.running());
            QCOMPARE(view.Caption(), QStringLiteral("연간 그래프"));
            QVERIFY(view.menu()->IsChecked(32812));
            QVERIFY(!view.menu()->IsChecked(32813));
            QVERIFY(!view.Item(CGraphDlg::kMonth)->isVisible());
            QVERIFY(!Combo(&view, CGraphDlg::kDetail)->isEnabled());
            QCOMPARE(Combo(&view, CGraphDlg::kDetail)->count(), 0);
            // The yearly graph has not been computed in this view yet, so it appears in its
            // opening state, unlike the monthly one, which comes back below with its totals.
            ShowsPicture(view,
                         kov::DrawPeriodGraph(kov::OpeningPeriodGraph(kov::PeriodMode::Year)));
            view.menu()->Trigger(32813);
            QCOMPARE(view.Caption(), QStringLiteral("월간 그래프"));
            // The totals and the scale stay; the bars wait for 보기.
            ShowsPicture(view, kov::DrawPeriodGraph(WithoutBars(may)));
            view.menu()->Trigger(32813);  // its own mode: nothing
            QVERIFY(view.running());
            Show(view);
            // Nothing in the data or the selection has changed since the first 보기, so the picture
            // has to match that one exactly.
            ShowsPicture(view, kov::DrawPeriodGraph(may));
        });
    }

    void categoryModeMovesTheKindAndShowButtons() {
        Run(0, [&](CGraphDlg& view) {
            // Both places are recorded before the switch, so the exchange and the return are
            // checked against the view's own layout and not against fixed coordinates. The kind
            // box has its place even while hidden.
            const QRect showHome = view.Item(CGraphDlg::kShowButton)->geometry();
            const QRect kindHome = view.Item(CGraphDlg::kKind)->geometry();
            QVERIFY(!view.Item(CGraphDlg::kKind)->isVisible());
            view.menu()->Trigger(32849);
            // The two controls trade top left corners only. The kind box keeps its own width and
            // height, as checked below.
            QCOMPARE(view.Item(CGraphDlg::kKind)->pos(), showHome.topLeft());
            QCOMPARE(view.Item(CGraphDlg::kShowButton)->pos(), kindHome.topLeft());
            QCOMPARE(view.Item(CGraphDlg::kKind)->size(), kindHome.size());
            // A category graph covers a period, so the boxes for its end appear, and the label of
            // the first month changes from 월 to 월 부터.
            for (const int id : {CGraphDlg::kToYear, CGraphDlg::kToMonth, CGraphDlg::kToMonthLabel,
                                 CGraphDlg::kToYearLabel, CGraphDlg::kKind, CGraphDlg::kMonth})
                QVERIFY(view.Item(id)->isVisible());
            QCOMPARE(view.Control<QLabel>(CGraphDlg::kMonthLabel)->text(),
                     QStringLiteral("월 부터"));
            QCOMPARE(Combo(&view, CGraphDlg::kKind)->currentText(), QStringLiteral("지출"));
            // Only the first month is changed. The expected graph runs from April to May 2006, so
            // the end of the period must already stand at 2006 and 5 without being touched.
            Pick(&view, CGraphDlg::kMonth, QStringLiteral("4"));
            Show(view);
            const kov::CategoryGraph spring =
                kov::ComputeCategoryGraph(*app_, 2006, 4, 2006, 5, kov::ShareKind::Expense);
            ShowsPicture(view, kov::DrawCategoryGraph(spring));
            QCOMPARE(Lines(&view), Lines(spring.lines));
            // The kind is read at 보기 only.
            Pick(&view, CGraphDlg::kKind, QStringLiteral("수입"));
            ShowsPicture(view, kov::DrawCategoryGraph(spring));
            view.menu()->Trigger(32813);
            // Leaving the category mode must undo the exchange completely, so the whole rectangles
            // are compared here and not only the corners.
            QCOMPARE(view.Item(CGraphDlg::kShowButton)->geometry(), showHome);
            QCOMPARE(view.Item(CGraphDlg::kKind)->geometry(), kindHome);
            QVERIFY(!view.Item(CGraphDlg::kToYear)->isVisible());
            QCOMPARE(view.Control<QLabel>(CGraphDlg::kMonthLabel)->text(), QStringLiteral("월"));
        });
    }

    // The rows leave the first month alone, so it stays at 5. The first one therefore asks for May
    // 2005, and the last for a period from May back to April 2006.
    void emptyResultsAndABadPeriodSaySo_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("toMonth");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty month")
            << 0 << "2005"
            << "5" << QStringList{} << QStringLiteral("일별 내역이 존재하지 않습니다");
        QTest::newRow("empty year")
            << 1 << "2004"
            << "5" << QStringList{} << QStringLiteral("월별 내역이 존재하지 않습니다");
        QTest::newRow("period ending before it starts")
            << 2 << "2006"
            << "4" << QStringList{QStringLiteral("조회기간이 잘못되었습니다.")}
            << QStringLiteral("분류별 내역이 존재하지 않습니다");
    }
    void emptyResultsAndABadPeriodSaySo() {
        QFETCH(int, mode);
        QFETCH(QString, year);
        QFETCH(QString, toMonth);
        QFETCH(QStringList, shown);
        QFETCH(QString, line);
        Run(mode, [&](CGraphDlg& view) {
            Pick(&view, CGraphDlg::kYear, year);
            Pick(&view, CGraphDlg::kToMonth, toMonth);
            Show(view);
            // Only the reversed period brings up a message. A period that is valid but empty is
            // reported just by the single line in the detail list, which stays disabled.
            QCOMPARE(QStringList(script_.shown.begin(), script_.shown.end()), shown);
            QCOMPARE(Lines(&view), QStringList{line});
            QVERIFY(!Combo(&view, CGraphDlg::kDetail)->isEnabled());
            ShowsPicture(view, view.Picture());
            if (mode == 0) {
                // The empty month still draws its 2-pixel stubs, at the fixed scale.
                QVERIFY(view.monthGraph().dataShown);
                QCOMPARE(view.monthGraph().scaleIndex, 1);
            }
            // Unlike the empty month, which counts as shown and draws its stubs, a refused period
            // leaves the category graph with nothing shown.
            if (mode == 2) QVERIFY(!view.categoryGraph().dataShown);
        });
    }

    // kovarin-cli graph --png writes the very picture the screen shows for the same inputs.
    void cliPngIsTheScreensPicture_data() {
        // The arguments have to describe the state the test body puts the view in: April for the
        // monthly graph, and April to May 2006 with expenses for the category graph, where all but
        // the first month is the view's default.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("monthly") << 0 << QStringList{"monthly", "--month", "2006-04"};
        QTest::newRow("yearly") << 1 << QStringList{"yearly", "--year", "2006"};
        QTest::newRow("by category")
            << 2 << QStringList{"category", "--from", "2006-04", "--to", "2006-05", "--expense"};
    }
    void cliPngIsTheScreensPicture() {
        QFETCH(int, mode);
        QFETCH(QStringList, args);
        Run(mode, [&](CGraphDlg& view) {
            // Picked in every mode: it is the month of the monthly graph and the start of the
            // category period, and it makes no difference to the yearly graph.
            Pick(&view, CGraphDlg::kMonth, QStringLiteral("4"));
            Show(view);
            // A scale set with the buttons, given to the command line as its index.
            if (mode != 2) {
                // One step away from the scale that 보기 chose, so the pictures can agree only if
                // the command line really uses the index given to it. The index is read back from
                // the view and not worked out here.
                view.menu()->Trigger(CGraphDlg::kScaleLarger);
                const PeriodGraph& graph = mode == 0 ? view.monthGraph() : view.yearGraph();
                args << QStringLiteral("--scale") << QString::number(graph.scaleIndex);
            }
            CliDrawsTheSame(view.surface(), args);
        });
    }

    void screenshots() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        Run(0, [&](CGraphDlg& view) {
            Show(view);
            Shot(QStringLiteral("graphdlg-monthly"));
            view.menu()->Trigger(32849);
            Pick(&view, CGraphDlg::kMonth, QStringLiteral("4"));
            Show(view);
            Shot(QStringLiteral("graphdlg-category"));
        });
        Run(1, [&](CGraphDlg& view) {
            Show(view);
            Shot(QStringLiteral("graphdlg-yearly"));
        });
        // Category names as long as they may be: the legend ends them before the pie.
        const std::u16string longNames[] = {u"아이들학원비와교재", u"자동차보험료", u"Groceries"};
        // The order matters: the names go in first, then the lists are rebuilt from them, and only
        // then do entries using those names follow. The view opened last is constructed after all
        // of this.
        for (const std::u16string& name : longNames) app_->expenseCategories.names.push_back(name);
        app_->RebuildCategoryLists();
        std::int32_t amount = 90000;
        // The amounts fall by 20000 each time, giving 90000, 70000 and 50000, so the three new
        // categories get shares of different sizes.
        for (const std::u16string& name : longNames) {
            kov::DatRecord spent =
                kov::test::EntryMaker(kov::kCash, 1, amount, {2006, 4, 20}).Category(name.c_str());
            // Each entry is inserted before the first one of a later month, or at the end if there
            // is none, so the April entries stay together. The position is searched for again on
            // every turn because an insertion can invalidate earlier iterators.
            auto at = std::find_if(app_->entries.begin(), app_->entries.end(),
                                   [](const kov::DatRecord& e) { return e.month > 4; });
            app_->entries.insert(at, spent);
            amount -= 20000;
        }
        Run(2, [&](CGraphDlg& view) {
            Pick(&view, CGraphDlg::kMonth, QStringLiteral("4"));
            Show(view);
            Shot(QStringLiteral("graphdlg-category-long"));
        });
    }
};

QTEST_MAIN(GraphDlgTest)
#include "tst_graphdlg.moc"
