// The card payment dialog: the payable months from the billing table, the payment and fee
// entries it adds, what it tells the host, and what it refuses.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/Records.h"
#include "entry/CCardPayDlg.h"
#include "entry/EntryHost.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;

namespace {

// What the dialog asked of the new-entry screen, in order.
class RecordingHost : public EntryHost {
public:
    // Holds a copy of the record, so a test can still check what was passed after the dialog has
    // gone or the entry has changed.
    struct Call {
        QString what;
        DatRecord record;
    };
    void applyToTotals(const DatRecord& record, bool remove) override {
        calls.push_back({remove ? QStringLiteral("remove") : QStringLiteral("apply"), record});
    }
    // Returns the same application object that the tests pass to the dialog, so host and dialog
    // work on one set of books.
    CLedgerApp& ledger() const override { return TheApp(); }
    void showAddedEntry(EntryNode node) override {
        // The node is dereferenced and copied at the time of the call; later changes to the list
        // do not alter what was recorded.
        calls.push_back({QStringLiteral("show"), *node});
    }
    void endModify() override { calls.push_back({QStringLiteral("end"), {}}); }
    void recomputeCardAmounts() override { calls.push_back({QStringLiteral("recompute"), {}}); }
    std::int64_t walletBalance() const override { return 0; }

    std::vector<Call> calls;
};

// Gives the card a single period for both purchases and cash. When from is greater than to, as in
// 9 to 8, the period runs over the end of a month. The days have to fit in a byte.
CrdRecord CreditCard(std::u16string_view name, int payDay, int from, int to,
                     std::u16string_view account) {
    CrdRecord card = MakeCrdRecord();
    SetText(card.name, name);
    card.cardType = 0;
    card.payDay = static_cast<std::uint8_t>(payDay);
    card.useFrom = card.cashFrom = static_cast<std::uint8_t>(from);
    card.useTo = card.cashTo = static_cast<std::uint8_t>(to);
    SetText(card.account, account);
    return card;
}

// Builds the record only. It reaches neither the ledger nor the billing table until the caller
// hands it on.
DatRecord Purchase(std::u16string_view card, Date date, std::int32_t amount, int instalments) {
    DatRecord e = MakeDatRecord();
    e.year = date.year;
    e.month = date.month;
    e.day = date.day;
    e.kind = kCard;
    SetText(e.category, u"식비");
    SetText(e.cardName, card);
    e.amount = amount;
    e.instalment = static_cast<std::uint8_t>(instalments);
    return e;
}

QComboBox* Items(CDialog* dialog) { return dialog->Control<QComboBox>(CCardPayDlg::kPaymentList); }
CAmountEdit* Amount(CDialog* dialog, int id) { return dialog->Control<CAmountEdit>(id); }

// Focuses a field and types over its text, as the user would.
void TypeOver(CDialog* dialog, int id, const QString& text) {
    // Focus comes first so the field is entered as a user would enter it. Selecting everything
    // then makes the first key replace the old text, where it would otherwise be inserted into it.
    auto* field = dialog->Control<QLineEdit>(id);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    TypeKeys(field, text);
}

}  // namespace

class CardPayTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // Two credit cards paying from 국민: 현대 (pays on the 25th for the 9th to the 8th) first
    // in the list, 삼성 (pays on the 10th for the 16th to the 15th) second; billed when
    // purchases is true: 100,000 in three instalments on 현대 from June, 10,000 on 삼성 in July.
    void SetUpCards(bool purchases) {
        app_->cards.push_back(CreditCard(u"현대", 25, 9, 8, u"국민"));
        app_->cards.push_back(CreditCard(u"삼성", 10, 16, 15, u"국민"));
        PbkRecord account = MakePbkRecord();
        SetText(account.name, u"국민");
        // The starting balance that the payment test subtracts from.
        account.balance = 1'000'000;
        account.inTotal = 1;
        app_->accounts.push_back(account);
        // The table has to be built before anything is billed into it. Its range reaches August
        // because the last of the three instalments falls due there.
        app_->BuildBilling(Date{2006, 5, 1}, Date{2006, 8, 1});
        // Leaves the cards, the account and an empty table in place, so the dialog finds cards but
        // nothing to pay.
        if (!purchases) return;
        // 10 May falls in the period from 9 May to 8 June, paid on 25 June. 100,000 / 3 leaves 1
        // over, which goes on the first instalment: 33,334, then 33,333 in July and again in
        // August.
        DatRecord instalments = Purchase(u"현대", Date{2006, 5, 10}, 100'000, 3);
        QCOMPARE(app_->BillEntry(instalments, 0), 0);
        // Inside this helper a failed QCOMPARE returns only from SetUpCards; the test that called
        // it goes on with the cards half billed.
        DatRecord lumpSum = Purchase(u"삼성", Date{2006, 5, 20}, 10'000, 1);
        QCOMPARE(app_->BillEntry(lumpSum, 0), 0);
    }

    // The pointers refer to elements of app_->entries, in list order, and hold only while those
    // elements stay there. The tests call this after the dialog has closed.
    std::vector<const DatRecord*> AccountEntries() const {
        std::vector<const DatRecord*> found;
        for (const DatRecord& e : app_->entries)
            if (e.kind == kAccount) found.push_back(&e);
        return found;
    }

    // Needs SetUpCards to have run first. The front account is 국민 only because no other account
    // was in the list before it.
    std::int32_t Balance() const { return app_->accounts.front().balance; }

private slots:
    void init() {
        // A fixed clock keeps the tests independent of the day they run on; the sample purchases
        // lie on both sides of this date, in the same month.
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        QVERIFY(ShowFrame());
    }
    void cleanup() { Close(); }

    void itemsFollowTheBillingTable() {
        SetUpCards(true);
        RecordingHost host;
        CCardPayDlg dialog(host, kov::TheApp());
        // The script only collects values, and the comparisons follow once the dialog is closed. A
        // QCOMPARE failing inside the lambda would return from it before EndDialog.
        QStringList texts;
        QString charged;
        QString fee;
        bool feeEnabled = true;
        QString caption;
        RunModal(&dialog, [&] {
            for (int i = 0; i < Items(&dialog)->count(); ++i) texts << Items(&dialog)->itemText(i);
            charged = Amount(&dialog, CCardPayDlg::kChargedField)->text();
            fee = Amount(&dialog, CCardPayDlg::kFeeField)->text();
            // True if the field is enabled or can be edited, so the check for false below demands
            // both: disabled and read-only.
            feeEnabled = Amount(&dialog, CCardPayDlg::kFeeField)->isEnabled() ||
                         !Amount(&dialog, CCardPayDlg::kFeeField)->isReadOnly();
            caption = dialog.Caption();
            dialog.EndDialog(CDialog::IDCANCEL);
        });
        // Month by month; within July the card paying on the 10th before the one on the 25th.
        const QStringList expected{
            QStringLiteral("06/25  현대  33,334원"), QStringLiteral("07/10  삼성  10,000원"),
            QStringLiteral("07/25  현대  33,333원"), QStringLiteral("08/25  현대  33,333원")};
        QCOMPARE(texts, expected);
        // Nothing was picked, so this also shows that the dialog opens on the first item and fills
        // in its amount, with no fee.
        QCOMPARE(charged, QStringLiteral("33,334"));
        QCOMPARE(fee, QStringLiteral("0"));
        QVERIFY(!feeEnabled);
        QCOMPARE(caption, QStringLiteral("카드 결제"));
        QVERIFY(host.calls.empty());
    }

    void noBilledPurchases() {
        SetUpCards(false);
        RecordingHost host;
        CCardPayDlg dialog(host, kov::TheApp());
        QString placeholder;
        bool enabled = true;
        bool stillOpen = false;
        RunModal(&dialog, [&] {
            placeholder = Items(&dialog)->placeholderText();
            enabled = Items(&dialog)->isEnabled();
            QVERIFY(Items(&dialog)->count() == 0);
            // The click is made although the list is empty: it must bring up the message and leave
            // the dialog running.
            ClickId(&dialog, CCardPayDlg::kRegisterButton);
            stillOpen = dialog.running();
            dialog.EndDialog(CDialog::IDCANCEL);
        });
        QCOMPARE(placeholder, QStringLiteral("결제 내역이 없습니다"));
        QVERIFY(!enabled);
        QVERIFY(stillOpen);
        QCOMPARE(script_.shown,
                 std::vector<QString>{QStringLiteral("카드 결제할 내역이 없습니다")});
        QVERIFY(AccountEntries().empty());
        QVERIFY(host.calls.empty());
    }

    void paymentAndFee_data() {
        QTest::addColumn<QString>("charged");
        QTest::addColumn<int>("fee");
        // The fee is the amount charged less the 10,000 billed: 10,500 gives 500 and 9,800 gives
        // -200. An equal amount gives 0 and no fee entry.
        QTest::newRow("charged as computed: the payment alone") << "10000" << 0;
        QTest::newRow("more charged: a fee") << "10500" << 500;
        QTest::newRow("less charged: a negative fee") << "9800" << -200;
    }
    void paymentAndFee() {
        QFETCH(QString, charged);
        QFETCH(int, fee);
        SetUpCards(true);
        RecordingHost host;
        CCardPayDlg dialog(host, kov::TheApp());
        QString feeShown;
        // The script never ends the dialog itself, so the IDOK checked below has to come from the
        // register button.
        const int ended = RunModal(&dialog, [&] {
            QVERIFY(PickCombo(&dialog, CCardPayDlg::kPaymentList, 1));  // 07/10 삼성 10,000원
            QCOMPARE(Amount(&dialog, CCardPayDlg::kChargedField)->text(), QStringLiteral("10,000"));
            // The date is typed in so the entries can be compared with a known day, whatever the
            // dialog offers at first.
            TypeOver(&dialog, CCardPayDlg::kDateField, QStringLiteral("2006/07/10"));
            TypeOver(&dialog, CCardPayDlg::kChargedField, charged);
            TypeKeys(&dialog, Qt::Key_Right);  // leaving the field works the fee out
            feeShown = Amount(&dialog, CCardPayDlg::kFeeField)->text();
            ClickId(&dialog, CCardPayDlg::kRegisterButton);
        });
        QCOMPARE(ended, CDialog::IDOK);
        QCOMPARE(feeShown, QString::fromStdU16String(FormatAmount(fee)));
        QVERIFY(script_.shown.empty());

        const std::int32_t paid = charged.toInt();
        const auto entries = AccountEntries();
        // A fee of 0 must add no second entry, not one with a zero amount.
        QCOMPARE(entries.size(), std::size_t(fee != 0 ? 2 : 1));
        struct Expected {
            std::u16string category;
            std::u16string memo;
            std::int32_t amount;
        };
        // The bill as computed, and the difference as the card fee.
        std::vector<Expected> expected{{u"카드결제", u"삼성 결제", 10'000}};
        // The sign is kept: a charge below the bill gives an entry with a negative amount.
        if (fee != 0) expected.push_back({u"카드수수료", u"삼성 수수료", fee});
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const DatRecord& e = *entries[i];
            QCOMPARE(EntryDate(e), (Date{2006, 7, 10}));
            QCOMPARE(int(e.subKind), 1);
            QCOMPARE(GetText(e.account), std::u16string(u"국민"));
            QCOMPARE(GetText(e.toAccount), std::u16string());
            QCOMPARE(GetText(e.category), expected[i].category);
            QCOMPARE(GetText(e.memo), expected[i].memo);
            // The difference is booked as an entry of its own, so the fee field inside each record
            // stays 0.
            QCOMPARE(e.fee, 0);
            QCOMPARE(e.amount, expected[i].amount);
        }
        // Together they took what was charged out of the card's account.
        QCOMPARE(Balance(), 1'000'000 - paid);

        // Each added entry went to the totals and then into the list.
        QCOMPARE(host.calls.size(), 2 * expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(host.calls[2 * i].what, QStringLiteral("apply"));
            QCOMPARE(host.calls[2 * i + 1].what, QStringLiteral("show"));
            QCOMPARE(host.calls[2 * i].record.amount, expected[i].amount);
            QCOMPARE(GetText(host.calls[2 * i + 1].record.memo), expected[i].memo);
        }
    }

    void duplicatePaymentLeavesTheDialogOpen() {
        SetUpCards(true);
        RecordingHost first;
        CCardPayDlg paying(first, kov::TheApp());
        // Registers the item the dialog opens on, with the date it offers. The second dialog does
        // the same, which is what makes the two payments identical.
        QCOMPARE(RunModal(&paying, [&] { ClickId(&paying, CCardPayDlg::kRegisterButton); }),
                 CDialog::IDOK);
        QCOMPARE(AccountEntries().size(), std::size_t(1));

        // The same item is offered again; paying it again on the same day is refused.
        RecordingHost again;
        CCardPayDlg repeating(again, kov::TheApp());
        bool stillOpen = false;
        QString offered;
        RunModal(&repeating, [&] {
            offered = Items(&repeating)->currentText();
            ClickId(&repeating, CCardPayDlg::kRegisterButton);
            stillOpen = repeating.running();
            repeating.EndDialog(CDialog::IDCANCEL);
        });
        QCOMPARE(offered, QStringLiteral("06/25  현대  33,334원"));
        QVERIFY(stillOpen);
        // A single message in the whole test: the first payment went through without one.
        QCOMPARE(script_.shown, std::vector<QString>{QStringLiteral("동일한 데이터가 존재합니다")});
        QCOMPARE(AccountEntries().size(), std::size_t(1));
        // The refusal has to come before the host is told anything, or the totals would count an
        // entry that was never added.
        QVERIFY(again.calls.empty());
    }

    void refusals_data() {
        QTest::addColumn<bool>("dropCard");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        // The empty date means the date field is left as the dialog filled it, so the missing card
        // is the only thing wrong.
        QTest::newRow("the card is gone from the register")
            << true << QString() << QStringLiteral("카드 결제 통장이 잘못되었습니다");
        QTest::newRow("a date that is no date") << false << QStringLiteral("2006/13/40")
                                                << QStringLiteral("일자 입력이 잘못되었습니다");
    }
    void refusals() {
        QFETCH(bool, dropCard);
        QFETCH(QString, date);
        QFETCH(QString, message);
        SetUpCards(true);
        // Must follow SetUpCards, which bills against the card. The dialog still opens on its
        // 06/25 item, but the account to pay from can no longer be looked up.
        if (dropCard) app_->cards.pop_front();  // 현대, whose months stay in the table
        RecordingHost host;
        CCardPayDlg dialog(host, kov::TheApp());
        bool stillOpen = false;
        RunModal(&dialog, [&] {
            if (!date.isEmpty()) TypeOver(&dialog, CCardPayDlg::kDateField, date);
            ClickId(&dialog, CCardPayDlg::kRegisterButton);
            stillOpen = dialog.running();
            dialog.EndDialog(CDialog::IDCANCEL);
        });
        QVERIFY(stillOpen);
        QCOMPARE(script_.shown, std::vector<QString>{message});
        QVERIFY(AccountEntries().empty());
        QVERIFY(host.calls.empty());
    }

    void keys() {
        SetUpCards(true);
        RecordingHost host;
        CCardPayDlg dialog(host, kov::TheApp());
        std::vector<int> focused;
        bool stillOpen = false;
        RunModal(&dialog, [&] {
            // Focus starts on the payment list, so the three recorded ids show where Enter, Right
            // and Left lead from there: Enter moves on without registering, and Left undoes Right.
            Items(&dialog)->setFocus(Qt::OtherFocusReason);
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Right, Qt::Key_Left}) {
                TypeKeys(&dialog, key);
                // Read while the dialog is up, because closing it takes the focus away from its
                // fields.
                focused.push_back(CDialog::IdOf(QApplication::focusWidget()));
            }
            TypeKeys(&dialog, Qt::Key_Escape);
            stillOpen = dialog.running();
            dialog.EndDialog(CDialog::IDCANCEL);
        });
        QCOMPARE(focused, (std::vector<int>{1007, 1136, 1007}));
        QVERIFY(stillOpen);
    }

    void screenshot() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        SetUpCards(true);
        RecordingHost host;
        CCardPayDlg dialog(host, kov::TheApp());
        bool written = false;
        RunModal(&dialog, [&] {
            // The directory macro has to expand to a string literal, since it is joined to the
            // file name at compile time. The whole frame is grabbed, while the dialog is still
            // open.
            written = GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/cardpay.png"));
            dialog.EndDialog(CDialog::IDCANCEL);
        });
        QVERIFY(written);
    }
};

QTEST_MAIN(CardPayTest)
#include "tst_cardpay.moc"
