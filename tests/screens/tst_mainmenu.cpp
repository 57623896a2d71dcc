// The main menu: the password at start (security level high) and before the protected areas
// (level low), the actions deferred by timer 1, keys, the 파일 menu, and the screenshots of the
// main menu and the about box.
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <deque>

#include "ScreenFixture.h"
#include "entry/CNewEntryDlg.h"
#include "settings/screens/CPasswordDlg.h"
#include "shell/CMainMenuDlg.h"
#include "ui/CMenuBar.h"
#include "ui/CPictureButton.h"
#include "ui/CPropertySheet.h"

using kov::CMainMenuDlg;
using kov::CPasswordDlg;
using kov::ui::CDialog;
using kov::ui::CPictureButton;
using kov::ui::CPropertySheet;
using namespace kov::ui::test;

namespace {

// The value comes from the build as a string literal. Its characters are tapped on the keypad one
// at a time, so it has to consist of digits.
const QString kPassword = QStringLiteral(KOVARIN_DEFAULT_PASSWORD_FOR_TESTS);
// A default-constructed QString, so isEmpty() holds for it, and that is what AnswerPassword tests
// before it taps anything.
const QString kCancel;  // a password answer: tap 취소

// What the user sees open over the main menu: "426" for the password, a sheet's caption,
// "189" for the about box.
const QString kPasswordOpened = QStringLiteral("426");
// DialogUp records the caption a dialog reports, and the tests compare those records with these
// constants, so they must match the captions on screen character for character.
const QString kPersonalSheet = QStringLiteral("개인 정보");
const QString kSettingsSheet = QStringLiteral("환경 설정");
const QString kNewEntryScreen = QStringLiteral("신규 등록");

// digitValue() yields 0 to 9 for a digit and -1 for anything else, so pass digits only.
int KeypadId(QChar digit) { return CPasswordDlg::DigitKey(digit.digitValue()); }

// Turns the recorded emissions into the list of their first arguments, in emission order, so that
// a test can compare a whole run of actions with one expected list such as {4, 0}.
QList<int> Actions(const QSignalSpy& spy) {
    QList<int> actions;
    for (const QList<QVariant>& call : spy) actions << call.at(0).toInt();
    return actions;
}

}  // namespace

