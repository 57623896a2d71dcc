// Message boxes: the test script, and the real box inside the frame answered by taps and keys.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "TestDialogs.h"
#include "UiTestSupport.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"

using namespace kov::ui;
using namespace kov::ui::test;

namespace {

// Checks CMessageBox in two settings: with a Script, which records texts and hands out queued
// answers without a dialog, and with the real box in the device frame. Ask and Show return only
// once the box has been answered, so a test sets a start hook first and the hook does the tapping
// or typing from inside the call. Hooks use IsBox to pass over dialogs that are not message boxes,
// and copy what they see into locals that are compared after the call returns.
bool IsBox(const CDialog* dialog) { return dialog->dialogId() == CMessageBox::kDialogId; }

// Finds the label by its object name. A missing label gives an empty string, so the comparison
// fails instead of a null pointer being followed.
QString BoxText(const CDialog* dialog) {
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("id65535"));
    return label ? label->text() : QString();
}

}  // namespace

class MessageBoxTest : public FrameTest {
    Q_OBJECT

private slots:
    void scriptRecordsTextsAndAnswers() {
        CMessageBox::Script script;
        // Questions take answers from the front and notices take none: Show leaves the queue
        // alone, Ask gets true, the first AskYesNo gets false and the second finds it empty.
        script.answers = {true, false};
        CMessageBox::SetScript(&script);
        bool anyBox = false;
        CDialog::SetStartHook([&](CDialog*) { anyBox = true; });

        CMessageBox sink;
        // Calls through this reference must land in the same record and queue as the static calls,
        // in the order they were made.
        kov::platform::MessageSink& core = sink;  // as the ledger reaches it
        CMessageBox::Show(QStringLiteral("저장했습니다"));
        QVERIFY(CMessageBox::Ask(QStringLiteral("삭제할까요?")));
        QVERIFY(!core.AskYesNo(u"다시 할까요?"));
        QVERIFY(!core.AskYesNo(u"답이 없으면?"));  // the queue ran dry: No
        core.Notify(u"끝");
        QCOMPARE(script.shown, (std::vector<QString>{"저장했습니다", "삭제할까요?", "다시 할까요?",
                                                     "답이 없으면?", "끝"}));
        QVERIFY(script.answers.empty());
        QVERIFY(!anyBox);
    }

