#pragma once
// The amount field: a whole number of won shown with thousands separators, typed digit by digit
// or entered on the calculator keypad that opens when the field is tapped.
#include <QLineEdit>
#include <cstdint>

namespace kov {

// The value after one typed digit: the digit appended to the number shown, so a negative value
// grows away from zero (-5, 3 gives -53). A digit that would carry the value beyond the 32-bit
// range is not taken: the field stops growing there, as the keypad stops at eight digits.
std::int32_t AmountAfterDigit(std::int32_t value, int digit);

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

signals:
    // Enter, Left or Right typed in the field (after it showed its value again): the page goes
    // on (next control or register). Pages that handle these keys in PreTranslateKey never get
    // here; the field is the same either way.
    void navigationKey(int key);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Opens the keypad with the value; its result becomes the value.
    void openKeypad();

    std::int32_t value_ = 0;
};

}  // namespace kov
