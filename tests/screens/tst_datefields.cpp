// The date field, its month calendar and the list start date dialog: a tap on a day chooses
// and closes, typed text stays until a page parses it, the list dialog gives today unless 선택
// was used.
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <memory>

#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/CLedgerApp.h"
#include "fields/CCalendarDlg.h"
#include "fields/CDateEdit.h"
#include "fields/CListDateDlg.h"
#include "platform/Text.h"
#include "support/TestSupport.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;

namespace {

// A page with a date field and a second control to come from.
class FieldHost : public CDialog {
public:
    // The number must differ from the calendar's dialog id, because the start hooks below
    // recognise the calendar by its id and pass over other dialogs, this page included.
    explicit FieldHost(const Date& date) : CDialog(9002) {
        auto* label = new QLabel(QStringLiteral("일자"), this);
        label->setGeometry(8, 30, 40, 20);
        field = new CDateEdit(this);
        field->setGeometry(50, 30, 120, 20);
        // The field keeps a date and a text that can disagree; after these two calls both stand
        // for the given date.
        field->setDate(date);
        field->refresh();
        other = new QLineEdit(this);
        other->setGeometry(50, 56, 120, 20);
        AttachControls();
    }
    // Both controls are children of the page, so Qt deletes them with it and the pointers must not
    // be used after the page is gone.
    CDateEdit* field;
    QLineEdit* other;
};

// Carries over year, month and day so that QCOMPARE can compare and print them. Numbers that form
// no real day, such as 30 February, give an invalid QDate.
QDate ToQDate(const Date& date) { return QDate(date.year, date.month, date.day); }

// Taps the cell of day in the calendar's month grid (a day of a neighbouring month shows in
// the grid too). False when the day is not on the page shown.
bool TapDay(QCalendarWidget* calendar, const QDate& day) {
    // QCalendarWidget has no public access to its grid, so the view is looked up by type among its
    // children.
    auto* grid = calendar->findChild<QAbstractItemView*>();
    if (!grid) return false;
    const QDate shown(calendar->yearShown(), calendar->monthShown(), 1);
    QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            // A cell whose data is not a number, such as a weekday name, yields 0 from toInt and
            // so matches no day.
            if (model->data(cell).toInt() != day.day()) continue;
            // The grid starts in the month before when the first days are of that month.
            const bool early = row <= 2 && day.day() > 20;
            const bool late = row >= 4 && day.day() < 15;
            // A day number can stand in the grid twice, so the row decides which month a cell
            // belongs to. With May 2006 shown, a 30 near the top counts as April and a 30 near the
            // bottom as May; a 1 in the lower rows counts as June. The cell is tapped once its
            // month and year agree with the day asked for.
            const QDate month = early ? shown.addMonths(-1) : late ? shown.addMonths(1) : shown;
            if (month.year() == day.year() && month.month() == day.month())
                return ClickAt(grid->viewport(), grid->visualRect(cell).center());
        }
    }
    return false;
}

}  // namespace

