#include "fields/CKeypadDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRect>
#include <algorithm>

#include "core/Format.h"
#include "fields/CAmountEdit.h"
#include "ui/InputPanel.h"

namespace kov {

namespace {

constexpr std::int32_t kSixDigits = 1'000'000;  // 00 is taken below this

// The digit keys: 1 .. 9, then 0.
int DigitOf(int id) {
    constexpr int first = CKeypadDlg::kFirstDigitKey;
    if (id >= first && id < first + 9) return id - first + 1;
    if (id == CKeypadDlg::kZeroKey) return 0;
    return -1;
}

}  // namespace

void KeypadCalculator::StartDigit() {
    if (newNumber || replaceShown) {
        value = 0;
        newNumber = false;
        replaceShown = false;
    }
}

bool KeypadCalculator::Digit(int digit) {
    StartDigit();
    // Appended to what the display shows, also to a negative result (-3, 9 gives -39, not
    // -21); the limit counts digits, whatever the sign.
    bool taken = true;
    value = AmountAfterDigit(value, digit, taken);
    return taken;
}

bool KeypadCalculator::DoubleZero() {
    StartDigit();
    if (value >= kSixDigits || value <= -kSixDigits) return false;
    value *= 100;
    return true;
}

void KeypadCalculator::Operator(char newOp) {
    replaceShown = false;
    if (!pending) {
        pending = true;
        operand = value;
    }
    op = newOp;
    newNumber = true;
}

void KeypadCalculator::Evaluate() {
    replaceShown = false;
    if (!pending) return;
    // In 64 bits, then held within the display's eight digits on both sides: a product or a
    // difference of two eight-digit numbers would not fit 32 bits, let alone the display.
    std::int64_t result = operand;
    switch (op) {
        case '*':
            result *= value;
            break;
        case '+':
            result += value;
            break;
        default:
            result -= value;
            break;
    }
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(result, -kLimit, kLimit));
    pending = false;
}

QPoint KeypadPosition(int side, bool panelShown, int panelHeight) {
    return QPoint(side == 1 ? 24 : 130, panelShown ? 168 - panelHeight : 164);
}

CKeypadDlg::CKeypadDlg(std::int32_t value, int side, bool panelShown, int panelHeight,
                       QWidget* parent)
    : CFormDialog(kDialogId, parent),
      calc_(value),
      opened_(value),
      side_(side),
      panelShown_(panelShown),
      panelHeight_(panelHeight) {
    // The display changes only through the keys: no composing into it, and any other edit
    // (a paste) is put back at once.
    QLineEdit* display = Control<QLineEdit>(kDisplay);
    display->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(display, &QLineEdit::textEdited, this, [this] { showValue(); });
}

void CKeypadDlg::OnInitDialog() {
    // A pop-up is placed on the screen; the frame's coordinates are the screen's.
    SetPlacement(QRect(KeypadPosition(side_, panelShown_, panelHeight_), size()));
    showValue();
    Control<QLineEdit>(kDisplay)->setFocus(Qt::OtherFocusReason);
}

void CKeypadDlg::showValue() {
    Control<QLineEdit>(kDisplay)->setText(QString::fromStdU16String(FormatAmount(calc_.value)));
}

void CKeypadDlg::digitPressed(int digit) {
    const bool taken = calc_.Digit(digit);
    showValue();
    if (!taken) TellAmountLimit();
}

void CKeypadDlg::confirm() {
    calc_.Confirm();
    showValue();
    ui::InputPanel::Instance().WaitDown();
    confirmed_ = true;
    EndDialog(IDOK);
}

bool CKeypadDlg::PreTranslateKey(QKeyEvent* event) {
    if (window()->focusWidget() != Item(kDisplay)) return false;
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F4) return false;  // the application buttons
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && key >= Qt::Key_0 && key <= Qt::Key_9) {
        digitPressed(key - Qt::Key_0);
    } else if (plain && key == Qt::Key_Backspace) {
        calc_.Back();
        showValue();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        confirm();
    }
    return true;
}

void CKeypadDlg::OnCommand(int id) {
    if (const int digit = DigitOf(id); digit >= 0) {
        digitPressed(digit);
    } else if (id == kDoubleZeroKey) {
        if (!calc_.DoubleZero()) {
            showValue();
            TellAmountLimit();
        }
    } else if (id == kBack) {
        if (backHeld_)
            calc_.Clear();
        else
            calc_.Back();
        backHeld_ = false;
    } else if (id == kTimesKey) {
        calc_.Operator('*');
    } else if (id == kPlusKey) {
        calc_.Operator('+');
    } else if (id == kMinusKey) {
        calc_.Operator('-');
    } else if (id == kEqualsKey) {
        calc_.Evaluate();
    } else {
        return;
    }
    showValue();
    Control<QLineEdit>(kDisplay)->setFocus(Qt::OtherFocusReason);
}

bool CKeypadDlg::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    QLineEdit* display = nullptr;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::FocusIn) {
        display = Control<QLineEdit>(kDisplay);
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && watched == Item(kBack)) {
            // Measured between the pen's own events, as the device's tick count at pen down
            // and pen up, so a busy moment in between does not turn a tap into a hold.
            if (type == QEvent::MouseButtonPress) {
                backDownTime_ = mouse->timestamp();
                backHeld_ = false;
            } else {
                backHeld_ = mouse->timestamp() - backDownTime_ > kClearHoldMs;
            }
        } else if (mouse->button() == Qt::LeftButton && watched == display &&
                   type == QEvent::MouseButtonRelease &&
                   display->rect().contains(mouse->position().toPoint())) {
            confirm();
            return true;
        }
    } else if (type == QEvent::FocusIn && watched == display) {
        // After the line edit's own focus handling, which may select the whole text.
        QMetaObject::invokeMethod(
            display,
            [display] {
                display->deselect();
                display->end(false);
            },
            Qt::QueuedConnection);
    }
    return CFormDialog::eventFilter(watched, event);
}

}  // namespace kov
