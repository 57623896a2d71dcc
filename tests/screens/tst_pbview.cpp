// The passbook: the accounts to choose, the rows of each account as the model computes them
// (what kovarin-cli passbook prints), no account registered, keys, the bad period, enlarge,
// the colours as drawn, and the screenshots.
#include <QComboBox>
#include <QTest>

#include "ViewFixture.h"
#include "ui/CMenuBar.h"
#include "views/CPBViewDlg.h"
#include "views/ViewScreens.h"

using kov::CPBViewDlg;
using kov::MonthSpan;
using kov::PassbookView;
using kov::ui::CDialog;
using kov::ui::CReportList;
using namespace kov::ui::test;

namespace {

// April to June 2006, both months included, in the order from-year, from-month, to-year, to-month.
// The command line test spells out the same period as text, so the two must change together.
constexpr MonthSpan kSpring{2006, 4, 2006, 6};

CReportList* List(CDialog* view) { return view->Control<CReportList>(CPBViewDlg::kList); }

}  // namespace

// Opens the passbook screen on the data StartSpring loads and compares its list with two
// independent sources: a PassbookView run by the test, and the rows the command line program
// prints. The other tests cover what those rows cannot show, such as geometry, colours, keys and
// refused queries.
class PassbookViewTest : public QObject, protected ViewFixture {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(ShowFrame());
        StartSpring();
    }
    void cleanup() { Close(); }

    void opensOnTheFirstAccountAndTheCurrentMonth() {
        CPBViewDlg view(*app_);
        RunScreen(view, [&] {
            auto* accounts = view.Control<QComboBox>(CPBViewDlg::kAccountCombo);
            QCOMPARE(accounts->count(), 2);
            QCOMPARE(accounts->currentText(), QStringLiteral("우리은행"));
            QCOMPARE(view.Control<QComboBox>(kov::views::kFromMonth)->currentText(),
                     QStringLiteral("5"));
            QCOMPARE(view.Control<QComboBox>(kov::views::kToMonth)->currentText(),
                     QStringLiteral("5"));
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), CPBViewDlg::kQueryButton);
            // Opening the screen does not query: the list stays empty until the button is used,
            // although an account and a month are already chosen.
            QCOMPARE(List(&view)->ItemCount(), 0);
            QCOMPARE(ColumnWidths(List(&view)), (std::vector<int>{0, 45, 123, 70}));
            QVERIFY(view.menu()->IsChecked(32807));
        });
    }

    // The account number is the position in the combo box, so it must agree with the name that is
    // given to the model.
    void rowsAreTheModelsRows_data() {
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("name");
        QTest::newRow("우리은행") << 0 << QStringLiteral("우리은행");
        QTest::newRow("농협") << 1 << QStringLiteral("농협");
    }
    void rowsAreTheModelsRows() {
        QFETCH(int, account);
        QFETCH(QString, name);
        PassbookView expected;
        // The model runs apart from the screen, with the account's name where the screen is given
        // a position. The check that it found rows keeps two empty lists from passing as equal.
        QCOMPARE(expected.Run(*app_, name.toStdU16String(), kSpring), 0);
        QVERIFY(!expected.rows().empty());
        CPBViewDlg view(*app_);
        RunScreen(view, [&] {
            QVERIFY(PickCombo(&view, CPBViewDlg::kAccountCombo, account));
            QueryBy(&view, CPBViewDlg::kQueryButton, kSpring);
            QCOMPARE(ListCells(List(&view)), ModelCells(expected.rows()));
            QCOMPARE(ColumnWidths(List(&view)), expected.Widths(false));
            const QRect layout = List(&view)->geometry();
            view.menu()->Trigger(CPBViewDlg::kEnlarge);
            // Enlarging moves the top edge up by 60 and leaves the other three edges in place, so
            // the list grows over the controls above it. The column widths change along with it.
            QCOMPARE(List(&view)->geometry(), layout.adjusted(0, -60, 0, 0));
            QCOMPARE(ColumnWidths(List(&view)), expected.Widths(true));
        });
    }

    // Enlarged over the period controls, the list hides them to the last device pixel: at
    // twice the size (as the window is drawn) the screen shows in the list's place exactly
    // what the list draws, no row of the 조회 button above its header.
    void theEnlargedListCoversTheControlsWhole() {
        CPBViewDlg view(*app_);
        RunScreen(view, [&] {
            QueryBy(&view, CPBViewDlg::kQueryButton, kSpring);
            // The button about to be covered is given the focus first, so it is hidden in its
            // focused look too.
            view.Item(CPBViewDlg::kQueryButton)->setFocus(Qt::OtherFocusReason);
            view.menu()->Trigger(CPBViewDlg::kEnlarge);
            CReportList* list = List(&view);
            const auto drawn = [](QWidget* widget) {
                // Twice as many pixels with a device pixel ratio of 2 lets render() work in the
                // widget's own coordinates at double resolution. The white fill gives both images
                // the same ground wherever a widget paints nothing.
                QImage image(widget->size() * 2, QImage::Format_RGB32);
                image.setDevicePixelRatio(2);
                image.fill(Qt::white);
                widget->render(&image);
                return image;
            };
            const QImage screen = drawn(&view);
            const QImage alone = drawn(list);
            // Geometry is in logical units and copy() takes image pixels, so position and size are
            // doubled: a list at (0, 40) starts at pixel (0, 80).
            const QRect place(list->geometry().topLeft() * 2, list->size() * 2);
            QCOMPARE(screen.copy(place), alone);
        });
    }

    void rowsAreWhatTheCliPrints() {
        for (const int account : {0, 1}) {
            const QString name = account == 0 ? QStringLiteral("우리은행") : QStringLiteral("농협");
            // The printed rows are fetched before the screen opens, and an empty answer fails the
            // test, since an empty list would otherwise match it.
            const auto printed =
                CliRows({"passbook", name, "--from", "2006-04", "--to", "2006-06"});
            QVERIFY(!printed.empty());
            CPBViewDlg view(*app_);
            RunScreen(view, [&] {
                QVERIFY(PickCombo(&view, CPBViewDlg::kAccountCombo, account));
                QueryBy(&view, CPBViewDlg::kQueryButton, kSpring);
                QCOMPARE(ListCells(List(&view)), printed);
            });
        }
    }

    void withNoAccountNothingIsQueried() {
        // The accounts are removed before the screen is built, because it decides what to enable
        // from the accounts it finds on opening.
        app_->accounts.clear();
        CPBViewDlg view(*app_);
        RunScreen(view, [&] {
            QVERIFY(!view.Item(CPBViewDlg::kAccountCombo)->isEnabled());
            QVERIFY(!view.Item(CPBViewDlg::kQueryButton)->isEnabled());
            ClickId(&view, CPBViewDlg::kQueryButton);  // a tap on the disabled button does nothing
            QCOMPARE(List(&view)->ItemCount(), 0);
            // Return must not get round the disabled button: no query runs, no message appears and
            // the screen stays open.
            TypeKeys(&view, Qt::Key_Return);
            QCOMPARE(List(&view)->ItemCount(), 0);
            QVERIFY(script_.shown.empty());
            QVERIFY(view.running());
        });
    }

    void keysAndABadPeriod() {
        CPBViewDlg view(*app_);
        RunScreen(view, [&] {
            // Escape does not close this screen.
            TypeKeys(&view, Qt::Key_Escape);
            QVERIFY(view.running());
            QueryBy(&view, CPBViewDlg::kQueryButton, kSpring);
            const auto before = ListCells(List(&view));
            QVERIFY(!before.empty());
            // From May to April runs backwards. The query is refused with one message, and the
            // rows of the earlier query stay in the list.
            QueryBy(&view, CPBViewDlg::kQueryButton, {2006, 5, 2006, 4});
            QCOMPARE(script_.shown,
                     std::vector<QString>{QStringLiteral("조회기간이 잘못되었습니다.")});
            QCOMPARE(ListCells(List(&view)), before);
        });
    }

    void coloursAsDrawn() {
        CPBViewDlg view(*app_);
        RunScreen(view, [&] {
            QueryBy(&view, CPBViewDlg::kQueryButton, kSpring);
            CReportList* list = List(&view);
            // The cell positions checked below belong to the first rows, so those rows have to be
            // in view when the image is taken.
            list->scrollToTop();
            const QImage image = Drawn(list);
            // Row 0: the balance setting (green), row 2: the salary (blue), row 4: the
            // transfer out (red, grey band); the balances below them are black.
            QVERIFY(CellHasColour(image, list, 0, 3, QColor(0, 128, 0)));
            QVERIFY(CellHasColour(image, list, 2, 3, QColor(0, 0, 255)));
            // The ground is sampled in another column than the coloured amounts: row 2 lies on
            // grey, row 4 on white.
            QCOMPARE(Pixel(image, list, 2, 1), QColor(200, 200, 200));
            QCOMPARE(Pixel(image, list, 4, 1), QColor(Qt::white));
            QVERIFY(CellHasColour(image, list, 6, 3, QColor(255, 0, 0)));
            // The row under the green amount has no green in the same column, so a colour belongs
            // to its own row and does not run on into the next.
            QVERIFY(!CellHasColour(image, list, 1, 3, QColor(0, 128, 0)));
        });
    }

    void screenshots() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        CPBViewDlg view(*app_);
        RunScreen(view, [&] {
            QueryBy(&view, CPBViewDlg::kQueryButton, kSpring);
            Shot(QStringLiteral("view-passbook"));
            view.menu()->Trigger(CPBViewDlg::kEnlarge);
            // The list has a new height after enlarging, so it is put back to its first row before
            // the second picture.
            List(&view)->scrollToTop();
            Shot(QStringLiteral("view-passbook-enlarged"));
        });
    }
};

// Supplies main() for this test program, with an application object that the widgets need.
QTEST_MAIN(PassbookViewTest)
#include "tst_pbview.moc"
