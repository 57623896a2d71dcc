/*
 * Collects a password in one field and, on confirm, either checks it against the settings or
 * stores the digest of a new one. confirm() picks the path by mode. On the checking path tries
 * counts wrong entries; on the setting path it tells the first entry from its repetition. A check
 * reports through result, which stays -1 unless the password matched.
 */
#include "settings/screens/CPasswordDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/CLedgerApp.h"
#include "settings/Password.h"
#include "settings/SettingNames.h"
#include "ui/CMessageBox.h"

namespace kov {

namespace {

// Wrong entries allowed in one dialog; the count starts again at 0 with each new CPasswordDlg.
constexpr int kMaxTries = 3;

}  // namespace

CPasswordDlg::CPasswordDlg(CLedgerApp& app, int dialogMode, QWidget* parent)
    : CFormDialog(426, parent), mode(dialogMode), app_(app) {
    SetCaption(QStringLiteral("패스워드"));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(200, 200, 200));
    setPalette(grey);
}

QLineEdit* CPasswordDlg::field() const { return Control<QLineEdit>(kPasswordField); }

void CPasswordDlg::OnInitDialog() {
    // A check keeps the prompt that came with the form.
    if (mode != kCheck)
        Control<QLabel>(kPrompt)->setText(QStringLiteral("새 패스워드를 입력해 주십시오"));
    focusField();
}

bool CPasswordDlg::PreTranslateKey(QKeyEvent* event) {
    // With the focus elsewhere, on a keypad button for example, Enter and the arrows are not taken
    // for the password.
    if (!field()->hasFocus()) return false;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            confirm();
            return true;
        case Qt::Key_Up:
            // An arrow pressed in the field is a password character and not a caret move: Up, Up,
            // Left adds "UUL".
            typeLetter(QLatin1Char('U'));
            return true;
        case Qt::Key_Down:
            typeLetter(QLatin1Char('D'));
            return true;
        case Qt::Key_Left:
            typeLetter(QLatin1Char('L'));
            return true;
        case Qt::Key_Right:
            typeLetter(QLatin1Char('R'));
            return true;
        default:
            return false;
    }
}

void CPasswordDlg::OnCommand(int id) {
    if (id >= kFirstDigit && id < kFirstDigit + 9) {
        // Id 1008 gives '1' + 0 and id 1016 gives '1' + 8, which is '9'. Zero has an id of its own
        // behind them.
        typeDigit(QChar(u'1' + (id - kFirstDigit)));
    } else if (id == kZero) {
        typeDigit(QLatin1Char('0'));
    } else if (id == kBackspace) {
        removeLast();
    } else if (id == kConfirm) {
        confirm();
    } else if (id == kCancel) {
        EndDialog(IDCANCEL);
    } else {
        CFormDialog::OnCommand(id);
    }
}

bool CPasswordDlg::eventFilter(QObject* watched, QEvent* event) {
    // The caret always sits at the end of the field, however it got the focus (a tab would
    // select the text, so that the next digit replaced it).
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease) &&
        watched == field()) {
        // The field handles the event first, because that handling is what selects text or moves
        // the caret. Returning true then keeps the event from reaching the field a second time.
        static_cast<QObject*>(field())->event(event);
        field()->deselect();
        field()->end(false);
        return true;
    }
    return CFormDialog::eventFilter(watched, event);
}

void CPasswordDlg::typeDigit(QChar digit) {
    field()->setText(field()->text() + digit);
    focusField();
}

void CPasswordDlg::typeLetter(QChar letter) {
    field()->setText(field()->text() + letter);
    // No focus call as in typeDigit: letters come from PreTranslateKey, which has already seen the
    // focus in the field.
    field()->end(false);
}

void CPasswordDlg::removeLast() {
    QString text = field()->text();
    // chop leaves an empty text empty, so this needs no test.
    text.chop(1);
    field()->setText(text);
    focusField();
}

void CPasswordDlg::focusField() {
    field()->setFocus(Qt::OtherFocusReason);
    field()->end(false);
}

void CPasswordDlg::confirm() {
    const std::u16string text = field()->text().toStdU16String();
    if (mode == kCheck)
        checkPassword(text);
    else
        setPassword(text);
}

void CPasswordDlg::checkPassword(const std::u16string& text) {
    // An empty entry is not counted as a try.
    if (text.empty()) {
        focusField();
        return;
    }
    if (MatchesPassword(app_.settings, text)) {
        result = 0;
        EndDialog(IDOK);
        return;
    }
    field()->clear();
    ++tries;
    ui::CMessageBox::Show(QStringLiteral("패스워드가 일치하지 않습니다"));
    focusField();
    // Tested after the message, so the third wrong entry is reported like the first two before the
    // dialog closes.
    if (tries >= kMaxTries) {
        result = -1;
        EndDialog(IDCANCEL);
    }
}

void CPasswordDlg::setPassword(const std::u16string& text) {
    // Only password 1 has to hold something. For password 2 an empty entry asks for its removal,
    // and it is entered twice like any other.
    if (text.empty() && mode == kSetPassword1) {
        ui::CMessageBox::Show(QStringLiteral("패스워드를 입력해 주십시오"));
        focusField();
        return;
    }
    // The first round only keeps the entry and empties the field. With tries at 1, the next
    // confirm goes on to the comparison below.
    if (tries == 0) {
        firstEntry = text;
        field()->clear();
        tries = 1;
        QLabel* prompt = Control<QLabel>(kPrompt);
        prompt->setText(QStringLiteral("다시 한번 입력해 주십시오"));
        prompt->update();
        focusField();
        return;
    }
    // When the entries differ, the dialog closes with nothing stored, and firstEntry goes with it.
    if (text != firstEntry) {
        ui::CMessageBox::Show(QStringLiteral("처음 입력한 패스워드와 다릅니다"));
        EndDialog(IDOK);
        return;
    }

    Settings& settings = app_.settings;
    SettingsStore& store = app_.settingsStore();
    PasswordDigest(text, newDigest);
    if (mode == kSetPassword1) {
        // An undamaged digest equal to the new one means the same password again: nothing is
        // written and no message appears.
        if (settings.password1Damaged || newDigest != settings.hashCode1) {
            // A damaged digest is replaced whatever it held.
            if (settings.password1Damaged) settings.hashCode1 = {};
            store.WriteDigest(setting::kHashCode1, newDigest, settings.hashCode1);
            settings.password1Damaged = false;
            ui::CMessageBox::Show(QStringLiteral("패스워드가 변경되었습니다"));
        }
    } else if (!text.empty()) {
        if (!settings.hasPassword2 || newDigest != settings.hashCode2) {
            // A removed password 2 leaves no digest behind, so setting the same one again is
            // a change that gets written.
            if (!settings.hasPassword2) settings.hashCode2 = {};
            store.WriteDigest(setting::kHashCode2, newDigest, settings.hashCode2);
            ui::CMessageBox::Show(QStringLiteral("패스워드가 변경되었습니다"));
        }
        settings.hasPassword2 = true;
    } else {
        // Reached only by two empty entries. The stored value, the digest in memory and the flag
        // are cleared together so that they keep agreeing.
        store.DeleteValue(setting::kHashCode2);
        settings.hashCode2 = {};
        ui::CMessageBox::Show(QStringLiteral("패스워드 2를 삭제하였습니다"));
        settings.hasPassword2 = false;
    }
    EndDialog(IDOK);
}

}  // namespace kov