    void questionAnswered_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        QTest::newRow("tap 예") << "tap yes" << true;
        QTest::newRow("tap 아니오") << "tap no" << false;
        QTest::newRow("Enter takes the default 아니오") << "enter" << false;
        QTest::newRow("Left then Enter is 예") << "left enter" << true;
        QTest::newRow("Escape does not answer") << "escape then yes" << true;
    }
    void questionAnswered() {
        QFETCH(QString, how);
        QFETCH(bool, yes);
        // Filled in by the hook and compared after Ask returns. A failing QVERIFY inside the
        // lambda leaves just the lambda, not the test function.
        int focusedId = 0, boxes = 0;
        QString text;
        bool escapeLeftItUp = false;
        CDialog::SetStartHook([&](CDialog* box) {
            if (!IsBox(box)) return;
            ++boxes;
            text = BoxText(box);
            // Read before a key or tap can move the focus, so this is the button the box itself
            // chose.
            focusedId = CDialog::IdOf(frame_->focusWidget());
            if (how == "tap yes") QVERIFY(ClickId(box, CDialog::IDYES));
            if (how == "tap no") QVERIFY(ClickId(box, CDialog::IDNO));
            if (how == "enter") TypeKeys(box, Qt::Key_Return);
            // Left moves the focus from 아니오 to 예, and Enter then presses the focused button.
            // Without the Left, the "enter" row yields false.
            if (how == "left enter") {
                TypeKeys(box, Qt::Key_Left);
                TypeKeys(box, Qt::Key_Return);
            }
            if (how == "escape then yes") {
                TypeKeys(box, Qt::Key_Escape);
                // Sampled between the Escape and the tap; a box that Escape had closed would no
                // longer be running here.
                escapeLeftItUp = box->running();
                QVERIFY(ClickId(box, CDialog::IDYES));
            }
        });
        QCOMPARE(CMessageBox::Ask(QStringLiteral("정말 지울까요?")), yes);
        QCOMPARE(boxes, 1);
        QCOMPARE(text, QStringLiteral("정말 지울까요?"));
        QCOMPARE(focusedId, int(CDialog::IDNO));
        if (how == "escape then yes") QVERIFY(escapeLeftItUp);
        QCOMPARE(frame_->TopDialog(), nullptr);
    }

    void noticeClosesWithOk_data() {
        QTest::addColumn<int>("key");  // 0: tap 확인
        QTest::newRow("tap") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void noticeClosesWithOk() {
        QFETCH(int, key);
        bool onlyOk = false;
        CDialog::SetStartHook([&](CDialog* box) {
            // A notice must offer 확인 alone. Testing for the absence of the other two buttons tells
            // it from a question.
            onlyOk = box->Item(CDialog::IDOK) && !box->Item(CDialog::IDYES) &&
                     !box->Item(CDialog::IDNO) &&
                     box->Control<QPushButton>(CDialog::IDOK)->text() == QStringLiteral("확인");
            if (key)
                TypeKeys(box, Qt::Key(key));
            else
                QVERIFY(ClickId(box, CDialog::IDOK));
        });
        CMessageBox::Show(QStringLiteral("등록했습니다."));
        QVERIFY(onlyOk);
        QCOMPARE(frame_->TopDialog(), nullptr);
    }

    void boxSitsInsideTheClientAreaOverTheScreen() {
        TestDialog screen(500);
        QRect boxRect, textRect;
        int lineHeight = 0;
        const QString longText = QStringLiteral(
            "/home/someone/.local/share/Kovarin/very/long/folder/name/Money.Dat에 저장할 수 "
            "없습니다");
        CDialog::SetStartHook([&](CDialog* box) {
            if (!IsBox(box)) return;
            boxRect = box->geometry();
            auto* label = box->findChild<QLabel*>(QStringLiteral("id65535"));
            textRect = label->geometry();
            lineHeight = label->fontMetrics().height();
            QVERIFY(ClickId(box, CDialog::IDOK));
        });
        RunModal(&screen, [&] {
            // Puts the focus on a known control first, so that the check after Show can tell
            // whether the focus came back to it.
            screen.Item(1003)->setFocus();
            CMessageBox::Show(longText);
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), 1003);  // focus back on the screen
            screen.EndDialog(0);
        });
        QVERIFY(CDeviceFrame::ClientRect().contains(boxRect));
        QCOMPARE(boxRect.center().x(), CDeviceFrame::ClientRect().center().x());
        QVERIFY(textRect.height() >= 2 * lineHeight);  // the path wrapped, not cut at the edge
        // The label's geometry is relative to the box, so the box's rectangle is moved to the
        // origin before the two are compared.
        QVERIFY(QRect(QPoint(), boxRect.size()).contains(textRect));
    }

    void withoutAFrameQuestionsAreNo() {
        // With the frame gone there is nothing to show a box in, so the calls must return by
        // themselves and put their text in a warning. ignoreMessage has to come before the call it
        // covers, and the test fails if the message never arrives.
        frame_.reset();
        QTest::ignoreMessage(QtWarningMsg, "지울까요?");
        QVERIFY(!CMessageBox::Ask(QStringLiteral("지울까요?")));
        QTest::ignoreMessage(QtWarningMsg, "알림");
        CMessageBox::Show(QStringLiteral("알림"));
    }

    // For review, not compared: KOVARIN_UI_SHOTS=<folder> saves the frame with a screen
    // and a question up.
    void screenshot() {
        const QString folder = qEnvironmentVariable("KOVARIN_UI_SHOTS");
        if (folder.isEmpty()) QSKIP("KOVARIN_UI_SHOTS not set");
        TestDialog screen(500);
        screen.SetCaption(QStringLiteral("새로 기입"));
        bool saved = false;
        CDialog::SetStartHook([&](CDialog* box) {
            if (!IsBox(box)) return;
            // The result is kept and checked at the end: a failing QVERIFY here would leave the
            // hook before the tap, with the question still unanswered.
            saved = GrabPng(frame_.get(), folder + QStringLiteral("/messagebox.png"));
            QVERIFY(ClickId(box, CDialog::IDNO));
        });
        RunModal(&screen, [&] {
            screen.Control<QLineEdit>(1004)->setText(QStringLiteral("점심 식사"));
            CMessageBox::Ask(QStringLiteral("같은 내용이 이미 있습니다. 그래도 등록할까요?"));
            screen.EndDialog(0);
        });
        QVERIFY(saved);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
