#pragma once
// The amount field: a whole number of won shown with thousands separators, typed digit by digit
// or entered on the calculator keypad that opens when the field is tapped.
#include <QLineEdit>
#include <cstdint>

namespace kov {

class CAmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CAmountEdit(QWidget* parent = nullptr);

    std::int32_t value() const { return value_; }
    void setValue(std::int32_t value);
    // Shows the value with separators, caret at the end.
    void refresh();
    // 0: the keypad opens on the right of the screen; 1: on the left (fee fields).
    int keypadSide = 0;

signals:
    // Enter, Left or Right typed in the field: the page goes on (next control or register).
    void navigationKey(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::int32_t value_ = 0;
};

}  // namespace kov