// Each test sets the three start settings with StartLedger, builds a menu on its own stack and
// drives it from a script inside RunMainMenu. Dialogs that open over the menu run nested event
// loops, so the script cannot reach them; the start hook passes them to DialogUp, which notes what
// opened and closes it. The script then goes on, and the notes in opened_ are compared with the
// expected order. A failed check inside a script or helper leaves just that function, not the
// whole test.
class MainMenuTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // The menu is a local of the running test. QPointer turns null once it is destroyed, so a
    // dialog coming up later finds null here and not a dangling pointer.
    QPointer<CMainMenuDlg> mainMenu_;
    // Taken from the front, one per prompt. Once it is empty, further prompts are cancelled, and
    // such an extra prompt still shows up in opened_.
    std::deque<QString> passwords_;  // answers to the password prompts, in order
    QStringList opened_;
    // One entry for each property sheet or new-entry screen that came up: true if the main menu
    // existed and had no bar of its own at that moment.
    QList<bool> menuBarGoneUnderSheet_;

    // The settings are written after StartApp has succeeded and before the caller builds its menu.
    // The hook goes in last, so DialogUp does not see dialogs from the start of the program.
    void StartLedger(bool askPassword, bool securityHigh, bool startNewEntry) {
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        app_->settings.askPassword = askPassword;
        app_->settings.securityHigh = securityHigh;
        app_->settings.startNewEntry = startNewEntry;
        CDialog::SetStartHook([this](CDialog* dialog) { DialogUp(dialog); });
    }

    // Asks the frame and not QApplication: QWidget::focusWidget() names the child that holds the
    // focus within its window even while that window is not the active one.
    int FocusedId() const { return CDialog::IdOf(frame_->focusWidget()); }

    // The password and the sheets are told apart by type, the rest by dialog id. A dialog that
    // fits no branch is left running, so a test that opens a new kind of screen needs a branch
    // here, or its modal loop never returns.
    void DialogUp(CDialog* dialog) {
        if (auto* password = qobject_cast<CPasswordDlg*>(dialog)) {
            opened_ << kPasswordOpened;
            AnswerPassword(password);
        } else if (qobject_cast<CPropertySheet*>(dialog)) {
            opened_ << dialog->Caption();
            // Noted before EndDialog, while the sheet is still up.
            menuBarGoneUnderSheet_ << (mainMenu_ && !mainMenu_->menu());
            dialog->EndDialog(CDialog::IDOK);
        } else if (dialog->dialogId() == kov::CNewEntryDlg::kDialogId) {
            opened_ << dialog->Caption();
            // The screen's own bar (its OK) stands in place of the main menu's.
            menuBarGoneUnderSheet_ << (mainMenu_ && !mainMenu_->menu());
            dialog->EndDialog(CDialog::IDOK);
        } else if (dialog->dialogId() == 183) {  // 표/그래프 opens the basic view
            opened_ << dialog->Caption();
            dialog->EndDialog(CDialog::IDCANCEL);
        } else if (dialog->dialogId() == 189) {
            opened_ << QStringLiteral("189");
            ShowAbout(dialog);
        }
    }

    void AnswerPassword(CPasswordDlg* dialog) {
        // Copied, not referenced, because pop_front on the next line destroys the element.
        const QString answer = passwords_.empty() ? kCancel : passwords_.front();
        if (!passwords_.empty()) passwords_.pop_front();
        if (answer.isEmpty()) {
            QVERIFY(ClickId(dialog, CPasswordDlg::kCancel));
        } else {
            for (const QChar digit : answer) QVERIFY(ClickId(dialog, KeypadId(digit)));
            QVERIFY(ClickId(dialog, CPasswordDlg::kConfirm));
        }
        if (dialog->running()) {  // never leave a nested dialog up: the test would hang
            // EndDialog has to come before QFAIL, since QFAIL returns from the function at once.
            dialog->EndDialog(CDialog::IDCANCEL);
            QFAIL("the password dialog stayed open");
        }
    }

    // Called from the start hook, so the box is already up. Texts and icon are gathered from the
    // labels wherever they stand; the check does not depend on their ids or order. The picture has
    // to be taken before OK closes the box.
    void ShowAbout(CDialog* about) {
        QCOMPARE(about->Caption(), QStringLiteral("Kovarin"));
        QStringList texts;
        bool hasIcon = false;
        for (QLabel* label : about->findChildren<QLabel*>()) {
            texts << label->text();
            hasIcon = hasIcon || !label->pixmap().isNull();
        }
        QVERIFY(texts.contains(QStringLiteral("Kovarin 0.7a")));
        QVERIFY(hasIcon);
        if (ScreenshotsWanted())
            QVERIFY(GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/about.png")));
        QVERIFY(ClickId(about, CDialog::IDOK));
        QVERIFY(!about->running());
    }

    // Runs the main menu; script runs once it is up, and must end it.
    int RunMainMenu(CMainMenuDlg& menu, const std::function<void()>& script) {
        // Set before the loop starts, because DialogUp looks at it as soon as the first dialog
        // opens.
        mainMenu_ = &menu;
        return RunModal(&menu, script);
    }

    // Goes through the menu bar, so it may be called only while the main menu has one; under a
    // sheet menu() is null. The menu then ends with IDCANCEL.
    static void Exit(CMainMenuDlg& menu) { menu.menu()->Trigger(CMainMenuDlg::kExit); }

private slots:
    void init() { QVERIFY(ShowFrame()); }

    // Qt Test uses one object for all tests and data rows, so members outlive a row. Without the
    // clearing, an unused answer or an old record would leak into the next one.
    void cleanup() {
        Close();
        passwords_.clear();
        opened_.clear();
        menuBarGoneUnderSheet_.clear();
    }

    void showsTheButtonsOverTheBackground() {
        StartLedger(false, false, false);
        CMainMenuDlg menu(kov::TheApp());
        const int result = RunMainMenu(menu, [&] {
            QCOMPARE(menu.Caption(), QStringLiteral("Kovarin"));
            const struct {
                int id;
                int top;
            } buttons[] = {{CMainMenuDlg::kNewEntryButton, 6},
                           {CMainMenuDlg::kTableGraphButton, 72},
                           {CMainMenuDlg::kPersonalInfoButton, 138},
                           {CMainMenuDlg::kSettingsButton, 204}};
            // The tops are 66 apart: 60 for the button and a gap of 6, so 6, 72, 138, 204.
            for (const auto& button : buttons) {
                auto* picture = menu.Control<CPictureButton>(button.id);
                QVERIFY(picture);
                QCOMPARE(picture->geometry(), QRect(160, button.top, 75, 60));
                QVERIFY(picture->hasFaces());
            }
            QVERIFY(menu.menu() && menu.menu()->isVisible());
            QCOMPARE(menu.menu()->menuId(), 321);
            for (int command :
                 {CMainMenuDlg::kHtmlExport, CMainMenuDlg::kAbout, CMainMenuDlg::kExit})
                QVERIFY(menu.menu()->Action(command));

            // The version line is drawn in black over the picture, left of the buttons.
            const QImage screen = menu.grab().toImage();
            // Counts pixels darker than grey 60 in a strip of 166 by 18, 2,988 in all. Asking for
            // more than 40 proves that text was drawn without tying the test to one font
            // rendering.
            int dark = 0;
            for (int y = 4; y < 22; ++y)
                for (int x = 0; x < 166; ++x)
                    if (qGray(screen.pixel(x, y)) < 60) ++dark;
            QVERIFY2(dark > 40, qPrintable(QString::number(dark)));
            QVERIFY(screen.pixelColor(60, 200) != QColor(Qt::white));  // the background picture

            if (ScreenshotsWanted())
                QVERIFY(
                    GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/mainmenu.png")));
            Exit(menu);
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
    }

    void passwordAtStartWithHighSecurity_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("menuStaysUp");
        QTest::newRow("cancelled: the program ends") << kCancel << false;
        QTest::newRow("given: the menu is unlocked") << kPassword << true;
    }
    // In the cancelled row the script returns at once and never sets stayedUp, so it keeps its
    // false. If the menu did not end on its own, RunModal would report kLeftRunning.
    void passwordAtStartWithHighSecurity() {
        QFETCH(QString, answer);
        QFETCH(bool, menuStaysUp);
        StartLedger(true, true, false);
        passwords_ = {answer};
        CMainMenuDlg menu(kov::TheApp());
        bool stayedUp = false;
        const int result = RunMainMenu(menu, [&] {
            // The password is scheduled but not yet asked: the script runs before timer 1 has
            // fired, and the menu is locked from the start.
            QVERIFY(!menu.keysEnabled());
            QCOMPARE(menu.pendingAction(), int(CMainMenuDlg::kPasswordAtStart));
            if (!menuStaysUp) return;  // the cancelled password has to end the menu by itself
            // Waiting here spins the event loop. Timer 1 fires, the password dialog opens,
            // DialogUp taps the digits, and the menu then enables its keys.
            QTRY_VERIFY(menu.keysEnabled());
            stayedUp = menu.running();
            QVERIFY(app_->unlocked);
            QCOMPARE(FocusedId(), CMainMenuDlg::kNewEntryButton);
            Exit(menu);
        });
        QVERIFY(result != kLeftRunning);
        QCOMPARE(opened_, QStringList{kPasswordOpened});
        QCOMPARE(stayedUp, menuStaysUp);
        QCOMPARE(app_->unlocked, menuStaysUp);
    }

    // One correct password unlocks the rest of the run, so two protected buttons with one answer
    // give {426, sheet, sheet}. A cancel unlocks nothing and opens nothing: two prompts stand in a
    // row before the second button's sheet. The focus is expected on the tapped button in each
    // case, after a cancel too.
    void lowSecurityAsksOnceForTheProtectedAreas_data() {
        QTest::addColumn<QList<int>>("buttons");  // tapped in this order
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QList<int>>("focusAfter");
        QTest::newRow("개인 정보, then 환경 설정")
            << QList<int>{CMainMenuDlg::kPersonalInfoButton, CMainMenuDlg::kSettingsButton}
            << QStringList{kPassword}
            << QStringList{kPasswordOpened, kPersonalSheet, kSettingsSheet}
            << QList<int>{CMainMenuDlg::kPersonalInfoButton, CMainMenuDlg::kSettingsButton};
        QTest::newRow("환경 설정, then 개인 정보")
            << QList<int>{CMainMenuDlg::kSettingsButton, CMainMenuDlg::kPersonalInfoButton}
            << QStringList{kPassword}
            << QStringList{kPasswordOpened, kSettingsSheet, kPersonalSheet}
            << QList<int>{CMainMenuDlg::kSettingsButton, CMainMenuDlg::kPersonalInfoButton};
        QTest::newRow("새로 기입 asks nothing, 표/그래프 asks")
            << QList<int>{CMainMenuDlg::kNewEntryButton, CMainMenuDlg::kTableGraphButton,
                          CMainMenuDlg::kPersonalInfoButton}
            << QStringList{kPassword}
            << QStringList{kNewEntryScreen, kPasswordOpened, QStringLiteral("기본 조회"),
                           kPersonalSheet}
            << QList<int>{CMainMenuDlg::kNewEntryButton, CMainMenuDlg::kTableGraphButton,
                          CMainMenuDlg::kPersonalInfoButton};
        QTest::newRow("cancelled, asked again next time")
            << QList<int>{CMainMenuDlg::kPersonalInfoButton, CMainMenuDlg::kSettingsButton}
            << QStringList{kCancel, kPassword}
            << QStringList{kPasswordOpened, kPasswordOpened, kSettingsSheet}
            << QList<int>{CMainMenuDlg::kPersonalInfoButton, CMainMenuDlg::kSettingsButton};
    }
    void lowSecurityAsksOnceForTheProtectedAreas() {
        QFETCH(QList<int>, buttons);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, opened);
        QFETCH(QList<int>, focusAfter);
        StartLedger(true, false, false);
        passwords_.assign(answers.begin(), answers.end());
        CMainMenuDlg menu(kov::TheApp());
        QSignalSpy actions(&menu, &CMainMenuDlg::actionStarted);
        QList<int> focus;
        const int result = RunMainMenu(menu, [&] {
            QVERIFY(menu.keysEnabled());
            for (int button : buttons) {
                // Taken before the tap, so that each tap is tied to one further action.
                const qsizetype before = actions.count();
                QVERIFY(ClickId(&menu, button));
                QTRY_COMPARE(actions.count(), before + 1);  // the action ran to its end
                focus << FocusedId();
            }
            Exit(menu);
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
        QCOMPARE(opened_, opened);
        QCOMPARE(focus, focusAfter);
        QVERIFY(app_->unlocked);
        // Both directions are covered: a prompt too few leaves an answer here, one too many adds a
        // "426" to opened_.
        QVERIFY(passwords_.empty());
        // The sheets bring their own tabs: the main menu's bar is away while one is up.
        QVERIFY(!menuBarGoneUnderSheet_.contains(false));
    }

    // pendingAtStart is -1 when nothing is scheduled. With both settings on, the password (4)
    // comes first and schedules new entry (0) once it has been given.
    void startUpScheduleOfTimer1_data() {
        QTest::addColumn<bool>("askPassword");
        QTest::addColumn<bool>("startNewEntry");
        QTest::addColumn<int>("pendingAtStart");
        QTest::addColumn<QList<int>>("actions");
        QTest::newRow("plain start: nothing") << false << false << -1 << QList<int>{};
        QTest::newRow("straight to new entry") << false << true << 0 << QList<int>{0};
        QTest::newRow("password first, then new entry") << true << true << 4 << QList<int>{4, 0};
    }
    void startUpScheduleOfTimer1() {
        QFETCH(bool, askPassword);
        QFETCH(bool, startNewEntry);
        QFETCH(int, pendingAtStart);
        QFETCH(QList<int>, actions);
        // Security high goes along with askPassword, so the password row asks at the start and not
        // at a protected button.
        StartLedger(askPassword, askPassword, startNewEntry);
        passwords_ = {kPassword};
        CMainMenuDlg menu(kov::TheApp());
        QSignalSpy started(&menu, &CMainMenuDlg::actionStarted);
        const int result = RunMainMenu(menu, [&] {
            // The menu is up before any action runs.
            QCOMPARE(menu.pendingAction(), pendingAtStart);
            QVERIFY(started.isEmpty());
            QTRY_COMPARE(Actions(started), actions);
            // The pending action is not reset after it ran: after {4, 0} it still reads 0, and -1
            // remains only where nothing was ever scheduled.
            QCOMPARE(menu.pendingAction(), actions.isEmpty() ? -1 : int(actions.last()));
            Exit(menu);
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
    }

    void keysAndButtonsDoNothingWhileLocked() {
        StartLedger(true, true, false);
        passwords_ = {kCancel};
        CMainMenuDlg menu(kov::TheApp());
        QSignalSpy started(&menu, &CMainMenuDlg::actionStarted);
        const int result = RunMainMenu(menu, [&] {
            QCOMPARE(FocusedId(), CMainMenuDlg::kNewEntryButton);
            // These keys would move the focus on an unlocked menu; here it has to stay on the
            // first button.
            for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Tab})
                TypeKeys(&menu, key);
            QCOMPARE(FocusedId(), CMainMenuDlg::kNewEntryButton);
            TypeKeys(&menu, Qt::Key_Return);
            QVERIFY(ClickId(&menu, CMainMenuDlg::kSettingsButton));
            // Neither Enter nor the tap may replace the scheduled password, or the menu could be
            // used without it. The script does not end the menu; the cancelled password does.
            QCOMPARE(menu.pendingAction(), int(CMainMenuDlg::kPasswordAtStart));
        });
        QVERIFY(result != kLeftRunning);
        // Only the password at start ran, and its cancel ended the menu.
        QCOMPARE(Actions(started), QList<int>{CMainMenuDlg::kPasswordAtStart});
        QCOMPARE(opened_, QStringList{kPasswordOpened});
    }

    // The focus starts on the first button, and the buttons carry actions 0 to 3 from top to
    // bottom. Right and Down go one on, Up and Left one back, so Left from 0 lands on 3.
    void enterRunsTheFocusedButtonsAction_data() {
        QTest::addColumn<QList<int>>("keys");  // pressed before Enter
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("opened");
        using Keys = QList<int>;
        QTest::newRow("새로 기입")
            << Keys{} << CMainMenuDlg::kNewEntryButton << 0 << QStringList{kNewEntryScreen};
        QTest::newRow("Escape changes nothing")
            << Keys{Qt::Key_Escape} << CMainMenuDlg::kNewEntryButton << 0
            << QStringList{kNewEntryScreen};
        QTest::newRow("Right: 표/그래프") << Keys{Qt::Key_Right} << CMainMenuDlg::kTableGraphButton
                                          << 1 << QStringList{QStringLiteral("기본 조회")};
        QTest::newRow("Down twice: 개인 정보")
            << Keys{Qt::Key_Down, Qt::Key_Down} << CMainMenuDlg::kPersonalInfoButton << 2
            << QStringList{kPersonalSheet};
        QTest::newRow("Left wraps round to 환경 설정")
            << Keys{Qt::Key_Left} << CMainMenuDlg::kSettingsButton << 3
            << QStringList{kSettingsSheet};
        QTest::newRow("Right and Up cancel out")
            << Keys{Qt::Key_Right, Qt::Key_Up} << CMainMenuDlg::kNewEntryButton << 0
            << QStringList{kNewEntryScreen};
    }
    void enterRunsTheFocusedButtonsAction() {
        QFETCH(QList<int>, keys);
        QFETCH(int, button);
        QFETCH(int, action);
        QFETCH(QStringList, opened);
        StartLedger(false, false, false);
        CMainMenuDlg menu(kov::TheApp());
        QSignalSpy started(&menu, &CMainMenuDlg::actionStarted);
        const int result = RunMainMenu(menu, [&] {
            for (int key : keys) TypeKeys(&menu, Qt::Key(key));
            QCOMPARE(FocusedId(), button);
            TypeKeys(&menu, Qt::Key_Return);
            // The action is deferred by the timer, so it has to be waited for.
            QTRY_COMPARE(Actions(started), QList<int>{action});
            QCOMPARE(opened_, opened);
            QCOMPARE(FocusedId(), button);  // back on the button once the screen closed
            QVERIFY(menu.menu() && menu.menu()->isVisible());
            QVERIFY(menu.running());
            Exit(menu);
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
    }

    void menuCommands() {
        StartLedger(false, false, false);
        CMainMenuDlg menu(kov::TheApp());
        const int result = RunMainMenu(menu, [&] {
            // Trigger returns only after the about box has closed again, so its record can be
            // checked on the next line without waiting.
            menu.menu()->Trigger(CMainMenuDlg::kAbout);
            QCOMPARE(opened_, QStringList{QStringLiteral("189")});
            QVERIFY(menu.running());
            Exit(menu);
        });
        // 끝내기 ends the main menu, and with it the program.
        QCOMPARE(result, int(CDialog::IDCANCEL));
        QVERIFY(!menu.running());
    }
};

// The class is declared in this source file, so the generated moc code has to be included here,
// after the class, for its slots and signals to link.
QTEST_MAIN(MainMenuTest)
#include "tst_mainmenu.moc"
