// The dialog base: modal runs in the device frame, controls by id, keys before the controls,
// focus order, posted messages, timers, nested modals behind the shield, application buttons.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "TestDialogs.h"
#include "UiTestSupport.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMenuBar.h"
#include "ui/CMessageBox.h"
#include "ui/CPopupMenu.h"

using namespace kov::ui;
using namespace kov::ui::test;

// Most tests let RunModal script the outer dialog, note what they see in locals while it is up,
// and compare after the loop has ended. A nested dialog is driven from the start hook instead,
// because RunModal scripts only the dialog it is given. Control 1004 is an edit, 1001 and 1002 are
// push buttons, 1003 is a combo, 1005 a check box and 1006 is disabled.
class DialogTest : public FrameTest {
    Q_OBJECT

private:
    // Dialogs are children of the frame, so the frame's focus widget is also the focus inside
    // whichever dialog is up.
    QWidget* Focused() const { return frame_->focusWidget(); }
    static int IdOfFocus(QWidget* focus) { return CDialog::IdOf(focus); }

private slots:
    void runsModallyInTheFrameAndReturnsTheResult() {
        TestDialog dialog(500);
        bool checkedWhileUp = false;
        const int result = RunModal(&dialog, [&] {
            checkedWhileUp = dialog.running() && dialog.isVisible() &&
                             frame_->TopDialog() == &dialog &&
                             dialog.parentWidget() == frame_.get();
            dialog.EndDialog(42);
        });
        QCOMPARE(result, 42);
        QVERIFY(checkedWhileUp);
        QVERIFY(!dialog.running());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(frame_->TopDialog(), nullptr);
        QCOMPARE(dialog.log, (std::vector<QString>{"init", "destroy"}));
        // It can run again.
        QCOMPARE(RunModal(&dialog, [&] { dialog.EndDialog(43); }), 43);
    }

    // DoModal is called directly because RunModal's script would find the dialog no longer
    // running. The result given in OnInitDialog has to come back and leave no dialog on the frame.
    void endsFromInitWithoutALoop() {
        TestDialog dialog(500);
        dialog.onInit = [&] { dialog.EndDialog(7); };
        QCOMPARE(dialog.DoModal(), 7);
        QCOMPARE(frame_->TopDialog(), nullptr);
        QVERIFY(!dialog.isVisible());
    }

