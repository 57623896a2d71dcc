#pragma once
// The amount field: a whole number of won shown with thousands separators, typed digit by digit
// or entered on the calculator keypad that opens when the field is tapped.
#include <QLineEdit>
#include <cstdint>

namespace kov {

// One entry's amount is typed with at most eight digits, field and keypad alike.
inline constexpr std::int32_t kAmountLimit = 99'999'999;

// The value after one typed digit: the digit appended to the number shown, so a negative value
// grows away from zero (-5, 3 gives -53). A digit that would carry it beyond ±limit is not
// taken: the value stays, and taken is set false.
std::int32_t AmountAfterDigit(std::int32_t value, int digit, bool& taken,
                              std::int32_t limit = kAmountLimit);
// Tells the user that a digit beyond limit was not taken.
void TellAmountLimit(std::int32_t limit = kAmountLimit);

class CAmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CAmountEdit(QWidget* parent = nullptr);

    std::int32_t value() const { return value_; }
    // Only the value: the text follows at refresh(), so a fresh form can show an empty field
    // holding 0. Call refresh() after setValue to show a loaded amount.
    void setValue(std::int32_t value) { value_ = value; }
    // Shows the value with separators, caret at the end.
    void refresh();
    // 0: the keypad opens on the right of the screen; 1: on the left (fee fields).
    int keypadSide = 0;
    // The largest amount typed (either sign). An entry's amount; a balance the account
    // settlement sets may take the whole 32-bit range.
    std::int32_t limit = kAmountLimit;

signals:
    // Enter, Left or Right typed in the field (after it showed its value again): the page goes
    // on (next control or register). Pages that handle these keys in PreTranslateKey never get
    // here; the field is the same either way.
    void navigationKey(int key);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Opens the keypad with the value; its result becomes the value.
    void openKeypad();
    // A typed digit: replaces the value shown when it is the first since the field was entered
    // (or its text is selected), else is appended. False when it passed the limit.
    bool typeDigit(int digit);
    // The limit's message; the focus it gives back is no new entering of the field.
    void tellLimit();

    std::int32_t value_ = 0;
    bool replaceNext_ = false;  // the field was entered: the next digit starts a new amount
    bool telling_ = false;
};

}  // namespace kov