// The calendar opens inside a click on the field and runs modally, so the code after that click
// cannot reach it while it is open. Tests therefore install a start hook first, which operates the
// calendar as it starts, and then run the page with RunModal. Results go into local variables and
// are checked once the modal runs are over, since a failed check inside a lambda would leave just
// that lambda.
class DateFieldsTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private slots:
    void init() {
        // Sets the application's clock to noon on 17 May 2006, the day the list dialog tests
        // expect as today.
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        QVERIFY(ShowFrame());
    }
    // Close comes before the check because a failing QVERIFY returns at once and would leave the
    // frame open. A message box raised during a test makes it fail here, even if its own checks
    // passed.
    void cleanup() {
        Close();
        QVERIFY(script_.shown.empty());
    }

    void tapOnADayChoosesAndCloses_data() {
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a day of the next month in the grid") << QDate(2006, 6, 1) << "2006/06/01";
        QTest::newRow("a day of the same month") << QDate(2006, 5, 3) << "2006/05/03";
        QTest::newRow("a day of the month before in the grid")
            << QDate(2006, 4, 30) << "2006/04/30";
    }
    void tapOnADayChoosesAndCloses() {
        QFETCH(QDate, chosen);
        QFETCH(QString, shown);
        FieldHost host(Date{2006, 5, 17});
        QDate openedOn;
        bool tapped = false;
        bool closedByTheTap = false;
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CCalendarDlg::kDialogId) return;
            auto* calendar = dialog->Control<QCalendarWidget>(CCalendarDlg::kCalendar);
            openedOn = calendar->selectedDate();
            tapped = TapDay(calendar, chosen);
            // Read directly after the tap, so it tells whether the tap itself ended the calendar.
            closedByTheTap = !dialog->running();
        });
        bool focused = false;
        RunModal(&host, [&] {
            // The focus starts on the other control, so finding it on the date field afterwards
            // shows that the click moved it and that closing the calendar did not lose it.
            host.other->setFocus();
            ClickAt(host.field, host.field->rect().center());
            focused = host.field->hasFocus();
            host.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(openedOn, QDate(2006, 5, 17));
        QVERIFY(tapped);
        QVERIFY(closedByTheTap);
        QCOMPARE(host.field->text(), shown);
        QCOMPARE(ToQDate(host.field->date()), chosen);
        QVERIFY(focused);
    }

    // Escape, or a tap anywhere outside the pop-up, closes the calendar without choosing: the
    // field keeps its date and the focus, and the page below stays open. A tap on the pop-up's
    // own edge leaves it open.
    void leavingWithoutADayKeepsTheDate_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QPoint>("at");  // in the frame, for taps
        QTest::addColumn<bool>("closes");
        QTest::newRow("Escape") << "escape" << QPoint() << true;
        QTest::newRow("tap below the pop-up") << "tap" << QPoint(120, 290) << true;
        QTest::newRow("tap on the title bar") << "tap" << QPoint(120, 10) << true;
        QTest::newRow("tap on the pop-up's edge") << "edge" << QPoint() << false;
    }
    void leavingWithoutADayKeepsTheDate() {
        QFETCH(QString, how);
        QFETCH(QPoint, at);
        QFETCH(bool, closes);
        FieldHost host(Date{2006, 5, 17});
        bool opened = false, closed = false;
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CCalendarDlg::kDialogId) return;
            opened = true;
            auto* calendar = dialog->Control<QCalendarWidget>(CCalendarDlg::kCalendar);
            calendar->setSelectedDate(QDate(2006, 6, 9));  // moved about, nothing chosen
            if (how == QStringLiteral("escape")) {
                // The calendar may have no focused child, in which case the key goes to the
                // calendar itself.
                TypeKeys(calendar->focusWidget() ? calendar->focusWidget() : calendar,
                         Qt::Key_Escape);
            } else if (how == QStringLiteral("edge")) {
                // The calendar sits at (3, 2) inside the pop-up, so (1, 1) falls on the pop-up's
                // own margin and hits no day.
                ClickAt(dialog, QPoint(1, 1));
            } else {
                QWidget* under = frame_->childAt(at);
                QVERIFY(under);
                // Makes sure the chosen point really lies outside the pop-up; otherwise the row
                // would test a tap inside it.
                QVERIFY(!dialog->isAncestorOf(under) && under != dialog);
                // The point is given in the frame's coordinates, while the click needs those of
                // the widget found there.
                ClickAt(under, under->mapFrom(frame_.get(), at));
            }
            closed = !dialog->running();
            // After a tap on the edge the calendar is still running, and the click that opened it
            // would not return. It is ended by hand, after its state has been recorded.
            if (!closed) dialog->EndDialog(CDialog::IDCANCEL);
        });
        bool hostOpen = false, focused = false;
        RunModal(&host, [&] {
            host.other->setFocus();
            ClickAt(host.field, host.field->rect().center());
            // Taken before the page is ended below, so it shows that the tap outside closed the
            // calendar alone.
            hostOpen = host.running();
            focused = host.field->hasFocus();
            host.EndDialog(CDialog::IDOK);
        });
        QVERIFY(opened);
        QCOMPARE(closed, closes);
        QVERIFY(hostOpen);
        QVERIFY(focused);
        QCOMPARE(host.field->text(), QStringLiteral("2006/05/17"));
        QCOMPARE(ToQDate(host.field->date()), QDate(2006, 5, 17));
    }

    void keysMoveWithoutChoosingUntilEnter() {
        FieldHost host(Date{2006, 5, 17});
        bool stillOpen = false;
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CCalendarDlg::kDialogId) return;
            // Right moves the selection from the 17th to the 18th and leaves the calendar open;
            // Return then chooses the 18th, which is the date the field must show.
            TypeKeys(dialog, Qt::Key_Right);
            stillOpen = dialog->running();
            TypeKeys(dialog, Qt::Key_Return);
        });
        RunModal(&host, [&] {
            ClickAt(host.field, host.field->rect().center());
            host.EndDialog(CDialog::IDOK);
        });
        QVERIFY(stillOpen);
        QCOMPARE(host.field->text(), QStringLiteral("2006/05/18"));
    }

    void calendarPlacement() {
        CCalendarDlg dialog(Date{2006, 5, 17});
        QRect placed;
        QRect calendarRect;
        QSize least;
        RunModal(&dialog, [&] {
            auto* calendar = dialog.Control<QCalendarWidget>(CCalendarDlg::kCalendar);
            placed = dialog.geometry();
            calendarRect = calendar->geometry();
            least = calendar->minimumSizeHint();
            dialog.EndDialog(CDialog::IDCANCEL);
        });
        QCOMPARE(calendarRect, QRect(QPoint(3, 2), least));
        // The expected size follows the calendar's own minimum, which varies with font and style.
        // With the calendar at (3, 2) and 8 added each way, 5 remain to its right and 6 below it.
        QCOMPARE(placed, QRect(QPoint(4, 46), least + QSize(8, 8)));
        // The pop-up stays on the screen, above the menu bar.
        QVERIFY(CDeviceFrame::ClientRect().contains(placed));
    }

    void typedTextStaysUntilParsed() {
        FieldHost host(Date{2006, 5, 17});
        RunModal(&host, [&] {
            host.field->setFocus();
            host.field->selectAll();
            TypeKeys(&host, QStringLiteral("2006/5/3"));
            host.other->setFocus();  // leaving the field does not parse it
            host.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(host.field->text(), QStringLiteral("2006/5/3"));
        QCOMPARE(ToQDate(host.field->date()), QDate(2006, 5, 17));
        // What a page does at registration.
        Date parsed = host.field->date();
        // ParseDate returns 1 for this text, accepts month and day without leading zeros, and
        // writes the result into its second argument. The field's own date is not changed by it.
        QCOMPARE(TheApp().ParseDate(host.field->text().toStdU16String(), parsed), 1);
        QCOMPARE(ToQDate(parsed), QDate(2006, 5, 3));
    }

    void moveDays_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("shown");
        QTest::newRow("last day of a month, up") << QDate(2006, 5, 31) << 1 << "2006/06/01";
        QTest::newRow("first of March, down") << QDate(2006, 3, 1) << -1 << "2006/02/28";
        QTest::newRow("first of March in a leap year") << QDate(2008, 3, 1) << -1 << "2008/02/29";
        QTest::newRow("into the next year") << QDate(2006, 12, 31) << 1 << "2007/01/01";
    }
    void moveDays() {
        QFETCH(QDate, from);
        QFETCH(int, days);
        QFETCH(QString, shown);
        CDateEdit field;
        field.setDate(Date{from.year(), from.month(), from.day()});
        // This text is no date, so the expected result can come only from the stored date:
        // moveDays counts from that and overwrites whatever was typed.
        field.setText(QStringLiteral("typed"));
        field.moveDays(days);
        QCOMPARE(field.text(), shown);
    }

    void listStartDate_data() {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QDate>("result");
        QTest::newRow("선택 takes the picker's date") << true << QDate(2006, 5, 1);
        QTest::newRow("closed without 선택: today") << false << QDate(2006, 5, 17);
    }
    void listStartDate() {
        QFETCH(bool, choose);
        QFETCH(QDate, result);
        CListDateDlg dialog(kov::TheApp());
        QDate openedWith;
        QString caption;
        RunModal(&dialog, [&] {
            auto* picker = dialog.Control<QDateEdit>(CListDateDlg::kPicker);
            openedWith = picker->date();
            // With no dialog on top the caption stays empty and the comparison below fails,
            // instead of a null pointer being followed.
            caption = frame_->TopDialog() ? frame_->TopDialog()->Caption() : QString();
            // The picker is moved to 1 May in both rows. Leaving without 선택 must still give 17
            // May, which shows that the picker's date is taken over only by the button.
            picker->setDate(QDate(2006, 5, 1));
            if (choose)
                ClickId(&dialog, CListDateDlg::kChoose);
            else
                dialog.EndDialog(CDialog::IDCANCEL);
        });
        QCOMPARE(openedWith, QDate(2006, 5, 17));
        QCOMPARE(caption, QStringLiteral("리스트 시작 일자"));
        QCOMPARE(ToQDate(dialog.date()), result);
    }

    // Typed digits set the picker's date, as they are typed into the date fields: the whole
    // date at once, or one part over the part the caret is in.
    void listDatePickerTakesTypedDigits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("result");
        QTest::newRow("the whole date") << "20060301" << QDate(2006, 3, 1);
        QTest::newRow("with slashes") << "2005/12/24" << QDate(2005, 12, 24);
        QTest::newRow("short parts") << "2006/5/3" << QDate(2006, 5, 3);
        QTest::newRow("as opened") << "!20060301" << QDate(2006, 3, 1);
        QTest::newRow("composed") << "@2006/3/1" << QDate(2006, 3, 1);
        // The backspace removes the 4 before the 3 is typed, so the day ends as 3 and not 43.
        QTest::newRow("Backspace mends a typo") << "2006/5/4\b3" << QDate(2006, 5, 3);
    }
    void listDatePickerTakesTypedDigits() {
        QFETCH(QString, typed);
        QFETCH(QDate, result);
        CListDateDlg dialog(kov::TheApp());
        QDate shown;
        RunModal(&dialog, [&] {
            auto* picker = dialog.Control<QDateEdit>(CListDateDlg::kPicker);
            // '!': typed into the focus the dialog opened with; '@': committed by an input
            // method, as a desktop with one sends the keys.
            QString keys = typed;
            if (!keys.startsWith(u'!')) picker->setFocus(Qt::TabFocusReason);
            if (keys.startsWith(u'@')) {
                QInputMethodEvent commit;
                // The text after the marker arrives as a single commit with no key events, so the
                // picker has to handle it apart from typed keys.
                commit.setCommitString(keys.mid(1));
                QApplication::sendEvent(QApplication::focusWidget(), &commit);
            } else {
                // Removing the marker changes keys in place; a string without one is typed as it
                // stands.
                TypeKeys(&dialog, keys.remove(u'!'));
            }
            // Read before 선택 is clicked, so a typing error can be told from an error in handing
            // the date over.
            shown = picker->date();
            ClickId(&dialog, CListDateDlg::kChoose);
        });
        QCOMPARE(shown, result);
        QCOMPARE(ToQDate(dialog.date()), result);
    }

    void screenshots() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        FieldHost host(Date{2006, 5, 17});
        host.SetCaption(QStringLiteral("신규 등록"));
        bool calendarWritten = false;
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CCalendarDlg::kDialogId) return;
            calendarWritten =
                GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/calendar.png"));
            // Ending the calendar lets the click that opened it return, so that the list dialog
            // can be opened next.
            dialog->EndDialog(CDialog::IDCANCEL);
        });
        bool listWritten = false;
        RunModal(&host, [&] {
            ClickAt(host.field, host.field->rect().center());
            CListDateDlg list(kov::TheApp());
            // Runs inside the page's own modal run, so the page is still open when the frame is
            // grabbed.
            RunModal(&list, [&] {
                listWritten =
                    GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/listdate.png"));
                list.EndDialog(CDialog::IDCANCEL);
            });
            host.EndDialog(CDialog::IDOK);
        });
        QVERIFY(calendarWritten);
        QVERIFY(listWritten);
    }
};

// Supplies main, which creates the application object and runs the private slots. The moc file
// included after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(DateFieldsTest)
#include "tst_datefields.moc"
