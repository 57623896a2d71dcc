#pragma once
// The calculator keypad (dialog 182) that an amount field opens: digits typed with the pen, one
// pending multiplication, addition or subtraction, and the result back into the field.
#include <QPoint>
#include <cstdint>

#include "ui/CDialog.h"
#include "ui_dialog182.h"

namespace kov {

// What the keys do to the number on the display, apart from the window.
class KeypadCalculator {
public:
    static constexpr std::int32_t kLimit = 99'999'999;

    explicit KeypadCalculator(std::int32_t start = 0) : value(start) {}

    // 0..9; nothing once eight digits stand on the display (false then).
    bool Digit(int digit);
    // 00; nothing from seven digits on (false then).
    bool DoubleZero();
    // ← tapped: the last digit goes.
    void Back() {
        replaceShown = false;
        value /= 10;
    }
    // ← held: the display is cleared.
    void Clear() {
        replaceShown = false;
        value = 0;
    }
    // '*', '+' or '-'. A second operator only replaces the pending one: 3 + 4 + 5 = is 8.
    void Operator(char op);
    // Runs the pending operation; the result stays within ±99,999,999.
    void Evaluate();
    // What leaves the keypad: never negative.
    void Confirm() {
        if (value < 0) value = 0;
    }

    std::int32_t value = 0;
    bool newNumber = false;  // the next digit starts a new number (after an operator)
    // The amount the keypad opened with is shown, not typed: the first digit replaces it, as
    // on any calculator. Any key clears it.
    bool replaceShown = true;
    bool pending = false;
    std::int32_t operand = 0;
    char op = 0;

private:
    void StartDigit();
};

// Where the keypad opens, in screen coordinates (those of the device frame): the right side
// (0) or the left (1); lifted above the input panel when the panel was up.
QPoint KeypadPosition(int side, bool panelShown, int panelHeight);

class CKeypadDlg : public ui::CFormDialog<Ui::Dialog182> {
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kFirstDigitKey = 1008;  // "1" .. "9" are 1008 .. 1016
    static constexpr int kZeroKey = 1018;
    static constexpr int kDoubleZeroKey = 1019;
    static constexpr int kTimesKey = 1020;
    static constexpr int kEqualsKey = 1021;
    static constexpr int kPlusKey = 1022;
    static constexpr int kMinusKey = 1023;
    // The key of digit 0 .. 9.
    static constexpr int DigitKey(int digit) {
        return digit == 0 ? kZeroKey : kFirstDigitKey + digit - 1;
    }

    static constexpr int kDialogId = 182;
    static constexpr int kDisplay = 1004;
    static constexpr int kBack = 1017;
    // ← held longer than this (pen down to pen up) clears instead.
    static constexpr int kClearHoldMs = 500;

    CKeypadDlg(std::int32_t value, int side, bool panelShown, int panelHeight,
               QWidget* parent = nullptr);

    // After a confirmed run: the amount, never negative. Otherwise the value it opened with.
    std::int32_t value() const { return confirmed_ ? calc_.value : opened_; }

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValue();
    void digitPressed(int digit);
    void confirm();

    KeypadCalculator calc_;
    std::int32_t opened_;
    bool confirmed_ = false;
    int side_;
    bool panelShown_;
    int panelHeight_;
    // When the pen went down on ←, from the input events' own clock (milliseconds).
    quint64 backDownTime_ = 0;
    bool backHeld_ = false;
};

}  // namespace kov
