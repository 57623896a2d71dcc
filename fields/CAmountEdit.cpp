#include "fields/CAmountEdit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "core/Format.h"
#include "fields/CKeypadDlg.h"
#include "ui/CMessageBox.h"
#include "ui/InputPanel.h"

namespace kov {

std::int32_t AmountAfterDigit(std::int32_t value, int digit, bool& taken, std::int32_t limit) {
    const std::int64_t grown =
        std::int64_t{value} * 10 + (value < 0 ? -std::int64_t{digit} : std::int64_t{digit});
    taken = grown <= limit && grown >= -std::int64_t{limit};
    return taken ? static_cast<std::int32_t>(grown) : value;
}

void TellAmountLimit(std::int32_t limit) {
    ui::CMessageBox::Show(QStringLiteral("금액은 %1원까지 적을 수 있습니다")
                              .arg(QString::fromStdU16String(FormatAmount(limit))));
}

CAmountEdit::CAmountEdit(QWidget* parent) : QLineEdit(parent) {
    // The text changes only through the typing rules: no input method composing into it, and
    // whatever else edits it (paste, drop) is undone at once.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, [this] { refresh(); });
}

void CAmountEdit::refresh() {
    setText(QString::fromStdU16String(FormatAmount(value_)));
    end(false);
}

void CAmountEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const int key = event->key();
    // A modifier on its own is half of a chord: showing the value again here would drop the
    // selection that the digit after it is meant to replace.
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return;
        default:
            break;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    bool refused = false;
    if (plain && key >= Qt::Key_0 && key <= Qt::Key_9) {
        refused = !typeDigit(key - Qt::Key_0);
    } else if (plain && key == Qt::Key_Backspace) {
        // Corrects the amount shown: the digits after it are appended to what is left.
        replaceNext_ = false;
        if (hasSelectedText()) value_ = 0;
        value_ /= 10;
    }
    refresh();
    if (refused) tellLimit();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Left ||
        key == Qt::Key_Right)
        emit navigationKey(key);
}

void CAmountEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Sent to the field all the same: its digits count as typed ones, the rest is dropped.
    bool refused = false;
    for (const QChar c : event->commitString())
        if (c >= u'0' && c <= u'9') refused = !typeDigit(c.unicode() - u'0') || refused;
    refresh();
    event->accept();
    if (refused) tellLimit();
}

bool CAmountEdit::typeDigit(int digit) {
    if (hasSelectedText() || replaceNext_) value_ = 0;
    replaceNext_ = false;
    bool taken = true;
    value_ = AmountAfterDigit(value_, digit, taken, limit);
    return taken;
}

void CAmountEdit::tellLimit() {
    telling_ = true;
    TellAmountLimit(limit);
    telling_ = false;
}

void CAmountEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Entered anew, as a calculator shows a result: the first digit replaces the amount.
    // Not when a message box or a popup gives the focus back, nor the window coming up again.
    const Qt::FocusReason reason = event->reason();
    if (!telling_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        replaceNext_ = true;
}

void CAmountEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openKeypad();
}

void CAmountEdit::openKeypad() {
    const ui::InputPanel& panel = ui::InputPanel::Instance();
    const bool panelUp = panel.shown() && panel.docked();
    CKeypadDlg keypad(value_, keypadSide, panelUp, panelUp ? panel.height() : 0);
    keypad.DoModal();
    value_ = keypad.value();
    setFocus(Qt::OtherFocusReason);
    refresh();
}

}  // namespace kov