    void okAndCancelCommandsEndTheDialog_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("ends");
        QTest::newRow("IDOK") << CDialog::IDOK << true;
        QTest::newRow("IDCANCEL") << CDialog::IDCANCEL << true;
        QTest::newRow("another command") << 1001 << false;
    }
    void okAndCancelCommandsEndTheDialog() {
        QFETCH(int, command);
        QFETCH(bool, ends);
        TestDialog dialog(500);
        bool stillUp = true;
        const int result = RunModal(&dialog, [&] {
            emit dialog.SetMenu(9999)->command(command);  // a menu command, as from the bar
            stillUp = dialog.running();
            // For IDOK and IDCANCEL this is a second EndDialog, and the result expected below is
            // still the command: the first result stands. For 1001 it is the call that ends the
            // dialog, with -5.
            dialog.EndDialog(-5);
        });
        QCOMPARE(stillUp, !ends);
        QCOMPARE(result, ends ? command : -5);
    }

    // Without a frame DoModal gives -1 before OnInitDialog runs, which the empty log shows.
    void needsAFrame() {
        frame_.reset();
        QCOMPARE(CDeviceFrame::Instance(), nullptr);
        TestDialog dialog(500);
        QCOMPARE(dialog.DoModal(), -1);
        QVERIFY(dialog.log.empty());
    }

    void placement_data() {
        QTest::addColumn<bool>("small");
        QTest::addColumn<QRect>("placement");  // null: none given
        QTest::addColumn<bool>("placeInInit");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("full layout fills the client area")
            << false << QRect() << false << QRect(0, 26, 240, 270);
        // Centred in the client area, not in the whole frame: x is (240 - 120) / 2 = 60 and y is
        // 26 + (270 - 80) / 2 = 121.
        QTest::newRow("smaller layout is centred")
            << true << QRect() << false << QRect(60, 121, 120, 80);
        QTest::newRow("given placement")
            << true << QRect(130, 164, 100, 73) << false << QRect(130, 164, 100, 73);
        QTest::newRow("placed at initialisation")
            << false << QRect(4, 46, 150, 150) << true << QRect(4, 46, 150, 150);
    }
    void placement() {
        QFETCH(bool, small);
        QFETCH(QRect, placement);
        QFETCH(bool, placeInInit);
        QFETCH(QRect, expected);
        std::unique_ptr<CDialog> dialog;
        // onInit belongs to the two recording types and not to CDialog, so its address is taken
        // while the concrete type is still known.
        std::function<void()>* onInit = nullptr;
        if (small) {
            auto* d = new SmallDialog(501);
            onInit = &d->onInit;
            dialog.reset(d);
        } else {
            auto* d = new TestDialog(500);
            onInit = &d->onInit;
            dialog.reset(d);
        }
        if (!placement.isNull() && !placeInInit) dialog->SetPlacement(placement);
        // OnInitDialog runs inside DoModal, so this row shows that a placement set that late still
        // decides where the dialog appears.
        if (placeInInit) *onInit = [&] { dialog->SetPlacement(placement); };
        QRect seen;
        RunModal(dialog.get(), [&] {
            seen = dialog->geometry();
            dialog->EndDialog(0);
        });
        QCOMPARE(seen, expected);
    }

    void clicksReachOnCommand() {
        TestDialog dialog(500);
        RunModal(&dialog, [&] {
            QVERIFY(ClickId(&dialog, 1002));
            QVERIFY(ClickId(&dialog, 1005));  // a check box is a button too
            // ClickId reports where the tap landed, not whether the control reacted, so it is true
            // here although 1006 is missing from the commands below.
            QVERIFY(ClickId(&dialog, 1006));  // disabled: the tap lands, nothing happens
            QVERIFY(!ClickId(&dialog, 4242));
            dialog.EndDialog(0);
        });
        QCOMPARE(dialog.commands, (std::vector<int>{1002, 1005}));
        QVERIFY(dialog.Control<QCheckBox>(1005)->isChecked());
    }

    void comboChangesReachOnSelChange() {
        TestDialog dialog(500);
        RunModal(&dialog, [&] {
            // PickCombo changes the index and also emits activated, yet the pick may be noted only
            // once. With the program's change to 1 that makes the two entries expected below.
            // Index 3 is refused because the combo's last index is 2.
            QVERIFY(PickCombo(&dialog, 1003, 2));
            dialog.Control<QComboBox>(1003)->setCurrentIndex(1);  // by the program
            dialog.Control<QComboBox>(1003)->setCurrentIndex(1);  // no change, no notice
            QVERIFY(!PickCombo(&dialog, 1003, 3));
            QVERIFY(!PickCombo(&dialog, 1001, 0));  // not a combo
            dialog.EndDialog(0);
        });
        QCOMPARE(dialog.selChanges, (std::vector<int>{1003, 1003}));
        QVERIFY(dialog.commands.empty());
    }

    void keysReachTheDialogBeforeTheControl() {
        TestDialog dialog(500);
        // Digits are consumed here, so the edit receives only the letters and the Korean syllable.
        // The keys list still holds all five, because it is filled before this filter is asked;
        // the syllable appears as Key_unknown, since TypeKeys has no key code for it.
        dialog.onKey = [](QKeyEvent* key) {
            return key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9;
        };
        RunModal(&dialog, [&] {
            QCOMPARE(IdOfFocus(Focused()), 1004);
            TypeKeys(&dialog, QStringLiteral("a1b2가"));
            dialog.EndDialog(0);
        });
        QCOMPARE(dialog.Control<QLineEdit>(1004)->text(), QStringLiteral("ab가"));
        QCOMPARE(dialog.keys,
                 (std::vector<int>{Qt::Key_A, Qt::Key_1, Qt::Key_B, Qt::Key_2, Qt::Key_unknown}));
    }

    void controlsMadeLaterAreRoutedToo() {
        TestDialog dialog(500);
        QLineEdit* late = nullptr;
        dialog.onInit = [&] {
            // Created after the dialog's constructor has finished, so routing set up just once
            // there would miss it. The dialog owns it as its parent.
            late = new QLineEdit(&dialog);
            late->setGeometry(10, 200, 100, 24);
        };
        dialog.onKey = [](QKeyEvent* key) { return key->key() == Qt::Key_X; };
        RunModal(&dialog, [&] {
            late->setFocus();
            // Both x keys are consumed and only y reaches the edit, while all three are recorded.
            TypeKeys(&dialog, QStringLiteral("xyx"));
            dialog.EndDialog(0);
        });
        QCOMPARE(late->text(), QStringLiteral("y"));
        QCOMPARE(dialog.keys.size(), size_t(3));
    }

    void innerDialogSeesKeysFirst() {
        // A page inside a sheet: the page, then the sheet, then the control.
        TestDialog outer(500);
        // The page is shown as a plain child and is never run modally; outer owns it and deletes
        // it.
        auto* page = new SmallDialog(502, &outer);
        page->setGeometry(100, 150, 120, 80);
        auto* edit = new QLineEdit(page);
        edit->setGeometry(5, 5, 100, 24);
        page->show();
        page->onKey = [](QKeyEvent* key) { return key->key() == Qt::Key_P; };
        outer.onKey = [](QKeyEvent* key) { return key->key() == Qt::Key_S; };
        RunModal(&outer, [&] {
            edit->setFocus();
            // p stops at the page. s passes the page and stops at outer. q passes both and is
            // typed into the edit. Each dialog's list therefore holds just the keys that got as
            // far as it.
            TypeKeys(&outer, QStringLiteral("psq"));
            outer.EndDialog(0);
        });
        QCOMPARE(edit->text(), QStringLiteral("q"));
        QCOMPARE(page->keys, (std::vector<int>{Qt::Key_P, Qt::Key_S, Qt::Key_Q}));
        QCOMPARE(outer.keys, (std::vector<int>{Qt::Key_S, Qt::Key_Q}));
    }

    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("focus");
        QTest::addColumn<std::vector<int>>("commands");
        QTest::newRow("on a push button") << 1002 << std::vector<int>{1002};
        // Enter outside a push button must raise no command at all, so it does not stand in for
        // IDOK.
        QTest::newRow("in an edit") << 1004 << std::vector<int>{};
        QTest::newRow("on a check box") << 1005 << std::vector<int>{};
    }
    void enterPressesTheFocusedButton() {
        QFETCH(int, focus);
        QFETCH(std::vector<int>, commands);
        TestDialog dialog(500);
        RunModal(&dialog, [&] {
            dialog.Item(focus)->setFocus();
            TypeKeys(&dialog, Qt::Key_Return);
            dialog.EndDialog(0);
        });
        QCOMPARE(dialog.commands, commands);
    }

    void focusMovesInTabOrderAndWraps() {
        TestDialog dialog(500);
        std::vector<int> forward, backward, byTab, skipping;
        RunModal(&dialog, [&] {
            forward.push_back(IdOfFocus(Focused()));  // the first control in tab order
            for (int i = 0; i < 5; ++i) {
                dialog.NextControl();
                forward.push_back(IdOfFocus(Focused()));
            }
            // The forward steps wrapped round to 1004, so going back starts there, wraps at once
            // to 1005 and ends on 1004 again.
            for (int i = 0; i < 5; ++i) {
                dialog.PrevControl();
                backward.push_back(IdOfFocus(Focused()));
            }
            // Two Tabs from 1004 reach 1001 and 1003, and the Shift+Tab that follows returns to
            // 1001. Qt reports Shift+Tab as Key_Backtab with the Shift modifier, hence that pair.
            for (int i = 0; i < 2; ++i) {
                TypeKeys(&dialog, Qt::Key_Tab);
                byTab.push_back(IdOfFocus(Focused()));
            }
            TypeKeys(&dialog, Qt::Key_Backtab, Qt::ShiftModifier);
            byTab.push_back(IdOfFocus(Focused()));
            // With 1002 hidden, the step from 1003 has to pass over it to 1005.
            dialog.Item(1002)->hide();
            dialog.Item(1003)->setFocus();
            dialog.NextControl();
            skipping.push_back(IdOfFocus(Focused()));
            dialog.EndDialog(0);
        });
        // Tab order 1004 1001 1003 1002 1005; 1006 is disabled, the label takes no focus.
        QCOMPARE(forward, (std::vector<int>{1004, 1001, 1003, 1002, 1005, 1004}));
        QCOMPARE(backward, (std::vector<int>{1005, 1002, 1003, 1001, 1004}));
        QCOMPARE(byTab, (std::vector<int>{1001, 1003, 1001}));
        QCOMPARE(skipping, (std::vector<int>{1005}));
    }

    void arrowKeysMoveTheFocus_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<int>("focus");  // from 1001 (between 1004 and 1003)
        QTest::newRow("Left") << int(Qt::Key_Left) << true << 1004;
        QTest::newRow("Up") << int(Qt::Key_Up) << true << 1004;
        QTest::newRow("Right") << int(Qt::Key_Right) << true << 1003;
        QTest::newRow("Down") << int(Qt::Key_Down) << true << 1003;
        QTest::newRow("Enter is not an arrow") << int(Qt::Key_Return) << false << 1001;
    }
    void arrowKeysMoveTheFocus() {
        QFETCH(int, key);
        QFETCH(bool, moves);
        QFETCH(int, focus);
        TestDialog dialog(500);
        // Starts as the opposite of what is expected, so the test fails if the key never reaches
        // onKey.
        bool moved = !moves;
        // The assignment both records the answer and returns it, so an arrow that moved the focus
        // is consumed and does not go on to the control.
        dialog.onKey = [&](QKeyEvent* event) { return moved = dialog.MoveFocusByArrows(event); };
        int focused = 0;
        RunModal(&dialog, [&] {
            dialog.Item(1001)->setFocus();
            TypeKeys(&dialog, Qt::Key(key));
            focused = IdOfFocus(Focused());
            dialog.EndDialog(0);
        });
        QCOMPARE(moved, moves);
        QCOMPARE(focused, focus);
    }

    void initChoosesTheFocus() {
        TestDialog dialog(500);
        // The default focus would be 1004, the first in tab order; a focus chosen in OnInitDialog
        // must not be overridden when the dialog comes up.
        dialog.onInit = [&] { dialog.Item(1002)->setFocus(); };
        int focused = 0;
        RunModal(&dialog, [&] {
            focused = IdOfFocus(Focused());
            dialog.EndDialog(0);
        });
        QCOMPARE(focused, 1002);
    }

    void postedMessageRunsAfterTheHandler() {
        TestDialog dialog(500);
        // "handler done" is logged after the post, so finding it before the message proves that
        // PostMessage queues and does not call OnMessage directly.
        dialog.onCommand = [&](int) {
            dialog.PostMessage(1026, 3);
            dialog.log.push_back(QStringLiteral("handler done"));
        };
        RunModal(&dialog, [&] {
            QVERIFY(ClickId(&dialog, 1001));
            // Turns the loop until the message has arrived as the third entry, after "init" and
            // "handler done". Ending the dialog straight away would give it no chance to run
            // first.
            QTRY_COMPARE(dialog.log.size(), size_t(3));
            dialog.EndDialog(0);
        });
        QCOMPARE(dialog.log,
                 (std::vector<QString>{"init", "handler done", "message 1026 3", "destroy"}));
    }

    void messageFromAClosingDialogRunsInItsOwnersLoop() {
        // A view closes and asks the main menu to open the next one: the menu gets the
        // message after the view's DoModal has returned, not inside the view's loop.
        TestDialog menu(102);
        SmallDialog view(103);
        view.onCommand = [&](int) {
            // The message is posted while the view is still running, so a wrong delivery inside
            // the view's loop would show up as "view still up".
            menu.PostMessage(1028, 0);
            view.EndDialog(CDialog::IDOK);
        };
        menu.onCommand = [&](int) {
            view.DoModal();
            menu.log.push_back(QStringLiteral("view returned"));
        };
        menu.onMessage = [&](int, int) {
            menu.log.push_back(view.running() ? QStringLiteral("view still up")
                                              : QStringLiteral("view gone"));
            menu.EndDialog(0);
        };
        // The view's button is tapped as soon as the view starts, which happens inside the DoModal
        // call in menu.onCommand.
        CDialog::SetStartHook([&](CDialog* started) {
            if (started == &view) QVERIFY(ClickId(&view, 1101));
        });
        // Nothing here ends the menu; its onMessage does. If the message were lost, the safety
        // stop would end the run and the log would differ.
        RunModal(&menu, [&] { QVERIFY(ClickId(&menu, 1001)); });
        QCOMPARE(menu.log, (std::vector<QString>{"init", "view returned", "message 1028 0",
                                                 "view gone", "destroy"}));
    }

    void timers() {
        TestDialog dialog(500);
        dialog.onTimer = [&](int id) {
            if (id == 1) dialog.KillTimer(1);  // the one-shot pattern of the main menu
        };
        RunModal(&dialog, [&] {
            dialog.SetTimer(1, 5);
            dialog.SetTimer(2, 5);
            // Three ticks of timer 2, which has the same 5 ms interval, give timer 1 time to tick
            // again if KillTimer had not stopped it. That is why exactly one tick of timer 1 is
            // expected.
            QTRY_VERIFY(std::count(dialog.ticks.begin(), dialog.ticks.end(), 2) >= 3);
            dialog.KillTimer(2);
            dialog.KillTimer(77);  // unknown: nothing
            dialog.SetTimer(3, 5);
            dialog.EndDialog(0);  // a closed dialog's timers stop
        });
        // Ten times timer 3's interval: a timer that outlived its dialog would have ticked by now.
        QTest::qWait(50);
        QCOMPARE(std::count(dialog.ticks.begin(), dialog.ticks.end(), 1), 1);
        QCOMPARE(std::count(dialog.ticks.begin(), dialog.ticks.end(), 3), 0);
    }

    void nestedModalsShieldWhatIsBelow() {
        TestDialog outer(500);
        outer.SetCaption(QStringLiteral("바깥"));
        SmallDialog inner(501);
        inner.SetCaption(QStringLiteral("안"));
        QSignalSpy appButtons(frame_.get(), &CDeviceFrame::appButton);
        // Each flag starts at the value that fails, so a start hook that never ran cannot pass the
        // test.
        bool outerTapLanded = true, outerFocusKept = false, innerHadFocus = false;
        outer.onCommand = [&](int id) {
            if (id != 1002) return;
            inner.DoModal();
        };
        CDialog::SetStartHook([&](CDialog* started) {
            if (started != &inner) return;
            QCOMPARE(frame_->TopDialog(), &inner);
            innerHadFocus = IdOfFocus(Focused()) == 1101;
            // 1001 lies outside inner, so it is the shield and not inner's own area that has to
            // take this tap. ClickId then returns false, and outer.commands gets no entry from it.
            outerTapLanded = ClickId(&outer, 1001);  // not covered by inner: the shield
            outer.Item(1004)->setFocus();            // focus cannot leave the top
            outerFocusKept = inner.isAncestorOf(Focused());
            // The button must reach the top dialog alone, while the frame signals it once, with
            // number 2.
            TypeKeys(&inner, Qt::Key_F2);
            QVERIFY(ClickId(&inner, 1101));
        });
        inner.onCommand = [&](int) { inner.EndDialog(5); };
        RunModal(&outer, [&] {
            outer.Item(1003)->setFocus();
            // click() runs outer.onCommand directly, so inner has opened, been driven by the hook
            // and closed before the next line runs.
            outer.Control<QPushButton>(1002)->click();
            QCOMPARE(frame_->TopDialog(), &outer);
            QCOMPARE(IdOfFocus(Focused()), 1003);  // back where it was
            // This tap adds the 1001 that follows 1002 in outer.commands; onCommand ignores it.
            QVERIFY(ClickId(&outer, 1001));        // and the outer dialog takes taps again
            outer.EndDialog(0);
        });
        QVERIFY(innerHadFocus);
        QVERIFY(!outerTapLanded);
        QVERIFY(outerFocusKept);
        QCOMPARE(outer.commands, (std::vector<int>{1002, 1001}));
        QCOMPARE(inner.appButtons, (std::vector<int>{2}));
        QVERIFY(outer.appButtons.empty());
        QCOMPARE(appButtons.count(), 1);
        QCOMPARE(appButtons.at(0).at(0).toInt(), 2);
    }

    // The program's end from outside, with a dialog open over another and a pop-up menu up:
    // every loop ends, innermost first, each dialog closing as by its close box; what the
    // outer one's handler tries after that opens nothing, and what was posted is dropped.
    void endFromOutsideEndsEveryLoop_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("EndAll (a signal, the session's end)") << 0;
        QTest::newRow("the window manager's close") << 1;
        QTest::newRow("the application's quit") << 2;
    }
    void endFromOutsideEndsEveryLoop() {
        QFETCH(int, how);
        TestDialog outer(500);
        SmallDialog inner(501);
        SmallDialog later(502);
        std::vector<QString> order;
        int popupChose = -1;
        outer.onCommand = [&](int id) {
            if (id != 1002) return;
            inner.DoModal();
            order.push_back(QStringLiteral("inner returned"));
            // Posted once the end has begun, so it must be dropped: outer.log is expected to hold
            // no message.
            outer.PostMessage(1026, 1);
            // IDCANCEL alone could also come from a dialog that opened and was cancelled. The
            // empty log shows that OnInitDialog did not run either.
            order.push_back(later.DoModal() == CDialog::IDCANCEL && later.log.empty()
                                ? QStringLiteral("later not opened")
                                : QStringLiteral("later opened"));
            order.push_back(CMessageBox::Ask(QStringLiteral("삭제하시겠습니까?"))
                                ? QStringLiteral("asked: yes")
                                : QStringLiteral("asked: no"));
        };
        inner.onCommand = [&](int) {
            // Track blocks until the menu closes, so the end is scheduled before it. The 50 ms let
            // the menu come up first, which leaves three loops to unwind: the menu's, inner's and
            // outer's.
            QTimer::singleShot(50, &inner, [&] {
                switch (how) {
                    case 0:
                        CDialog::EndAll();
                        break;
                    case 1:
                        frame_->close();
                        break;
                    default: {
                        QEvent quit(QEvent::Quit);
                        QCoreApplication::sendEvent(qApp, &quit);
                    }
                }
            });
            popupChose = CPopupMenu::Track(201, QStringLiteral("1"), QPoint(73, 110));
            order.push_back(QStringLiteral("popup closed"));
        };
        inner.onDestroy = [&] { order.push_back(QStringLiteral("inner closes")); };
        outer.onDestroy = [&] { order.push_back(QStringLiteral("outer closes")); };
        // The tap on 1002 opens inner, and this tap on 1101 then opens the pop-up menu from
        // inner.onCommand.
        CDialog::SetStartHook([&](CDialog* started) {
            if (started == &inner) QVERIFY(ClickId(&inner, 1101));
        });
        const int result = RunModal(&outer, [&] { QVERIFY(ClickId(&outer, 1002)); });
        QVERIFY(CDialog::Ending());
        QCOMPARE(result, CDialog::IDCANCEL);
        // popupChose starts at -1, so 0 shows that Track did return, with nothing chosen.
        QCOMPARE(popupChose, 0);
        QCOMPARE(order, (std::vector<QString>{"popup closed", "inner closes", "inner returned",
                                              "later not opened", "asked: no", "outer closes"}));
        // Gives a message that was wrongly kept time to arrive before the log is compared.
        QTest::qWait(20);
        QCOMPARE(outer.log, (std::vector<QString>{"init", "destroy"}));  // no message 1026
        QVERIFY(frame_->isVisible());  // the program ends it, not the close
        QCOMPARE(frame_->TopDialog(), nullptr);
        // The ending state stays on after the last loop is gone and still refuses a new dialog.
        // FrameTest::cleanup clears it for the next test.
        QCOMPARE(later.DoModal(), CDialog::IDCANCEL);
    }

    void endWhileInitShowsADialogEndsTheOneOpening() {
        // The end comes inside a box shown from OnInitDialog: the dialog whose loop did not
        // run yet must not start it.
        TestDialog opening(500);
        SmallDialog box(501);
        // opening is still inside its own DoModal here, before its loop, while the box runs a
        // complete modal loop of its own.
        opening.onInit = [&] { box.DoModal(); };
        CDialog::SetStartHook([&](CDialog* started) {
            if (started == &box) CDialog::EndAll();
        });
        // The script is empty because nothing should be left to drive; RunModal skips an unset
        // function. A loop that started anyway would end with kLeftRunning and not with IDCANCEL.
        QCOMPARE(RunModal(&opening, {}), int(CDialog::IDCANCEL));
        QCOMPARE(opening.log, (std::vector<QString>{"init", "destroy"}));
        QCOMPARE(box.log, (std::vector<QString>{"init", "destroy"}));
    }

    void applicationButtons_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("number");
        QTest::newRow("F1 in an edit") << int(Qt::Key_F1) << 1004 << 1;
        QTest::newRow("F2 on a button") << int(Qt::Key_F2) << 1001 << 2;
        QTest::newRow("F3 on a check box") << int(Qt::Key_F3) << 1005 << 3;
        // Qt's combo box opens its list on F4 by itself, so the key has to be taken before the
        // combo sees it.
        QTest::newRow("F4 in a combo (no drop-down)") << int(Qt::Key_F4) << 1003 << 4;
    }
    void applicationButtons() {
        QFETCH(int, key);
        QFETCH(int, focus);
        QFETCH(int, number);
        TestDialog dialog(500);
        QSignalSpy spy(frame_.get(), &CDeviceFrame::appButton);
        // Starts true so that the final check fails if the script did not run.
        bool popupShown = true;
        RunModal(&dialog, [&] {
            dialog.Item(focus)->setFocus();
            TypeKeys(&dialog, Qt::Key(key));
            popupShown = dialog.Control<QComboBox>(1003)->view()->isVisible();
            dialog.EndDialog(0);
        });
        QCOMPARE(dialog.keys, (std::vector<int>{key}));  // PreTranslateKey saw it first
        QCOMPARE(dialog.appButtons, (std::vector<int>{number}));
        QCOMPARE(spy.count(), 1);
        QVERIFY(!popupShown);
    }

    void consumedApplicationKeyIsNoButton() {
        TestDialog dialog(500);
        // Consuming the key in PreTranslateKey lets a dialog keep F1 to F4 for itself; the button
        // notice must then not follow.
        dialog.onKey = [](QKeyEvent*) { return true; };
        RunModal(&dialog, [&] {
            TypeKeys(&dialog, Qt::Key_F1);
            dialog.EndDialog(0);
        });
        QVERIFY(dialog.appButtons.empty());
    }

    void menuBarShowsWhileTheDialogIsOnTop() {
        TestDialog outer(500);
        SmallDialog inner(501);
        // The bar is deleted after HideMenu, and a QPointer turns null at that moment, where a
        // plain pointer would dangle.
        QPointer<CMenuBar> bar;
        bool shownOnTop = false, hiddenUnderInner = false, backAfterInner = false;
        outer.onInit = [&] { bar = outer.SetMenu(9999); };
        outer.onCommand = [&](int id) {
            if (id == 32859) outer.EndDialog(id);
        };
        CDialog::SetStartHook([&](CDialog* started) {
            if (started != &inner) return;
            hiddenUnderInner = !bar->isVisible();
            inner.EndDialog(0);
        });
        const int result = RunModal(&outer, [&] {
            shownOnTop = bar && bar->isVisible() && bar->parentWidget() == frame_.get() &&
                         bar->geometry() == CDeviceFrame::MenuRect() && outer.menu() == bar;
            inner.DoModal();
            backAfterInner = bar->isVisible();
            // Stands for a tap on a menu item: the command reaches outer.onCommand, which ends the
            // dialog with the same number, so the result shows the whole route.
            emit bar->command(32859);
        });
        QCOMPARE(result, 32859);
        QVERIFY(shownOnTop);
        QVERIFY(hiddenUnderInner);
        QVERIFY(backAfterInner);
        QVERIFY(bar && !bar->isVisible());  // the dialog is gone

        outer.HideMenu();
        QCOMPARE(outer.menu(), nullptr);
        // Waits for the deletion, which need not be finished when HideMenu returns; menu() however
        // has to be null at once.
        QTRY_VERIFY(bar.isNull());
    }

    void dialogDeletedWhileUp() {
        // On the heap because the script deletes it from inside its own loop. DoModal must then
        // return without touching the dead object, and RunModal's guard pointer turns null, so its
        // safety stop leaves the dialog alone.
        QPointer<TestDialog> dialog = new TestDialog(500);
        const int result = RunModal(dialog, [&] { delete dialog.data(); });
        QCOMPARE(result, CDialog::IDCANCEL);
        QVERIFY(dialog.isNull());
        QCOMPARE(frame_->TopDialog(), nullptr);
    }

    void idsOfControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("id1008") << "id1008" << 1008;
        QTest::newRow("id1") << "id1" << 1;
        QTest::newRow("no number") << "id" << 0;
        QTest::newRow("other name") << "label" << 0;
        // A number followed by anything else is rejected as a whole, so "id12x" gives 0 and not
        // 12.
        QTest::newRow("trailing letters") << "id12x" << 0;
    }
    void idsOfControls() {
        QFETCH(QString, name);
        QFETCH(int, id);
        // The id comes from the object name alone, so a bare QObject will do for a control.
        QObject control;
        control.setObjectName(name);
        QCOMPARE(CDialog::IdOf(&control), id);
    }

    void itemIsTheDialogsOwnControl() {
        // A page inside with the same id keeps its control to itself.
        TestDialog outer(500);
        // Declared after outer, so it is destroyed first and removes itself from outer's children.
        // In the other order outer would try to delete an object on the stack.
        SmallDialog page(502, &outer);
        auto* twin = new QPushButton(&page);
        twin->setObjectName(QStringLiteral("id1001"));
        QCOMPARE(outer.Item(1001), outer.findChild<QWidget*>(QStringLiteral("id1001")));
        QCOMPARE(page.Item(1001), twin);
        // 1101 exists only in the page, and outer must not find it by searching inside a nested
        // dialog.
        QCOMPARE(outer.Item(1101), nullptr);
        QVERIFY(outer.Control<QComboBox>(1003));
        // 1001 exists but is no combo, so the typed lookup gives null. PickCombo relies on this to
        // refuse such an id.
        QCOMPARE(outer.Control<QComboBox>(1001), nullptr);
    }
};

QTEST_MAIN(DialogTest)
#include "tst_dialog.moc"
