// The card history: the opening period, the rows of both modes as the model computes them
// (what kovarin-cli cards prints), keys, the bad period, enlarge, the colours as drawn, and
// the screenshots.
#include <QComboBox>
#include <QTest>

#include "ViewFixture.h"
#include "ui/CMenuBar.h"
#include "views/CCardViewDlg.h"
#include "views/ViewScreens.h"

// Works the card history screen through its controls and compares its list with two other sources:
// a CardView model run directly on the application, and the rows the command-line program prints.
// Before a test, init shows the frame and calls StartSpring; the test then builds a dialog and
// gives RunScreen a body that operates it. Choosing a mode in the combo leaves the list as it is,
// so a body picks the mode first and queries afterwards. Colours are read from a picture of the
// list, which has to be drawn again after a new query.
Q_DECLARE_METATYPE(kov::MonthSpan)

using kov::CardView;
using kov::CCardViewDlg;
using kov::MonthSpan;
using kov::ui::CDialog;
using kov::ui::CReportList;
using namespace kov::ui::test;

namespace {

constexpr MonthSpan kSpring{2006, 4, 2006, 6};

CReportList* List(CDialog* view) { return view->Control<CReportList>(CCardViewDlg::kList); }

}  // namespace

class CardViewTest : public QObject, protected ViewFixture {
    Q_OBJECT

private:
    // QCOMPARE leaves the enclosing function with a plain return, which a function returning a
    // CardView cannot compile, so it sits in a lambda called on the spot. A failed Run is recorded
    // as a test failure, but the model is still returned and the caller goes on with it.
    CardView Expected(const MonthSpan& span, int mode) {
        CardView model;
        [&] { QCOMPARE(model.Run(*app_, span, mode), 0); }();
        return model;
    }

private slots:
    void init() {
        QVERIFY(ShowFrame());
        StartSpring();
    }
    void cleanup() { Close(); }

