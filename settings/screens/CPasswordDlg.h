#pragma once
// The password dialog "패스워드": checks a password (mode 0) or sets password 1 or 2 (modes 1
// and 2, typed twice). Digits come from its keypad, the letters U, D, L, R from the arrow keys
// pressed in the field.
#include <string>

#include "settings/Md5.h"
#include "ui/CDialog.h"
#include "ui_dialog426.h"

namespace kov {

class CLedgerApp;

class CPasswordDlg : public ui::CFormDialog<Ui::Dialog426> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kPasswordField = 1004;
    static constexpr int kPrompt = 1149;
    static constexpr int kFirstDigit = 1008;  // "1" .. "9" are 1008 .. 1016
    static constexpr int kZero = 1017;
    // The key of digit 0 .. 9.
    static constexpr int DigitKey(int digit) {
        return digit == 0 ? kZero : kFirstDigit + digit - 1;
    }
    static constexpr int kBackspace = 1018;
    static constexpr int kConfirm = 1122;
    static constexpr int kCancel = 1123;

    static constexpr int kCheck = 0;
    static constexpr int kSetPassword1 = 1;
    static constexpr int kSetPassword2 = 2;

    explicit CPasswordDlg(CLedgerApp& app, int dialogMode = kCheck, QWidget* parent = nullptr);

    int mode;
    int result = -1;  // 0 once a check succeeded
    int tries = 0;    // failed checks (mode 0), entries made (modes 1 and 2)
    std::u16string firstEntry;
    Digest newDigest{};

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typeDigit(QChar digit);
    void typeLetter(QChar letter);
    void removeLast();
    void confirm();
    void checkPassword(const std::u16string& text);
    void setPassword(const std::u16string& text);
    void focusField();
    QLineEdit* field() const;

    CLedgerApp& app_;
};

}  // namespace kov
