// The amount field and its calculator keypad: the field's typing rules, the keypad's keys,
// limits and single pending operation, where it opens, and what goes back into the field.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "fields/CKeypadDlg.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"
#include "ui/InputPanel.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;

namespace {

// The tests compare the recorded messages with this text, so it has to match the field's and the
// keypad's own wording exactly. The amount in it is the largest number of eight digits.
const QString kLimitMessage = QStringLiteral("금액은 99,999,999원까지 적을 수 있습니다");

// A page holding an amount field, as the entry pages do, and a second control to leave it for.
class FieldHost : public CDialog {
public:
    // The start hooks below pick out dialogs by id, so this id has to differ from the keypad's and
    // the message box's. Otherwise a hook would act on the page itself.
    FieldHost() : CDialog(9001) {
        auto* dateLabel = new QLabel(QStringLiteral("일자"), this);
        dateLabel->setGeometry(8, 84, 40, 20);
        date = new CDateEdit(this);
        date->setGeometry(50, 84, 120, 20);
        date->setDate(Date{2006, 5, 17});
        date->refresh();
        auto* amountLabel = new QLabel(QStringLiteral("금액"), this);
        amountLabel->setGeometry(8, 110, 40, 20);
        amount = new CAmountEdit(this);
        amount->setGeometry(50, 110, 120, 20);
        AttachControls();
    }
    // Both controls are children of the host, so Qt deletes them with it and the pointers hold
    // only while the host lives.
    CDateEdit* date;
    CAmountEdit* amount;
};

// The keypad's keys by what they show: 'Z' is 00, '<' is ←.
int KeyId(QChar key) {
    if (key >= u'0' && key <= u'9') return CKeypadDlg::DigitKey(key.digitValue());
    switch (key.unicode()) {
        case u'Z':
            return CKeypadDlg::kDoubleZeroKey;
        case u'<':
            return CKeypadDlg::kBack;
        case u'*':
            return CKeypadDlg::kTimesKey;
        case u'+':
            return CKeypadDlg::kPlusKey;
        case u'-':
            return CKeypadDlg::kMinusKey;
        case u'=':
            return CKeypadDlg::kEqualsKey;
        default:
            return 0;
    }
}

// This is the text as formatted, with separators and sign. It can differ from value(): after 5 - 8
// = the display reads "-3" while the confirmed value is 0.
QString DisplayText(CDialog* keypad) {
    return keypad->Control<QLineEdit>(CKeypadDlg::kDisplay)->text();
}

// The pen down on widget and up again heldMs later, by the events' own clock.
void PressFor(QWidget* widget, int heldMs) {
    QWindow* window = widget->window()->windowHandle();
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at, heldMs);
}

// As the screen shows it at the program's usual scale of 2.
QImage GrabAt2x(QWidget* widget) {
    QPixmap pixmap(widget->size() * 2);
    pixmap.setDevicePixelRatio(2);
    widget->render(&pixmap);
    return pixmap.toImage();
}

// The sum of the differences per channel, from 0 for equal colours to 765 for black against white.
// Alpha is left out. Black against (0, 0, 255) gives 255.
int Distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The pixel inside the border of image that differs most from colour.
QColor MostUnlike(const QImage& image, const QColor& colour) {
    QColor most = colour;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (Distance(image.pixelColor(x, y), colour) > Distance(most, colour))
                most = image.pixelColor(x, y);
    return most;
}

}  // namespace

// Most tests hand RunModal a function that taps and types while the dialog is open, copy what they
// see into locals, and compare after the dialog has closed. The comparing waits because a failed
// QCOMPARE only returns from the function it stands in, which inside a lambda would not end the
// test. When a tap on the field opens the keypad, the page's function is held up in that tap, so a
// start hook works the inner dialog instead.
class AmountKeypadTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // Runs a keypad opened with start, taps keys, reads the display, then confirms by tapping
    // the display. False when a key could not be tapped or the keypad did not close confirmed.
    bool RunKeys(std::int32_t start, const QString& keys, QString& shown, std::int32_t& result) {
        CKeypadDlg keypad(start, 0, false, 0);
        bool tapped = true;
        const int ended = RunModal(&keypad, [&] {
            for (const QChar key : keys) tapped = tapped && ClickId(&keypad, KeyId(key));
            shown = DisplayText(&keypad);
            tapped = tapped && ClickId(&keypad, CKeypadDlg::kDisplay);
        });
        result = keypad.value();
        return tapped && ended == CDialog::IDOK;
    }

