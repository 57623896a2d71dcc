// The password dialog: checks with three tries, setting password 1 and 2 (typed twice),
// removing password 2, the keypad and the direction letters, and the gate of protected areas.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "settings/Password.h"
#include "settings/SettingNames.h"
#include "settings/screens/CPasswordDlg.h"
#include "settings/screens/PasswordGate.h"
#include "support/TestSupport.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"

using namespace kov;
using namespace kov::ui::test;
using kov::ui::CDialog;

namespace {

// The macro has to expand to a string literal, because QStringLiteral builds its data at compile
// time. The tests type this text and expect it to open a freshly started program.
const QString kDefaultPassword = QStringLiteral(KOVARIN_DEFAULT_PASSWORD_FOR_TESTS);
// These texts are compared whole with script_.shown, so a changed wording or punctuation mark in
// the dialog has to be changed here too.
const QString kWrong = QStringLiteral("패스워드가 일치하지 않습니다");
const QString kChanged = QStringLiteral("패스워드가 변경되었습니다");
const QString kMismatch = QStringLiteral("처음 입력한 패스워드와 다릅니다");
const QString kEnterPassword = QStringLiteral("패스워드를 입력해 주십시오");
const QString kRemoved2 = QStringLiteral("패스워드 2를 삭제하였습니다");

// Hashes the UTF-16 form of the text with PasswordDigest, so a test can compare stored digests
// without having the password itself in the settings.
Digest DigestOf(const QString& text) {
    Digest digest;
    PasswordDigest(text.toStdU16String(), digest);
    return digest;
}

// The same field takes the first entry and the repeat when a password is set, so one lookup serves
// both steps.
QLineEdit* Field(CDialog* dialog) {
    return dialog->Control<QLineEdit>(CPasswordDlg::kPasswordField);
}
QString Label(CDialog* dialog) { return dialog->Control<QLabel>(CPasswordDlg::kPrompt)->text(); }

// Types digits on the keypad and taps 확인.
bool Enter(CDialog* dialog, const QString& digits) {
    // digitValue() gives -1 for a character that is not a digit, so direction letters cannot go
    // through here; they are sent with TypeKeys. A click that fails ends the entry before the
    // confirm button is reached.
    for (const QChar digit : digits) {
        if (!ClickId(dialog, CPasswordDlg::DigitKey(digit.digitValue()))) return false;
    }
    // With an empty string the loop does nothing and this tap alone is made, which is how
    // password2SetAndRemoved makes its two empty entries.
    return ClickId(dialog, CPasswordDlg::kConfirm);
}

}  // namespace

// Drives the dialog the way a user does and then checks three places: the open dialog, the
// settings of the running program, and the settings a second program reads from the same registry
// file. SetPassword and Unlocks each build a fresh dialog and go through Run, so no count of tries
// or half-finished entry carries over from one step of a test to the next. Messages gather in
// script_.shown until a test clears them.
class PasswordTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // A second program start on the same registry: what it finds stored.
    Settings StoredSettings() {
        // The second program is given the first one's clock, message receiver and registry file,
        // but nothing of its settings in memory. What it loads has therefore gone through the
        // file. The settings are returned by value and outlive this local object.
        CLedgerApp later({clock_.get(), &messages_, RegistryFile(), u"/nonexistent"});
        later.LoadSettings();
        return later.settings;
    }

    // Runs the dialog in mode with script; returns what DoModal returned.
    int Run(CPasswordDlg& dialog, const std::function<void()>& script) {
        // QVERIFY and QCOMPARE return from the lambda they stand in, so a failed check in script
        // comes back here and the running() test still follows. A dialog that ended itself is left
        // with the code it chose.
        return RunModal(&dialog, [&] {
            script();
            // A script that stopped early fails its test instead of leaving the dialog up.
            if (dialog.running()) dialog.EndDialog(kLeftRunning);
        });
    }

    // Sets a password in mode 1 or 2, typing first and then second.
    void SetPassword(int mode, const QString& first, const QString& second) {
        // Builds the dialog in the given mode on the running program, so an accepted password
        // changes app_->settings directly and a following Unlocks sees it without a reload.
        CPasswordDlg dialog(*app_, mode);
        Run(dialog, [&] {
            QVERIFY(Enter(&dialog, first));
            // The second entry is skipped if the first already closed the dialog, since the keypad
            // would no longer be there to tap.
            if (dialog.running()) QVERIFY(Enter(&dialog, second));
        });
    }

    // A check in a fresh dialog: whether password unlocks.
    bool Unlocks(const QString& password) {
        // A single entry decides: a right password closes the dialog with result 0, while a wrong
        // one leaves it running for another try and has to be cancelled. A wrong password also
        // puts its message into script_.shown, which tests that compare messages afterwards must
        // clear.
        CPasswordDlg dialog(*app_, CPasswordDlg::kCheck);
        Run(dialog, [&] {
            QVERIFY(Enter(&dialog, password));
            if (dialog.running()) ClickId(&dialog, CPasswordDlg::kCancel);
        });
        return dialog.result == 0;
    }

