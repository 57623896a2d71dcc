// The account and fee strip: which account it selects, where it stands beside the input panel,
// and what the caller gets back with and without 확인.
#include <QComboBox>
#include <QTest>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/Records.h"
#include "entry/CFeeDlg.h"
#include "fields/CAmountEdit.h"
#include "ui/InputPanel.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;

namespace {

QComboBox* Accounts(CDialog* strip) { return strip->Control<QComboBox>(CFeeDlg::kAccountList); }
CAmountEdit* Fee(CDialog* strip) { return strip->Control<CAmountEdit>(CFeeDlg::kFeeField); }

}  // namespace

class FeeStripTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // Names go in as given, in order and with repeats kept, so a position in the list passed here
    // is also the index expected in the strip's combo box. Tests that need accounts call it before
    // they construct the strip.
    void AddAccounts(const QStringList& names) {
        for (const QString& name : names) {
            PbkRecord account = MakePbkRecord();
            SetText(account.name, name.toStdU16String());
            app_->accounts.push_back(account);
        }
    }

private slots:
    // QTest runs this before every data row as well as every test, so each row begins with a newly
    // started app, a fixed clock and whatever accounts it adds itself.
    void init() {
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        QVERIFY(ShowFrame());
    }
    // InputPanel is one shared instance, and placement() ends with it simulated as up. Without the
    // reset here the next test would start with its strip already raised. The last check makes a
    // test fail if it brought up a message.
    void cleanup() {
        InputPanel::Instance().Simulate(false);
        Close();
        QVERIFY(script_.shown.empty());
    }

    // The rows set out the choice by name: the last match wins, a name that is missing or unknown
    // falls back to index 0, and an empty list gives -1 with the box disabled. With 국민, 우리, 국민 in
    // the list, 국민 selects 2 and not 0.
    void selection_data() {
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("enabled");
        const QStringList three{QStringLiteral("국민"), QStringLiteral("우리"),
                                QStringLiteral("국민")};
        QTest::newRow("the last of equal names") << three << QStringLiteral("국민") << 2 << true;
        QTest::newRow("the one named") << three << QStringLiteral("우리") << 1 << true;
        QTest::newRow("no name: the first") << three << QString() << 0 << true;
        QTest::newRow("an unknown name: the first") << three << QStringLiteral("신한") << 0 << true;
        QTest::newRow("no accounts: disabled")
            << QStringList() << QStringLiteral("국민") << -1 << false;
    }
    void selection() {
        QFETCH(QStringList, accounts);
        QFETCH(QString, given);
        QFETCH(int, selected);
        QFETCH(bool, enabled);
        AddAccounts(accounts);
        CFeeDlg strip(kov::TheApp(), given.toStdU16String(), 1500);
        QStringList listed;
        // The starting values are ones no row expects: -1 is a real result for an empty list,
        // hence -2, and the flag starts as the opposite of the expected one. If the script never
        // ran, the comparisons would fail.
        int index = -2;
        bool isEnabled = !enabled;
        QString fee;
        // The script only collects values and then ends the dialog, which lets RunModal return.
        // The comparisons wait until afterwards because a failing QCOMPARE inside the lambda would
        // leave the lambda only, not the test.
        RunModal(&strip, [&] {
            for (int i = 0; i < Accounts(&strip)->count(); ++i)
                listed << Accounts(&strip)->itemText(i);
            index = Accounts(&strip)->currentIndex();
            isEnabled = Accounts(&strip)->isEnabled();
            fee = Fee(&strip)->text();
            strip.EndDialog(CDialog::IDCANCEL);
        });
        QCOMPARE(listed, accounts);
        QCOMPARE(index, selected);
        QCOMPARE(isEnabled, enabled);
        // The number 1500 given to the constructor is shown with a thousands separator, whichever
        // account was selected.
        QCOMPARE(fee, QStringLiteral("1,500"));
        QCOMPARE(Fee(&strip)->keypadSide, 1);
    }

    void placement() {
        CFeeDlg strip(kov::TheApp(), u"", 0);
        // The geometry is read straight after each change of the panel with no wait between, so
        // the strip has to move within the Simulate call itself.
        std::vector<QRect> placed;
        RunModal(&strip, [&] {
            placed.push_back(strip.geometry());
            InputPanel::Instance().Simulate(true, 80);
            placed.push_back(strip.geometry());
            InputPanel::Instance().Simulate(true, 80, false);  // floating: not in the way
            placed.push_back(strip.geometry());
            InputPanel::Instance().Simulate(false);
            placed.push_back(strip.geometry());
            strip.EndDialog(CDialog::IDCANCEL);
        });
        const QSize size(230, 26);
        // A docked panel of 80 lifts the strip by 76, from y 237 to 161. The x position and the
        // 230 by 26 size stay as they are, and a floating or hidden panel brings it back to 237.
        QCOMPARE(placed,
                 (std::vector<QRect>{QRect(QPoint(5, 237), size), QRect(QPoint(5, 161), size),
                                     QRect(QPoint(5, 237), size), QRect(QPoint(5, 237), size)}));
        // Closed, the strip no longer follows the panel.
        InputPanel::Instance().Simulate(true, 80);
        QCOMPARE(strip.geometry().topLeft(), QPoint(5, 237));
    }

    // Both rows make the same edits to the strip and differ only in how it is closed, so the
    // expected values show whether those edits reach the caller.
    void valuesReturned_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("fee");
        QTest::newRow("확인: what the strip shows") << true << QStringLiteral("우리") << 2500;
        QTest::newRow("closed otherwise: what was passed in")
            << false << QStringLiteral("국민") << 1000;
    }
    void valuesReturned() {
        QFETCH(bool, confirm);
        QFETCH(QString, account);
        QFETCH(int, fee);
        AddAccounts({QStringLiteral("국민"), QStringLiteral("우리")});
        CFeeDlg strip(kov::TheApp(), u"국민", 1000);
        const int ended = RunModal(&strip, [&] {
            // Index 1 is 우리, the second of the two accounts added above. The strip opened on 국민,
            // so this is a real change of selection.
            QVERIFY(PickCombo(&strip, CFeeDlg::kAccountList, 1));
            Fee(&strip)->setFocus(Qt::OtherFocusReason);
            // Selecting the whole text makes the typed digits replace the 1,000 already there
            // instead of being added to it.
            Fee(&strip)->selectAll();
            TypeKeys(Fee(&strip), QStringLiteral("2500"));
            if (confirm)
                ClickId(&strip, CFeeDlg::kConfirmButton);
            else
                strip.EndDialog(CDialog::IDCANCEL);
        });
        QCOMPARE(ended, confirm ? CDialog::IDOK : CDialog::IDCANCEL);
        QCOMPARE(QString::fromStdU16String(strip.account()), account);
        // After 확인 this is the typed 2500. After IDCANCEL it is still the constructor's 1000,
        // although the field was edited in the same way.
        QCOMPARE(strip.fee(), fee);
    }

    void screenshot() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        AddAccounts({QStringLiteral("국민"), QStringLiteral("우리")});
        CFeeDlg strip(kov::TheApp(), u"우리", 1500);
        bool written = false;
        RunModal(&strip, [&] {
            // The whole frame is grabbed, to show the strip in its place, so this has to come
            // before EndDialog while the strip is still open.
            written = GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/feestrip.png"));
            strip.EndDialog(CDialog::IDCANCEL);
        });
        QVERIFY(written);
    }
};

QTEST_MAIN(FeeStripTest)
#include "tst_feestrip.moc"