    void opensOnTheMonthsAroundTodayWithAnEmptyList() {
        CCardViewDlg view(*app_);
        RunScreen(view, [&] {
            const auto text = [&](int id) { return view.Control<QComboBox>(id)->currentText(); };
            QCOMPARE(QStringList({text(kov::views::kFromYear), text(kov::views::kFromMonth),
                                  text(kov::views::kToYear), text(kov::views::kToMonth),
                                  text(CCardViewDlg::kModeCombo)}),
                     QStringList({"2006", "4", "2006", "6", "기본"}));
            auto* years = view.Control<QComboBox>(kov::views::kFromYear);
            QCOMPARE(years->itemText(0), QStringLiteral("2007"));
            QCOMPARE(years->itemText(4), QStringLiteral("2003"));
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), CCardViewDlg::kQueryButton);
            // Opening the screen runs no query; the list stays empty until the query button is
            // used.
            QCOMPARE(List(&view)->ItemCount(), 0);
            QCOMPARE(ColumnWidths(List(&view)), (std::vector<int>{0, 55, 113, 70}));
            QCOMPARE(view.Caption(), QStringLiteral("카드 내역 조회"));
            QVERIFY(view.menu()->IsChecked(32806));
        });
    }

    void rowsAreTheModelsRows_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("by purchase date") << int(CardView::kByPurchase);
        QTest::newRow("by payment date") << int(CardView::kByPayment);
    }
    void rowsAreTheModelsRows() {
        QFETCH(int, mode);
        const CardView expected = Expected(kSpring, mode);
        // Equal but nearly empty lists would prove little, so at least twelve rows are demanded
        // before the screen is compared.
        QVERIFY(expected.rows().size() > 11);
        CCardViewDlg view(*app_);
        RunScreen(view, [&] {
            QVERIFY(PickCombo(&view, CCardViewDlg::kModeCombo, mode));
            QueryBy(&view, CCardViewDlg::kQueryButton, kSpring);
            QCOMPARE(ListCells(List(&view)), ModelCells(expected.rows()));
            QCOMPARE(ColumnWidths(List(&view)), expected.Widths(false));
            // Enlarged over the period, the list counts the rows it shows then.
            const QRect layout = List(&view)->geometry();
            view.menu()->Trigger(CCardViewDlg::kEnlarge);
            // Enlarging moves the top edge up by 60 and leaves the other three edges alone, so the
            // list gains 60 in height. The same command given again restores the old rectangle.
            QCOMPARE(List(&view)->geometry(), layout.adjusted(0, -60, 0, 0));
            QCOMPARE(ColumnWidths(List(&view)), expected.Widths(true));
            view.menu()->Trigger(CCardViewDlg::kEnlarge);
            QCOMPARE(List(&view)->geometry(), layout);
            QCOMPARE(ColumnWidths(List(&view)), expected.Widths(false));
        });
    }

    void rowsAreWhatTheCliPrints_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("args");
        const QStringList spring = {"cards", "--from", "2006-04", "--to", "2006-06"};
        QTest::newRow("by purchase date") << int(CardView::kByPurchase) << spring;
        // Purchase date is the command line's default order; the payment row adds its switch to a
        // copy, leaving the shared argument list unchanged.
        QTest::newRow("by payment date")
            << int(CardView::kByPayment) << spring + QStringList{"--by-payment"};
    }
    void rowsAreWhatTheCliPrints() {
        QFETCH(int, mode);
        QFETCH(QStringList, args);
        const auto printed = CliRows(args);
        QVERIFY(!printed.empty());
        CCardViewDlg view(*app_);
        RunScreen(view, [&] {
            QVERIFY(PickCombo(&view, CCardViewDlg::kModeCombo, mode));
            QueryBy(&view, CCardViewDlg::kQueryButton, kSpring);
            QCOMPARE(ListCells(List(&view)), printed);
        });
    }

    void keysAndABadPeriod() {
        CCardViewDlg view(*app_);
        RunScreen(view, [&] {
            TypeKeys(&view, Qt::Key_Escape);
            QVERIFY(view.running());
            QueryBy(&view, CCardViewDlg::kQueryButton, kSpring);
            const auto before = ListCells(List(&view));
            QVERIFY(!before.empty());
            QVERIFY(PickCombo(&view, CCardViewDlg::kModeCombo,
                              1));  // the mode waits for the next query too
            // June to April runs backwards, so the query is refused with one message. The earlier
            // rows stay, and listMode still gives the purchase mode although the combo already
            // stands on the other one.
            QueryBy(&view, CCardViewDlg::kQueryButton, {2006, 6, 2006, 4});
            QCOMPARE(script_.shown,
                     std::vector<QString>{QStringLiteral("조회기간이 잘못되었습니다.")});
            QCOMPARE(ListCells(List(&view)), before);
            QCOMPARE(view.view().listMode(), int(CardView::kByPurchase));
        });
    }

    void coloursAsDrawn() {
        CCardViewDlg view(*app_);
        RunScreen(view, [&] {
            QueryBy(&view, CCardViewDlg::kQueryButton, kSpring);
            CReportList* list = List(&view);
            list->scrollToTop();
            QImage image = Drawn(list);
            QCOMPARE(Pixel(image, list, 0, 1), QColor(Qt::white));
            // Shading changes by purchase, not by row: row 0 is white, rows 2 and 3 are both grey,
            // and row 4 is white again.
            QCOMPARE(Pixel(image, list, 2, 1), QColor(200, 200, 200));  // the second purchase
            QCOMPARE(Pixel(image, list, 3, 2), QColor(200, 200, 200));
            QCOMPARE(Pixel(image, list, 4, 1), QColor(Qt::white));

            QVERIFY(PickCombo(&view, CCardViewDlg::kModeCombo, 1));
            // Return queries as the button does, here with the period left from the first query
            // and the newly picked mode.
            TypeKeys(&view, Qt::Key_Return);
            list->scrollToTop();
            image = Drawn(list);
            QCOMPARE(Pixel(image, list, 0, 1), QColor(200, 200, 200));  // a statement's heading
            // The first row with no text in column 1 is taken as the total. Both -1, when there is
            // none, and 0, where the heading belongs, fail the check after the loop.
            int total = -1;
            for (int r = 0; r < list->ItemCount() && total < 0; ++r)
                if (list->ItemText(r, 1).isEmpty()) total = r;
            QVERIFY(total > 0);
            QCOMPARE(Pixel(image, list, total, 2), QColor(255, 235, 177));
            QCOMPARE(Pixel(image, list, total, 1), QColor(Qt::white));
            QCOMPARE(Pixel(image, list, 1, 2), QColor(Qt::white));
        });
    }

    void screenshots() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        CCardViewDlg view(*app_);
        RunScreen(view, [&] {
            QueryBy(&view, CCardViewDlg::kQueryButton, kSpring);
            List(&view)->scrollToTop();
            Shot(QStringLiteral("view-cards-purchase"));
            QVERIFY(PickCombo(&view, CCardViewDlg::kModeCombo, 1));
            // Without this second query the picture would still show the purchase rows.
            QueryBy(&view, CCardViewDlg::kQueryButton, kSpring);
            List(&view)->scrollToTop();
            Shot(QStringLiteral("view-cards-payment"));
            view.menu()->Trigger(CCardViewDlg::kEnlarge);
            Shot(QStringLiteral("view-cards-payment-enlarged"));
        });
    }
};

QTEST_MAIN(CardViewTest)
#include "tst_cardview.moc"