private slots:
    // Qt Test calls this before each test function and each data row, and skips the test if a
    // check here fails. The registry state a test starts from is thus set up here and not by the
    // test before it.
    void init() {
        QVERIFY(ShowFrame());
        QCOMPARE(StartApp({2006, 5, 17, 9}), 0);
    }
    void cleanup() { Close(); }

    // Two wrong entries leave the dialog up with tries at 1 and then 2; the third closes it
    // without a tap on cancel. DoModal then returns IDCANCEL and result is -1, the same result as
    // for a user who cancels, so a caller needs no separate case for used-up tries.
    void checkGivesThreeTries() {
        CPasswordDlg dialog(*app_, CPasswordDlg::kCheck);
        const int result = Run(dialog, [&] {
            QCOMPARE(Label(&dialog), kEnterPassword);
            for (int attempt = 1; attempt <= 2; ++attempt) {
                QVERIFY(Enter(&dialog, QStringLiteral("98")));
                QVERIFY(dialog.running());
                // The field must be emptied after a wrong try. Otherwise the next entry would be
                // appended and the second attempt would check "9898" instead of "98".
                QCOMPARE(Field(&dialog)->text(), QString());
                QVERIFY(Field(&dialog)->hasFocus());
                QCOMPARE(dialog.tries, attempt);
            }
            QVERIFY(Enter(&dialog, QStringLiteral("98")));
            QVERIFY(!dialog.running());
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
        QCOMPARE(dialog.result, -1);
        QCOMPARE(script_.shown, (std::vector<QString>{kWrong, kWrong, kWrong}));
    }

    // An empty field is no try; Enter in the field is 확인; a right password after wrong ones.
    void emptyFieldIsNoTry() {
        CPasswordDlg dialog(*app_, CPasswordDlg::kCheck);
        Run(dialog, [&] {
            // In check mode an empty entry is passed over silently: no message, and tries stays 0.
            // Setting password 1 differs, as there the same tap brings up a message.
            QVERIFY(ClickId(&dialog, CPasswordDlg::kConfirm));
            QVERIFY(dialog.running());
            QCOMPARE(dialog.tries, 0);
            QVERIFY(script_.shown.empty());
            QVERIFY(Enter(&dialog, QStringLiteral("5")));
            QCOMPARE(dialog.tries, 1);
            // Typed straight after the wrong "5", this works because the wrong try emptied the
            // field and gave it back the focus.
            TypeKeys(&dialog, kDefaultPassword);
            TypeKeys(&dialog, Qt::Key_Return);
            QVERIFY(!dialog.running());
        });
        QCOMPARE(dialog.result, 0);
    }

    // Cancelling with a digit already typed must not check that digit: result is -1 and no message
    // appears, so the entry was not taken as a wrong try.
    void cancelRefuses() {
        CPasswordDlg dialog(*app_, CPasswordDlg::kCheck);
        Run(dialog, [&] {
            ClickId(&dialog, CPasswordDlg::kFirstDigit);
            QVERIFY(ClickId(&dialog, CPasswordDlg::kCancel));
        });
        QCOMPARE(dialog.result, -1);
        QVERIFY(script_.shown.empty());
    }

    // Keypad digits and ← at the end of the text; the arrow keys append their letters after
    // whatever was typed, wherever the caret was moved.
    void keypadAndDirectionLetters() {
        CPasswordDlg dialog(*app_, CPasswordDlg::kCheck);
        Run(dialog, [&] {
            QLineEdit* field = Field(&dialog);
            // The echo mode hides the characters on the screen but not from text(), which is why
            // the following comparisons can read what was typed.
            QVERIFY(field->echoMode() == QLineEdit::Password);
            for (const int digit : {1, 2, 0, 9})
                QVERIFY(ClickId(&dialog, CPasswordDlg::DigitKey(digit)));
            QCOMPARE(field->text(), QStringLiteral("1209"));
            // A tap on a keypad button must leave the focus in the field, or keys typed after it
            // would go to the button.
            QVERIFY(field->hasFocus());
            QVERIFY(ClickId(&dialog, CPasswordDlg::kBackspace));
            QCOMPARE(field->text(), QStringLiteral("120"));
            // Home puts the caret before the "1". Letters inserted at the caret would give
            // "UDLR120"; the expected "120UDLR" shows that each arrow key goes to the end of the
            // text.
            TypeKeys(&dialog, Qt::Key_Home);
            TypeKeys(&dialog, Qt::Key_Up);
            TypeKeys(&dialog, Qt::Key_Down);
            TypeKeys(&dialog, Qt::Key_Left);
            TypeKeys(&dialog, Qt::Key_Right);
            QCOMPARE(field->text(), QStringLiteral("120UDLR"));
            // The caret ends after the seventh character, so the "4" typed next on the keyboard
            // lands behind the letters.
            QCOMPARE(field->cursorPosition(), 7);
            TypeKeys(&dialog, QStringLiteral("4"));
            QCOMPARE(field->text(), QStringLiteral("120UDLR4"));
            QVERIFY(ClickId(&dialog, CPasswordDlg::kCancel));
        });
    }

    // Set password 1: typed twice; a mismatch, the current password and an empty entry store
    // nothing.
    void setPassword1_data() {
        // Columns: the two entries, the messages expected in order, and whether the new digest
        // must reach the settings and the registry.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("stored");
        QTest::newRow("new password") << "2468"
                                      << "2468" << QStringList{kChanged} << true;
        QTest::newRow("confirmation differs") << "2468"
                                              << "2469" << QStringList{kMismatch} << false;
        // Typing the current password twice goes through both steps and then closes without a
        // message and without a write.
        QTest::newRow("same as current")
            << kDefaultPassword << kDefaultPassword << QStringList{} << false;
    }
    void setPassword1() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, shown);
        QFETCH(bool, stored);
        // The file text and the digest are taken before the dialog opens, because the dialog works
        // on app_->settings directly and would change the value to compare with.
        const auto before = kov::test::ReadText(RegistryFile());
        const Digest oldDigest = app_->settings.hashCode1;

        CPasswordDlg dialog(*app_, CPasswordDlg::kSetPassword1);
        Run(dialog, [&] {
            QCOMPARE(Label(&dialog), QStringLiteral("새 패스워드를 입력해 주십시오"));
            QVERIFY(Enter(&dialog, first));
            // The first entry is not judged yet, even when it is the current password: the dialog
            // stays up, empties the field and changes its prompt to ask for the repeat.
            QVERIFY(dialog.running());
            QCOMPARE(Field(&dialog)->text(), QString());
            QCOMPARE(Label(&dialog), QStringLiteral("다시 한번 입력해 주십시오"));
            QVERIFY(Enter(&dialog, second));
            // A repeat that differs closes the dialog as well; it does not go back to the first
            // step.
            QVERIFY(!dialog.running());
        });
        QCOMPARE(QStringList(script_.shown.begin(), script_.shown.end()), shown);
        // The digest must match in memory and in the second program alike. For "2468" stored twice
        // that is DigestOf("2468"); for "2468" and "2469" it is still the old one.
        const Digest expected = stored ? DigestOf(second) : oldDigest;
        QVERIFY(app_->settings.hashCode1 == expected);
        QVERIFY(StoredSettings().hashCode1 == expected);
        // Comparing the whole file also catches a write of another value, which the digest check
        // alone would miss.
        if (!stored) QVERIFY(kov::test::ReadText(RegistryFile()) == before);
    }

    // Password 1 cannot be emptied: confirming an empty field shows the request to enter one and
    // stays at the first step, with its prompt unchanged. It counts as no try. Password 2 accepts
    // the same empty entry as a removal.
    void emptyPassword1IsRefused() {
        CPasswordDlg dialog(*app_, CPasswordDlg::kSetPassword1);
        Run(dialog, [&] {
            QVERIFY(ClickId(&dialog, CPasswordDlg::kConfirm));
            QVERIFY(dialog.running());
            QCOMPARE(dialog.tries, 0);
            QCOMPARE(Label(&dialog), QStringLiteral("새 패스워드를 입력해 주십시오"));
            QVERIFY(ClickId(&dialog, CPasswordDlg::kCancel));
        });
        QCOMPARE(script_.shown, (std::vector<QString>{kEnterPassword}));
    }

    // A new password 1 opens a protected area in the same run; the old one no longer does.
    void newPassword1UnlocksAtOnce() {
        SetPassword(CPasswordDlg::kSetPassword1, QStringLiteral("31"), QStringLiteral("31"));
        QVERIFY(Unlocks(QStringLiteral("31")));
        QVERIFY(!Unlocks(kDefaultPassword));
    }

    // A damaged password 1 opens nothing, the default password least of all, until it is set
    // anew; then the new one is stored and opens.
    void damagedPassword1OpensNothingUntilSetAnew() {
        // Two bytes stand in the registry where a digest is expected. The running program has
        // already read its settings, so LoadSettings must run again before it notices the bad
        // value and sets password1Damaged.
        const std::uint8_t cut[] = {0x4a, 0x7d};
        QCOMPARE(
            app_->settingsStore().key()->WriteBinary(kov::setting::kHashCode1, cut, sizeof cut), 0);
        app_->LoadSettings();
        QVERIFY(app_->settings.password1Damaged);
        // The default password is among those refused: a value that cannot be read must not be
        // treated like a value that was never stored.
        for (const QString& password :
             {kDefaultPassword, QStringLiteral("0"), QStringLiteral("31")})
            QVERIFY(!Unlocks(password));
        SetPassword(CPasswordDlg::kSetPassword1, QStringLiteral("31"), QStringLiteral("31"));
        QVERIFY(Unlocks(QStringLiteral("31")));
        // Setting a new password clears the flag in the running program, and the stored value
        // loads cleanly in the second one. If the flag stayed up, the new password would be
        // refused like the others.
        QVERIFY(!app_->settings.password1Damaged);
        const Settings stored = StoredSettings();
        QVERIFY(!stored.password1Damaged);
        QVERIFY(stored.hashCode1 == DigestOf(QStringLiteral("31")));
    }

    // A password with direction letters is set and checked through the field's keys.
    void directionLettersInAPassword() {
        // Enters "1UL": the first keypad key gives 1, Up gives U, Left gives L, and Return
        // confirms. The check macros need a function that returns void, which this lambda does.
        const auto typeIt = [](CDialog* dialog) {
            QVERIFY(ClickId(dialog, CPasswordDlg::kFirstDigit));
            TypeKeys(dialog, Qt::Key_Up);
            TypeKeys(dialog, Qt::Key_Left);
            TypeKeys(dialog, Qt::Key_Return);
        };
        CPasswordDlg setting(*app_, CPasswordDlg::kSetPassword1);
        Run(setting, [&] {
            // The first call is the entry and the second its repeat; the dialog moves from one to
            // the other in between.
            typeIt(&setting);
            typeIt(&setting);
        });
        QVERIFY(app_->settings.hashCode1 == DigestOf(QStringLiteral("1UL")));
        CPasswordDlg check(*app_, CPasswordDlg::kCheck);
        Run(check, [&] { typeIt(&check); });
        QCOMPARE(check.result, 0);
    }

    // With password 2 either unlocks; after its removal (two empty entries) only password 1;
    // set again, the same password 2 is stored again.
    void password2SetAndRemoved() {
        SetPassword(CPasswordDlg::kSetPassword2, QStringLiteral("77"), QStringLiteral("77"));
        QCOMPARE(script_.shown, (std::vector<QString>{kChanged}));
        QVERIFY(app_->settings.hasPassword2);
        QVERIFY(StoredSettings().hasPassword2);
        QVERIFY(Unlocks(QStringLiteral("77")));
        QVERIFY(Unlocks(kDefaultPassword));

        script_.shown.clear();
        // Both entries are empty, so Enter just confirms twice, which removes the password instead
        // of storing the digest of an empty text.
        SetPassword(CPasswordDlg::kSetPassword2, QString(), QString());
        QCOMPARE(script_.shown, (std::vector<QString>{kRemoved2}));
        QVERIFY(!app_->settings.hasPassword2);
        QVERIFY(!StoredSettings().hasPassword2);
        // The value's name must be gone from the registry file, not merely set to nothing, so that
        // a later start finds no password 2.
        QVERIFY(kov::test::ReadText(RegistryFile()).find("HashCode2") == std::string::npos);
        QVERIFY(!Unlocks(QStringLiteral("77")));
        QVERIFY(Unlocks(kDefaultPassword));

        // The refused "77" above left its own message, so the list is emptied before the next
        // comparison.
        script_.shown.clear();
        // Entering a password equal to the current one is skipped without a write. After a removal
        // the same "77" must count as new again, or it would be dropped silently here.
        SetPassword(CPasswordDlg::kSetPassword2, QStringLiteral("77"), QStringLiteral("77"));
        QCOMPARE(script_.shown, (std::vector<QString>{kChanged}));
        const Settings stored = StoredSettings();
        QVERIFY(stored.hasPassword2);
        QVERIFY(stored.hashCode2 == DigestOf(QStringLiteral("77")));
    }

    // Setting password 2 to what it already is writes nothing and says nothing.
    void samePassword2WritesNothing() {
        // The first call really stores "55"; the file is read after it, so the second call is
        // compared with a registry that already holds that password.
        SetPassword(CPasswordDlg::kSetPassword2, QStringLiteral("55"), QStringLiteral("55"));
        const auto before = kov::test::ReadText(RegistryFile());
        script_.shown.clear();
        SetPassword(CPasswordDlg::kSetPassword2, QStringLiteral("55"), QStringLiteral("55"));
        QVERIFY(script_.shown.empty());
        QVERIFY(kov::test::ReadText(RegistryFile()) == before);
        QVERIFY(app_->settings.hasPassword2);
    }

    // The gate asks only while locked and protected; an accepted check unlocks the run.
    void gate_data() {
        QTest::addColumn<int>("askPassword");
        QTest::addColumn<int>("unlocked");
        QTest::addColumn<QString>("typed");  // empty: cancel
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("passes");
        QTest::newRow("not protected") << 0 << 0 << QString() << false << true;
        QTest::newRow("already unlocked") << 1 << 1 << QString() << false << true;
        QTest::newRow("right password") << 1 << 0 << kDefaultPassword << true << true;
        // Cancelling is the case where the gate asks and does not let the user through; the
        // program must then stay locked.
        QTest::newRow("cancelled") << 1 << 0 << QString() << true << false;
    }
    void gate() {
        QFETCH(int, askPassword);
        QFETCH(int, unlocked);
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(bool, passes);
        app_->settings.askPassword = std::uint8_t(askPassword);
        app_->unlocked = unlocked;
        int opened = 0;
        // The hook runs when a dialog starts and plays the user's part while PassPasswordGate
        // waits for its dialog. Dialogs with another id are left alone and not counted, so opened
        // says how often the gate asked.
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != 426) return;
            ++opened;
            if (typed.isEmpty())
                ClickId(dialog, CPasswordDlg::kCancel);
            else
                Enter(dialog, typed);
        });
        QCOMPARE(PassPasswordGate(*app_), passes);
        QCOMPARE(opened, asked ? 1 : 0);
        // An unlocked program stays unlocked, and an accepted password (0 before, asked, passed)
        // unlocks it. An unprotected program passes the gate but stays locked, so passing alone
        // must not set the flag.
        QCOMPARE(app_->unlocked, unlocked == 1 || (asked && passes));
    }

    void screenshot() {
        // The picture is written on request only, so an ordinary run is reported as skipped here
        // and leaves the files alone.
        if (!ScreenshotsWanted()) QSKIP("screenshots are written with KOVARIN_WRITE_SCREENSHOTS=1");
        CPasswordDlg dialog(*app_, CPasswordDlg::kSetPassword1);
        Run(dialog, [&] {
            ClickId(&dialog, CPasswordDlg::kFirstDigit);
            ClickId(&dialog, CPasswordDlg::DigitKey(2));
            // The whole device frame is grabbed, not the dialog alone, and this has to happen
            // before cancel takes the dialog away.
            QVERIFY(GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/password.png")));
            ClickId(&dialog, CPasswordDlg::kCancel);
        });
    }
};

// The test class is declared in a source and not in a header, so the moc output has to be included
// after it for Q_OBJECT to link.
QTEST_MAIN(PasswordTest)
#include "tst_password.moc"