private slots:
    // Qt Test runs this before every data row as well as every test, so messages recorded for one
    // row do not count in the next. It also puts the script back after the test that switches to
    // real message boxes.
    void init() {
        // The limit's message is recorded, not shown.
        script_ = {};
        CMessageBox::SetScript(&script_);
        QVERIFY(ShowFrame());
    }
    // The panel is one shared instance, so a simulated panel left up by a test would move the
    // keypad in later ones. Qt Test calls this after a failed test too.
    void cleanup() {
        InputPanel::Instance().Simulate(false);
        Close();
    }

    void keypadKeys_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("confirmed");
        QTest::addColumn<bool>("told");  // the message that a ninth digit is not taken
        // Had the 5 been appended, the display would read 200,005.
        QTest::newRow("the first digit replaces the value it opened with") << 20000 << "5"
                                                                           << "5" << 5 << false;
        QTest::newRow("later digits are appended") << 20000 << "120000"
                                                   << "120,000" << 120000 << false;
        // 00 counts as a first key like any digit: the display becomes 0, not 2,000,000.
        QTest::newRow("the first 00 replaces it too") << 20000 << "Z"
                                                      << "0" << 0 << false;
        // ← counts as the first key, so the value is kept for editing: 1234 becomes 123, and the 5
        // then makes 1235.
        QTest::newRow("digits after ← are appended") << 1234 << "<5"
                                                     << "1,235" << 1235 << false;
        QTest::newRow("eight digits: a ninth is told and not taken")
            << 0 << "123456789"
            << "12,345,678" << 12345678 << true;
        QTest::newRow("eight digits: 00 is told and not taken") << 0 << "12345678Z"
                                                                << "12,345,678" << 12345678 << true;
        // 00 is taken whole or not at all. One zero would still fit and give 12,345,670, but the
        // number stays as it was.
        QTest::newRow("seven digits: 00 is told and not taken") << 0 << "1234567Z"
                                                                << "1,234,567" << 1234567 << true;
        // ← makes room for one digit: 12345678 becomes 1234567, the 8 fills it up again, and only
        // the 9 is refused.
        QTest::newRow("eight digits opened with: a ninth after ← is not taken")
            << 12345678 << "<89"
            << "12,345,678" << 12345678 << true;
        // The other side of that limit: 123456 with two zeros has exactly eight digits.
        QTest::newRow("six digits take 00") << 0 << "123456Z"
                                            << "12,345,600" << 12345600 << false;
        QTest::newRow("a negative result is confirmed as 0") << 0 << "5-8="
                                                             << "-3" << 0 << false;
        // The product is 199,999,980 and is cut to the limit. No message goes with it: that
        // belongs to digits refused while typing, not to results.
        QTest::newRow("a product above the limit") << 0 << "9999999*20="
                                                   << "99,999,999" << 99999999 << false;
        // The product is close to 10^16, while a 32-bit integer ends at 2,147,483,647. It has to
        // be worked out in a wider type before it is cut to the limit, or it would wrap round
        // first.
        QTest::newRow("a product beyond 32 bits") << 0 << "99999999*99999999="
                                                  << "99,999,999" << 99999999 << false;
        QTest::newRow("a sum above the limit") << 99999999 << "+1="
                                               << "99,999,999" << 99999999 << false;
        // -3 - 99,999,999 is -100,000,002, so the limit holds below zero too. The display keeps
        // the negative number, and confirming still gives 0.
        QTest::newRow("a difference below the limit") << 0 << "5-8=-99999999="
                                                      << "-99,999,999" << 0 << false;
        QTest::newRow("a negative product below the limit") << 0 << "5-8=*99999999="
                                                            << "-99,999,999" << 0 << false;
        // The 7 stays on the display after +, and = takes it as the second number: 7 + 7.
        QTest::newRow("7 + = uses the display as second operand") << 0 << "7+="
                                                                  << "14" << 14 << false;
        // A second operator works nothing out. The 3 stays as the first number and the 5 takes the
        // place of the 4, so the result is 3 + 5 and not 12.
        QTest::newRow("one pending operation: 3 + 4 + 5 =") << 0 << "3+4+5="
                                                            << "8" << 8 << false;
        // Here the 6 stays, * takes the place of + and the 3 that of the 2: 6 * 3.
        QTest::newRow("a second operator replaces the first") << 0 << "6+2*3="
                                                              << "18" << 18 << false;
        // Confirming does not carry out the pending operation: the 3 on the display is taken, not
        // 15.
        QTest::newRow("an operator starts a new number") << 12 << "+3"
                                                         << "3" << 3 << false;
        QTest::newRow("= without an operation") << 42 << "="
                                                << "42" << 42 << false;
        // A result is treated as a number being typed, unlike the value the keypad opened with, so
        // the 5 becomes 51.
        QTest::newRow("a digit after = is appended") << 0 << "2+3=1"
                                                     << "51" << 51 << false;
        // The digit is added away from zero: -3 becomes -39, not -21.
        QTest::newRow("a digit after a negative result") << 0 << "5-8=9"
                                                         << "-39" << 0 << false;
        QTest::newRow("a tap on ← drops the last digit") << 1234 << "<"
                                                         << "123" << 123 << false;
        // After +, the 3 still starts the second number in spite of the ←. Appended to the 5 left
        // from before, it would make 5 + 53 = 58.
        QTest::newRow("← leaves the new number pending") << 0 << "5+<3="
                                                         << "8" << 8 << false;
    }
    void keypadKeys() {
        QFETCH(int, start);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, confirmed);
        QFETCH(bool, told);
        QString display;
        std::int32_t result = -1;
        QVERIFY(RunKeys(start, keys, display, result));
        QCOMPARE(display, shown);
        QCOMPARE(result, confirmed);
        // The whole list is compared, so a message told twice fails as well as one that is
        // missing.
        QCOMPARE(script_.shown,
                 told ? std::vector<QString>{kLimitMessage} : std::vector<QString>{});
    }

    void keysTypedOnTheDisplay_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits replace the value it opened with") << "305"
                                                                 << "305";
        // Operators work only through the keypad's own keys. Typed ones leave the 12 as it was and
        // start no operation.
        QTest::newRow("operators and letters are consumed") << "+*-=a가"
                                                            << "12";
    }
    void keysTypedOnTheDisplay() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CKeypadDlg keypad(12, 0, false, 0);
        QString beforeEnter;
        bool hadFocus = false;
        const int ended = RunModal(&keypad, [&] {
            QLineEdit* display = keypad.Control<QLineEdit>(CKeypadDlg::kDisplay);
            // Nothing here sets the focus, so this checks that the keypad opens with it on the
            // display.
            hadFocus = display->hasFocus();
            TypeKeys(display, typed);
            beforeEnter = display->text();
            TypeKeys(display, Qt::Key_Return);
        });
        QVERIFY(hadFocus);
        QCOMPARE(ended, int(CDialog::IDOK));  // Enter confirms
        QCOMPARE(beforeEnter, shown);
    }

    void backspaceOnTheDisplayDropsADigit() {
        CKeypadDlg keypad(1234, 0, false, 0);
        RunModal(&keypad, [&] {
            // The keys are sent to the dialog, not to the display, and still edit the number.
            // Qt::Key_Enter is the number pad's Enter, where the test above uses the main Return
            // key.
            TypeKeys(&keypad, Qt::Key_Backspace);
            TypeKeys(&keypad, Qt::Key_Enter);
        });
        QCOMPARE(keypad.value(), 123);
    }

    void displayTakesTheFocusWithoutASelection() {
        CKeypadDlg keypad(1234, 0, false, 0);
        // Both start with values that fail the checks below, so the test cannot pass without
        // having read the display.
        bool selected = true;
        int caret = -1;
        RunModal(&keypad, [&] {
            QLineEdit* display = keypad.Control<QLineEdit>(CKeypadDlg::kDisplay);
            // A widget that already has the focus gets no focus event from setFocus(), so the
            // focus has to go elsewhere first.
            keypad.Item(CKeypadDlg::kFirstDigitKey)->setFocus();
            display->setFocus(Qt::TabFocusReason);  // a line edit selects all on this
            QCoreApplication::processEvents();
            selected = display->hasSelectedText();
            caret = display->cursorPosition();
            keypad.EndDialog(CDialog::IDCANCEL);
        });
        QVERIFY(!selected);
        QCOMPARE(caret, 5);  // after "1,234"
    }

    // 500 ms still counts as a tap and 1000 ms as a hold. The rows do not pin down where between
    // them the change comes.
    void holdingBackClears_data() {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a short tap drops a digit") << 100 << "1,234";
        QTest::newRow("500 ms is still a tap") << 500 << "1,234";
        QTest::newRow("held for a second clears") << 1000 << "0";
    }
    void holdingBackClears() {
        QFETCH(int, heldMs);
        QFETCH(QString, shown);
        CKeypadDlg keypad(12345, 0, false, 0);
        QString display;
        RunModal(&keypad, [&] {
            PressFor(keypad.Item(CKeypadDlg::kBack), heldMs);
            display = DisplayText(&keypad);
            keypad.EndDialog(CDialog::IDCANCEL);
        });
        QCOMPARE(display, shown);
    }

    void keyColours_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        const QColor red(255, 180, 180);
        const QColor blue(180, 180, 255);
        QTest::newRow("←") << int(CKeypadDlg::kBack) << red << QColor(Qt::black);
        QTest::newRow("*") << CKeypadDlg::kTimesKey << blue << QColor(0, 0, 255);
        QTest::newRow("+") << CKeypadDlg::kPlusKey << blue << QColor(0, 0, 255);
        QTest::newRow("-") << CKeypadDlg::kMinusKey << blue << QColor(0, 0, 255);
        QTest::newRow("=") << CKeypadDlg::kEqualsKey << blue << QColor(0, 0, 255);
    }
    void keyColours() {
        QFETCH(int, id);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        CKeypadDlg keypad(0, 0, false, 0);
        QImage key;
        QImage digit;
        RunModal(&keypad, [&] {
            key = GrabAt2x(keypad.Item(id));
            digit = GrabAt2x(keypad.Item(CKeypadDlg::kFirstDigitKey));
            keypad.EndDialog(CDialog::IDCANCEL);
        });
        // (4, 4) lies near the corner, inside the border and away from the label in the middle.
        QCOMPARE(key.pixelColor(4, 4), background);
        // The label: the inner pixel least like the background is (nearly, after smoothing)
        // the text colour.
        const QColor label = MostUnlike(key, background);
        // Smoothed edges may leave no pixel of the pure text colour, hence the margin. It is still
        // far too small to mix up the two label colours, as black and (0, 0, 255) are 255 apart.
        QVERIFY2(Distance(label, text) < 60, qPrintable(label.name()));
        // The digit keys keep the system colours.
        QCOMPARE(digit.pixelColor(4, 4), keypad.palette().color(QPalette::Button));
    }

    // Where the keypad opens when the field is tapped: the field's side and the panel's height.
    void keypadPlacement_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("panelHeight");  // 0: no panel
        QTest::addColumn<QPoint>("at");
        QTest::newRow("right side") << 0 << 0 << QPoint(130, 164);
        QTest::newRow("left side") << 1 << 0 << QPoint(24, 164);
        // With a panel, the top and the panel's height add up to 168 in both rows: 88 + 80 and 108
        // + 60. Without one the top is at 164, so a panel of 80 lifts the keypad by 76. The side
        // changes only the left edge.
        QTest::newRow("right side above the panel") << 0 << 80 << QPoint(130, 88);
        QTest::newRow("left side above the panel") << 1 << 60 << QPoint(24, 108);
    }
    void keypadPlacement() {
        QFETCH(int, side);
        QFETCH(int, panelHeight);
        QFETCH(QPoint, at);
        // The panel has to be up before the tap, because the keypad's place is chosen as it opens.
        InputPanel::Instance().Simulate(panelHeight > 0, panelHeight);
        FieldHost host;
        host.amount->keypadSide = side;
        QRect placed;
        QSize formSize;
        // The hook is called for the page too, which the id check lets through untouched. The
        // geometry is copied first, before the panel goes down and the keypad closes.
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CKeypadDlg::kDialogId) return;
            placed = dialog->geometry();
            InputPanel::Instance().Simulate(false);
            dialog->EndDialog(CDialog::IDCANCEL);
        });
        RunModal(&host, [&] {
            ClickAt(host.amount, host.amount->rect().center());
            host.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(placed.topLeft(), at);
        // Compared with a keypad that was never opened: being placed beside the field may move the
        // form but not resize it.
        QCOMPARE(placed.size(), CKeypadDlg(0, 0, false, 0).size());  // as the layout made it
    }

    void tappedFieldTakesTheKeypadsValue_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        QTest::newRow("the first digit replaces the field's value") << 20000 << "120000"
                                                                    << "20,000"
                                                                    << "120,000" << 120000;
        // An operator as the first key keeps the field's value as the first number: 5 - 8 is -3,
        // which the field receives as 0.
        QTest::newRow("a negative result gives 0") << 5 << "-8="
                                                   << "5"
                                                   << "0" << 0;
    }
    void tappedFieldTakesTheKeypadsValue() {
        QFETCH(int, start);
        QFETCH(QString, keys);
        QFETCH(QString, opened);
        QFETCH(QString, shown);
        QFETCH(int, value);
        FieldHost host;
        host.amount->setValue(start);
        host.amount->refresh();
        QString openedWith;
        // This runs inside the ClickAt below, which returns once the keypad has closed. Tapping
        // the display confirms, and so hands the value to the field.
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CKeypadDlg::kDialogId) return;
            openedWith = DisplayText(dialog);
            for (const QChar key : keys) ClickId(dialog, KeyId(key));
            ClickId(dialog, CKeypadDlg::kDisplay);
        });
        bool focused = false;
        RunModal(&host, [&] {
            // With the focus on the date first, the field can only have gained it through the tap.
            host.date->setFocus();
            ClickAt(host.amount, host.amount->rect().center());
            focused = host.amount->hasFocus();
            host.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(openedWith, opened);
        QCOMPARE(host.amount->text(), shown);
        QCOMPARE(host.amount->value(), value);
        QVERIFY(focused);
    }

    void confirmingWaitsForThePanelToGoDown() {
        InputPanel::Instance().Simulate(true, 80);
        FieldHost host;
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CKeypadDlg::kDialogId) return;
            // The timer is set before the confirming tap, since that tap starts the wait for the
            // panel. A keypad that closed at once would be gone about 150 ms before the panel, and
            // the check after ClickAt would still find the panel up.
            QTimer::singleShot(150, [] { InputPanel::Instance().Simulate(false); });
            ClickId(dialog, CKeypadDlg::kDisplay);
        });
        bool panelDownWhenClosed = false;
        RunModal(&host, [&] {
            ClickAt(host.amount, host.amount->rect().center());
            panelDownWhenClosed = !InputPanel::Instance().shown();
            host.EndDialog(CDialog::IDOK);
        });
        QVERIFY(panelDownWhenClosed);
    }

    // Keys typed into the field itself (the keypad stays closed).
    void fieldTypingRules_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("keys");  // '<' is Backspace
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("told");  // the message that a ninth digit is not taken
        QTest::newRow("digits") << 0 << false << "1234"
                                << "1,234" << 1234 << false;
        QTest::newRow("the first digit after entering replaces the amount")
            << 20000 << false << "120000"
            << "120,000" << 120000 << false;
        // Backspace counts as the first key, so the amount is edited rather than replaced: 20000
        // becomes 2000, then 20005.
        QTest::newRow("digits after Backspace are appended") << 20000 << false << "<5"
                                                             << "20,005" << 20005 << false;
        QTest::newRow("select all and type 5") << 1234567 << true << "5"
                                               << "5" << 5 << false;
        QTest::newRow("Backspace drops a digit") << 1234 << false << "<"
                                                 << "123" << 123 << false;
        QTest::newRow("Backspace on a selection") << 1234 << true << "<"
                                                  << "0" << 0 << false;
        QTest::newRow("other keys are consumed") << 12 << false << "a-.,가 "
                                                 << "12" << 12 << false;
        QTest::newRow("eight digits: a ninth is told and not taken")
            << 0 << false << "123456789"
            << "12,345,678" << 12345678 << true;
        // The limit applies to typing, not to setValue(). One Backspace leaves 200,000,000, which
        // still has nine digits, so the 1 is refused with the message.
        QTest::newRow("an amount loaded beyond eight digits takes no digit after Backspace")
            << 2000000000 << false << "<1"
            << "200,000,000" << 200000000 << true;
        // Backspace gives -5, and the 3 makes -53 again. Adding it towards zero would give -47.
        QTest::newRow("a negative value grows away from zero") << -53 << false << "<3"
                                                               << "-53" << -53 << false;
    }
    void fieldTypingRules() {
        QFETCH(int, start);
        QFETCH(bool, selectAll);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, value);
        QFETCH(bool, told);
        FieldHost host;
        host.amount->setValue(start);
        host.amount->refresh();
        RunModal(&host, [&] {
            // Setting the focus enters the field without a tap, so the keypad stays closed and the
            // first digit replaces the amount.
            host.amount->setFocus();
            if (selectAll) host.amount->selectAll();
            for (const QChar key : keys) {
                if (key == u'<')
                    TypeKeys(&host, Qt::Key_Backspace);
                else
                    TypeKeys(&host, QString(key));
            }
            host.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(host.amount->text(), shown);
        QCOMPARE(host.amount->value(), value);
        QCOMPARE(script_.shown,
                 told ? std::vector<QString>{kLimitMessage} : std::vector<QString>{});
    }

    // The limit's message box takes the focus and gives it back: that is no new entering of
    // the field, so the next digit does not start a new amount (it is a ninth again).
    void theLimitsMessageDoesNotRestartTheField() {
        CMessageBox::SetScript(nullptr);  // real boxes, which move the focus
        int boxes = 0;
        // Real boxes wait for an answer, so the hook counts each one and closes it. Without it the
        // typing would never come back.
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CMessageBox::kDialogId) return;
            ++boxes;
            dialog->EndDialog(CDialog::IDOK);
        });
        FieldHost host;
        bool focusedAfter = false;
        RunModal(&host, [&] {
            host.amount->setFocus();
            TypeKeys(&host, QStringLiteral("123456789"));
            focusedAfter = host.amount->hasFocus();
            TypeKeys(&host, QStringLiteral("5"));
            host.EndDialog(CDialog::IDOK);
        });
        QVERIFY(focusedAfter);
        // One box for the 9 and one for the 5. Had the returning focus counted as entering, the 5
        // would have replaced the amount: one box and a value of 5.
        QCOMPARE(boxes, 2);
        QCOMPARE(host.amount->value(), 12345678);
    }

    // A modifier pressed on its own changes nothing: the selection stays for the digit after.
    void loneModifierKeepsTheSelection_data() {
        QTest::addColumn<int>("modifier");
        QTest::newRow("Shift") << int(Qt::Key_Shift);
        QTest::newRow("Ctrl") << int(Qt::Key_Control);
        QTest::newRow("Alt") << int(Qt::Key_Alt);
        QTest::newRow("Meta") << int(Qt::Key_Meta);
    }
    void loneModifierKeepsTheSelection() {
        QFETCH(int, modifier);
        FieldHost host;
        host.amount->setValue(70000);
        host.amount->refresh();
        RunModal(&host, [&] {
            host.amount->setFocus();
            host.amount->selectAll();
            // If the lone modifier were handled like an editing key and the selection lost, the 6
            // could end up appended, giving 700,006.
            QTest::keyPress(host.amount, Qt::Key(modifier));
            QTest::keyRelease(host.amount, Qt::Key(modifier));
            TypeKeys(&host, QStringLiteral("6"));
            host.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(host.amount->value(), 6);
    }

    // Ctrl+A as typed (Ctrl down on its own first) selects all, and digits replace it.
    void ctrlASelectsAllForTheDigitsTyped() {
        FieldHost host;
        host.amount->setValue(70000);
        host.amount->refresh();
        bool selected = false;
        RunModal(&host, [&] {
            host.amount->setFocus();
            QTest::keyPress(host.amount, Qt::Key_Control);
            // Qt Test takes the modifiers from this argument and not from the Ctrl pressed above,
            // so both are needed to match real typing.
            QTest::keyClick(host.amount, Qt::Key_A, Qt::ControlModifier);
            QTest::keyRelease(host.amount, Qt::Key_Control);
            // Read before the digits, which replace the selected text.
            selected = host.amount->selectedText() == host.amount->text();
            TypeKeys(&host, QStringLiteral("60000"));
            host.EndDialog(CDialog::IDOK);
        });
        QVERIFY(selected);
        QCOMPARE(host.amount->text(), QStringLiteral("60,000"));
        QCOMPARE(host.amount->value(), 60000);
    }

    void navigationKeysGoOnToThePage_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Left") << int(Qt::Key_Left) << true;
        QTest::newRow("Right") << int(Qt::Key_Right) << true;
        // Up is the one key here that is not passed on. It still brings the value back into the
        // emptied field, as the text check below covers every row.
        QTest::newRow("Up") << int(Qt::Key_Up) << false;
    }
    void navigationKeysGoOnToThePage() {
        QFETCH(int, key);
        QFETCH(bool, goesOn);
        FieldHost host;
        host.amount->setValue(1234);
        QSignalSpy spy(host.amount, &CAmountEdit::navigationKey);
        RunModal(&host, [&] {
            host.amount->setFocus();
            // This empties only the text. The value stays 1234, which is what the key brings back.
            host.amount->setText(QString());  // an emptied form: the key shows the value again
            TypeKeys(&host, Qt::Key(key));
            host.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(host.amount->text(), QStringLiteral("1,234"));
        QCOMPARE(spy.count(), goesOn ? 1 : 0);
        // The signal's first argument is the key's code, so the page can tell Enter from Left and
        // Right.
        if (goesOn) QCOMPARE(spy.at(0).at(0).toInt(), key);
    }

    void pastedTextIsPutBack() {
        FieldHost host;
        host.amount->setValue(12);
        host.amount->refresh();
        // The text holds digits on purpose: neither 999 nor 12,999 may come out of it. The paste
        // is refused as a whole and the 12 shown again.
        QGuiApplication::clipboard()->setText(QStringLiteral("abc999"));
        host.amount->paste();
        QCOMPARE(host.amount->text(), QStringLiteral("12"));
        QCOMPARE(host.amount->value(), 12);
    }

    void screenshot() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        FieldHost host;
        host.SetCaption(QStringLiteral("신규 등록"));
        host.amount->setValue(12000);
        host.amount->refresh();
        bool written = false;
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CKeypadDlg::kDialogId) return;
            // The whole frame is grabbed, so the page shows behind the open keypad. If the keypad
            // never opens, written stays false and the test fails.
            written = GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/keypad.png"));
            dialog->EndDialog(CDialog::IDCANCEL);
        });
        RunModal(&host, [&] {
            ClickAt(host.amount, host.amount->rect().center());
            host.EndDialog(CDialog::IDOK);
        });
        QVERIFY(written);
    }
};

// This makes main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file: without it the class's meta-object code
// would be missing at link time.
QTEST_MAIN(AmountKeypadTest)
#include "tst_amountkeypad.moc"
