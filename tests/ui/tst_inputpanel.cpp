// The input panel stand-in: simulated up and down, and the wait for it to go down.
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ui/InputPanel.h"

using kov::ui::InputPanel;

// Drives the shared InputPanel::Instance() through Simulate and checks what shown(), height(), the
// changed signal and WaitDown make of it. Since the tests use one object, cleanup lowers the panel
// after each of them; otherwise a test that ends with it up would spoil desktopHasNone or the next
// signal count. The WaitDown tests differ in how the panel was raised and in whether a timer
// lowers it.
class InputPanelTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { InputPanel::Instance().Simulate(false); }

    void desktopHasNone() {
        QVERIFY(!InputPanel::Instance().shown());
        QCOMPARE(InputPanel::Instance().height(), 0);
    }

    void simulateNotifies() {
        InputPanel& panel = InputPanel::Instance();
        QSignalSpy changes(&panel, &InputPanel::changed);
        panel.Simulate(true, 80);
        panel.Simulate(false);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(0), (QList<QVariant>{true, 80}));
        QCOMPARE(changes.at(1), (QList<QVariant>{false, 0}));
        QCOMPARE(panel.height(), 0);
    }

    void waitDownReturnsWhenThePanelGoesDown() {
        InputPanel& panel = InputPanel::Instance();
        panel.Simulate(true, 80);
        // The timer can fire only while WaitDown lets events run, so a wait that blocked the event
        // loop would leave the panel up and fail the check.
        QTimer::singleShot(250, [&panel] { panel.Simulate(false); });
        panel.WaitDown();
        QVERIFY(!panel.shown());
    }

    void waitDownDoesNotWaitForAFloatingPanel() {
        InputPanel& panel = InputPanel::Instance();
        panel.Simulate(true, 80, false);
        bool lowered = false;
        QTimer::singleShot(0, [&lowered] { lowered = true; });
        panel.WaitDown();
        QVERIFY(!lowered);  // returned at once, before any event ran
        QVERIFY(panel.shown());
    }

    void waitDownGivesUpOnAPanelThatStaysUp() {
        InputPanel& panel = InputPanel::Instance();
        panel.Simulate(true, 80);
        panel.WaitDown();
        QVERIFY(panel.shown());
    }
};

QTEST_MAIN(InputPanelTest)
#include "tst_inputpanel.moc"
