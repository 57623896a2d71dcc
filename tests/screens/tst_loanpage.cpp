// The loan page of the new-entry screen (tab 대차): its checks, lends and borrows with their
// loan lists, the open-loan list of a collect or repay, 대차 완료 and the loan's state, the
// account and fee strip, and the row menu's delete and modify with the loan rules.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <algorithm>
#include <cstring>
#include <vector>

#include "NewEntryFixture.h"
#include "core/DataFile.h"
#include "entry/CFeeDlg.h"
#include "entry/CLoanInputDlg.h"
#include "fields/CAmountEdit.h"
#include "fields/CKeypadDlg.h"
#include "model/NewEntryTotals.h"
#include "tests/core/LedgerBuilder.h"
#include "ui/CMessageBox.h"
#include "ui/CPopupMenu.h"
#include "ui/CReportList.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;
using kov::test::EntryMaker;

namespace {

// These numbers serve both as the index in the kind list and as the subKind of a stored entry. A
// settlement is its loan's number plus 2: lend 0 gives collect 2, borrow 1 gives repay 3. The
// tests count on that arithmetic.
constexpr int kLendKind = 0;
constexpr int kBorrowKind = 1;
constexpr int kCollectKind = 2;
constexpr int kRepayKind = 3;
// The index in both medium lists and the stored medium as well; 0 is cash.
constexpr int kByAccount = 1;

const QString kToday = QStringLiteral("2006/05/17");

// A lend (subKind 0) or borrow (1) by cash.
DatRecord Loan(Date date, int subKind, std::u16string_view person, std::int32_t amount,
               std::u16string_view memo = u"용돈") {
    return EntryMaker(kLoan, subKind, amount, date).Counterpart(person).Memo(memo);
}

// A collect or repay of loan, by cash, as the page stores it.
DatRecord SettlementOf(const DatRecord& loan, Date date, std::int32_t amount, int settled) {
    // Adding 2 turns a lend into a collect and a borrow into a repay. The memo takes the loan's
    // identity text, such as "5/10 철수 120,000", and together with the counterpart it ties the
    // entry to its loan. A settled of 1 makes this the entry that completes the loan.
    return EntryMaker(kLoan, loan.subKind + 2, amount, date)
        .Counterpart(GetText(loan.counterpart))
        .Memo(CLedgerApp::LoanIdentityText(loan))
        .Settled(settled);
}

QComboBox* Combo(CDialog* page, int id) { return page->Control<QComboBox>(id); }

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// The tests mostly tell entries apart by their amounts, so this list shows at a glance which
// entries are left and in which order.
QList<int> AmountsOf(const EntryList& entries) {
    QList<int> amounts;
    for (const DatRecord& e : entries) amounts << e.amount;
    return amounts;
}

// The entries in the visible window of the recent list, oldest at the top, which is a part of the
// ledger and not the whole of it.
QList<int> RowAmounts(const CNewEntryDlg& screen) {
    QList<int> amounts;
    for (const EntryNode& node : screen.rowEntries()) amounts << node->amount;
    return amounts;
}

// What a form on the loan page is filled with; the date first, as it decides the open loans.
struct LoanInput {
    int kind = kLendKind;
    QString date = kToday;
    QString person;
    QString memo;
    QString amount;
    // At 0, cash, Fill does not touch the medium list, as a new form starts there already.
    int medium = 0;
};

// The argument order differs from the order of the members: medium and date come last here so that
// they can be left out, while the braces below follow the struct.
LoanInput Form(int kind, const QString& person, const QString& memo, const QString& amount,
               int medium = 0, const QString& date = kToday) {
    return {kind, date, person, memo, amount, medium};
}

// The question asked before a collect or repay of more than its loan still has open.
QString OverQuestion(int kind, const QString& amount, const QString& open) {
    // The amount and what is still open come in already formatted, with commas. The arg call with
    // two strings fills both places in one pass, so the first text is not searched for place marks
    // again.
    return kind == kCollectKind
               ? QStringLiteral(
                     "회수 금액(%1원)이 아직 남은 대출 금액(%2원)보다 큽니다. 그래도 "
                     "등록하겠습니까?")
                     .arg(amount, open)
               : QStringLiteral(
                     "상환 금액(%1원)이 아직 남은 차입 금액(%2원)보다 큽니다. 그래도 "
                     "등록하겠습니까?")
                     .arg(amount, open);
}

}  // namespace

// Needed so that a LoanInput can be a test data column. It has to stand at global scope, outside
// the unnamed namespace and after the struct is complete.
Q_DECLARE_METATYPE(LoanInput)

class LoanPageTest : public QObject, protected NewEntryFixture {
    Q_OBJECT

private:
    // Registers entries before the screen opens, as earlier sessions would have.
    void Given(const std::vector<DatRecord>& entries) {
        // RegisterEntry returns 0 when it takes the entry, so a mistake in a test's own data shows
        // here. The failed check leaves only this helper; the test is marked as failed but goes
        // on.
        for (const DatRecord& e : entries) QCOMPARE(app_->RegisterEntry(e), 0);
    }

    // Taps the loan tab and returns its page, or null when the page that comes up is not a loan
    // page.
    static CLoanInputDlg* LoanPage(CNewEntryDlg& screen) {
        return qobject_cast<CLoanInputDlg*>(Tap(screen, kLoanTab));
    }

    static void Fill(CLoanInputDlg* page, const LoanInput& in) {
        // The date goes in before the kind, because choosing collect or repay builds the list of
        // open loans from the date in the field at that moment.
        TypeOver(page, CLoanInputDlg::kDateField, in.date);
        // The kind is chosen only when it differs, and before the medium: choosing a kind sets the
        // medium back to cash and would undo a medium picked earlier.
        if (Combo(page, CLoanInputDlg::kKindList)->currentIndex() != in.kind)
            Select(page, CLoanInputDlg::kKindList, in.kind);
        if (in.kind == kLendKind || in.kind == kBorrowKind) {
            if (in.medium != 0) Select(page, CLoanInputDlg::kLendMedium, in.medium);
            TypeOver(page, CLoanInputDlg::kPerson, in.person);
            TypeOver(page, CLoanInputDlg::kMemo, in.memo);
        } else if (in.medium != 0) {
            // A collect or repay has a medium list of its own, and takes person and description
            // from the chosen loan, so in.person and in.memo are not used here.
            Select(page, CLoanInputDlg::kSettleMedium, in.medium);
        }
        TypeOver(page, CLoanInputDlg::kAmount, in.amount);
    }

    // Shows the recent list and moves its window back by scrolls entries with Up on row 0.
    static void ShowList(CNewEntryDlg& screen, int scrolls) {
        screen.toggleList();
        QVERIFY(screen.listShown());
        // Up moves the window only from the top row. With six entries and a window of three, the
        // list opens on entries 4 to 6, and two presses bring entries 2 to 4 into view.
        screen.list()->SelectRow(0);
        for (int i = 0; i < scrolls; ++i) TypeKeys(screen.list(), Qt::Key_Up);
    }

    // 1,000 (cash), a lend of 100,000 collected by 30,000 and then 70,000 (completing it), with
    // `between` cash entries of 2,000, 3,000, ... between the two collects, and with tail the
    // cash entries 5,000 and 6,000 after them.
    void GivenCollectedLend(int between, bool tail) {
        // The lend is the second entry, after the 1,000, and tests that reach for it by position
        // count on that. Dates rise from entry to entry, so the ledger keeps the order in which
        // they are given.
        const DatRecord lend = Loan({2006, 5, 1}, 0, u"철수", 100'000);
        std::vector<DatRecord> given{Cash({2006, 4, 28}, 1, u"식비", u"점심", 1'000), lend,
                                     SettlementOf(lend, {2006, 5, 2}, 30'000, 0)};
        // With between at 3 the amounts are 2,000, 3,000 and 4,000 on 3 to 5 May. One more would
        // repeat the 5,000 of the tail, and the amounts would no longer tell the entries apart.
        for (int i = 0; i < between; ++i)
            given.push_back(Cash({2006, 5, 3 + i}, 1, u"식비", u"저녁", 2'000 + 1'000 * i));
        // The settled of 1 completes the lend, though the amounts alone, 30,000 and 70,000, would
        // add up to 100,000 as well.
        given.push_back(SettlementOf(lend, {2006, 5, 8}, 70'000, 1));
        if (tail) {
            given.push_back(Cash({2006, 5, 10}, 1, u"식비", u"간식", 5'000));
            given.push_back(Cash({2006, 5, 11}, 1, u"식비", u"커피", 6'000));
        }
        Given(given);
    }

    // Searches from the end of the ledger and returns null when it holds no loan. Callers use the
    // result without a check, so they call it only after a loan must have been stored.
    const DatRecord* LastLoanEntry() const {
        for (auto it = app_->entries.rbegin(); it != app_->entries.rend(); ++it)
            if (it->kind == kLoan) return &*it;
        return nullptr;
    }

private slots:
    // The accounts are needed by the tests that pay by account: 신한 starts with 300,000 and 국민 with
    // 1,000,000.
    void init() {
        QVERIFY(Start());
        AddAccountsAndCards();
    }
    void cleanup() {
        // The chooser is set statically and would otherwise stay in force for the next test.
        CPopupMenu::SetChooser({});
        Close();
    }

    void refusedForms_data() {
        QTest::addColumn<LoanInput>("input");
        QTest::addColumn<QString>("message");
        const QString date = QStringLiteral("일자 입력이 잘못되었습니다");
        const QString memo = QStringLiteral("내역을 적어주십시오");
        const QString amount = QStringLiteral("금액을 적어주십시오");
        const QString account = QStringLiteral("계좌 내역을 적어주십시오");
        const QString person = QStringLiteral("철수");
        const QString what = QStringLiteral("학비");
        // Read together, the rows fix the order of the checks: date, description, amount, account.
        // Each of the first rows breaks a later rule too, yet expects only the message of the
        // earliest one.
        QTest::newRow("a bad date before everything else")
            << Form(kLendKind, {}, {}, {}, kByAccount, QStringLiteral("2006/13/01")) << date;
        QTest::newRow("a lend without description, amount 0 as well")
            << Form(kLendKind, person, {}, {}) << memo;
        QTest::newRow("a borrow without description")
            << Form(kBorrowKind, person, {}, QStringLiteral("50000")) << memo;
        // Neither an amount nor an account is given, and the amount is asked for first.
        QTest::newRow("a lend of 0 won, by account as well")
            << Form(kLendKind, person, what, {}, kByAccount) << amount;
        // Person and description are empty here without a complaint, as a collect gets both from
        // the loan it settles.
        QTest::newRow("a collect of 0 won (a collect needs no description)")
            << Form(kCollectKind, {}, {}, {}) << amount;
        QTest::newRow("a lend by account without an account")
            << Form(kLendKind, person, what, QStringLiteral("120000"), kByAccount) << account;
        QTest::newRow("a collect by account without an account")
            << Form(kCollectKind, {}, {}, QStringLiteral("30000"), kByAccount) << account;
    }
    void refusedForms() {
        QFETCH(LoanInput, input);
        QFETCH(QString, message);
        // An open lend has to exist, or the collect rows could not choose their kind: with nothing
        // to collect the page goes back to a lend.
        Given({Loan({2006, 5, 10}, 0, u"영희", 80'000)});
        const QList<int> before = AmountsOf(app_->entries);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CLoanInputDlg* page = LoanPage(screen);
            QVERIFY(page != nullptr);
            Fill(page, input);
            // Read back from the field rather than taken from the input, because the field may
            // show the digits in its own format.
            const QString amountTyped = page->Control<QLineEdit>(CLoanInputDlg::kAmount)->text();
            Register(page);
            // The form stays as it was.
            QCOMPARE(page->Control<QLineEdit>(CLoanInputDlg::kAmount)->text(), amountTyped);
            QCOMPARE(Combo(page, CLoanInputDlg::kKindList)->currentIndex(), input.kind);
        });
        // Exactly one message: the first rule that fails ends the attempt.
        QCOMPARE(script_.shown, std::vector<QString>{message});
        QCOMPARE(AmountsOf(app_->entries), before);
    }

    void lendByAccountThroughTheStrip() {
        bool stripOpened = false;
        // Clicking the detail button runs the strip to its end inside the click, so its inputs are
        // prepared here beforehand. Other dialogs pass through untouched.
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CFeeDlg::kDialogId) return;
            stripOpened = true;
            QVERIFY(PickCombo(dialog, CFeeDlg::kAccountList, 1));  // 신한
            auto* fee = dialog->Control<QLineEdit>(CFeeDlg::kFeeField);
            fee->setFocus(Qt::OtherFocusReason);
            // With the old fee selected, the typed 500 replaces it instead of being added to its
            // digits.
            fee->selectAll();
            TypeKeys(fee, QStringLiteral("500"));
            QVERIFY(ClickId(dialog, CFeeDlg::kConfirmButton));
        });
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CLoanInputDlg* page = LoanPage(screen);
            Fill(page, Form(kLendKind, QStringLiteral("철수"), QStringLiteral("학비"),
                            QStringLiteral("200000"), kByAccount));
            QVERIFY(ClickId(page, CLoanInputDlg::kDetail));
            // After the strip closes the focus is back on the button that opened it, and the page
            // holds the account and fee entered there.
            QVERIFY(page->Item(CLoanInputDlg::kDetail)->hasFocus());
            QCOMPARE(page->account(), std::u16string(u"신한"));
            QCOMPARE(page->fee(), 500);
            Register(page);
            QVERIFY(script_.shown.empty());
            // The next form starts without the account: by account it needs the strip again.
            QVERIFY(page->account().empty());
            Fill(page, Form(kLendKind, QStringLiteral("민수"), QStringLiteral("학비"),
                            QStringLiteral("10000"), kByAccount));
            Register(page);
        });
        // Without this, a strip that never opened would show only indirectly, through the missing
        // account.
        QVERIFY(stripOpened);
        QCOMPARE(script_.shown, std::vector<QString>{QStringLiteral("계좌 내역을 적어주십시오")});
        // The second form was refused, so only the lend to 철수 is in the ledger.
        QCOMPARE(Count(*app_, kLoan), 1);
        const DatRecord& lend = *LastLoanEntry();
        QCOMPARE(int(lend.medium), kByAccount);
        QCOMPARE(GetText(lend.account), std::u16string(u"신한"));
        QCOMPARE(lend.fee, 500);
        QCOMPARE(lend.amount, 200'000);
        // The lend and its fee left 신한; 국민 is untouched, and the file holds the balances.
        QCOMPARE(Balance(u"신한"), 300'000 - 200'000 - 500);
        QCOMPARE(Balance(u"국민"), 1'000'000);
        // An empty text means that the file and the ledger in memory agree; otherwise it tells the
        // difference.
        QCOMPARE(FileDiffersFromMemory(), QString());
    }

    void lendAndBorrowAdded_data() {
        QTest::addColumn<LoanInput>("input");
        QTest::newRow("a lend in cash") << Form(kLendKind, QStringLiteral("철수"),
                                                QStringLiteral("학비"), QStringLiteral("120000"));
        QTest::newRow("a borrow in kind, dated earlier")
            << Form(kBorrowKind, QStringLiteral("영희"), QStringLiteral("쌀 한 가마"),
                    QStringLiteral("50000"), 2, QStringLiteral("2006/05/12"));
    }
    void lendAndBorrowAdded() {
        QFETCH(LoanInput, input);
        // An earlier loan of the same kind, so that the counts and sums below show the new one
        // added to a list and not just a list of one.
        Given({Loan({2006, 5, 1}, input.kind, u"민수", 7'000)});
        CNewEntryDlg screen(*app_);
        OpenLoans lentShown;
        OpenLoans borrowedShown;
        QList<int> rows;
        QStringList persons;
        QStringList memos;
        int kindAfter = -1;
        RunScreen(screen, [&] {
            CLoanInputDlg* page = LoanPage(screen);
            Fill(page, input);
            Register(page);
            // Totals, rows and list texts are copied out while the screen is open, and checked
            // after it has closed.
            lentShown = NewEntryTotals::LentLoans(*app_);
            borrowedShown = NewEntryTotals::BorrowedLoans(*app_);
            rows = RowAmounts(screen);
            persons = Items(Combo(page, CLoanInputDlg::kPerson));
            memos = Items(Combo(page, CLoanInputDlg::kMemo));
            kindAfter = Combo(page, CLoanInputDlg::kKindList)->currentIndex();
        });
        QVERIFY(script_.shown.empty());
        // The new loan is the last one in the ledger even in the row dated earlier, as 12 May is
        // still after the 1 May of the loan given first.
        const DatRecord& e = *LastLoanEntry();
        Date date{};
        QVERIFY(app_->ParseDate(input.date.toStdU16String(), date) >= 0);
        QCOMPARE(EntryDate(e), date);
        QCOMPARE(int(e.kind), int(kLoan));
        QCOMPARE(int(e.subKind), input.kind);
        QCOMPARE(int(e.medium), input.medium);
        QCOMPARE(QString::fromStdU16String(GetText(e.counterpart)), input.person);
        QCOMPARE(QString::fromStdU16String(GetText(e.memo)), input.memo);
        QCOMPARE(e.amount, input.amount.toInt());
        QCOMPARE(e.settled, 0);
        // A loan in cash or in kind leaves category, place and account empty; the person and
        // description are held in counterpart and memo.
        QCOMPARE(GetText(e.category), std::u16string());
        QCOMPARE(GetText(e.place), std::u16string());
        QCOMPARE(GetText(e.account), std::u16string());

        // The loan lists were rebuilt with it; the screen's loan lines count it.
        const bool lend = input.kind == kLendKind;
        // A lend must turn up in lentLoans alone and a borrow in borrowedLoans alone, so the other
        // list has to stay empty.
        const EntryList& own = lend ? app_->lentLoans : app_->borrowedLoans;
        const EntryList& other = lend ? app_->borrowedLoans : app_->lentLoans;
        QCOMPARE(own.size(), std::size_t(2));
        QVERIFY(other.empty());
        // The loan lists hold records of their own, compared here byte for byte with the ledger
        // entry. A list that was not rebuilt after the change would miss it.
        QVERIFY(SameBytes(own.back(), e));
        const OpenLoans shown = lend ? lentShown : borrowedShown;
        QCOMPARE(shown.count, 2);
        // Sums are 64-bit: for the lend row 7,000 + 120,000 = 127,000.
        QCOMPARE(shown.sum, std::int64_t{7'000} + e.amount);
        QCOMPARE((lend ? borrowedShown : lentShown).count, 0);

        // Shown in the recent list; the fresh form offers the person and the description.
        QCOMPARE(rows.back(), e.amount);
        QVERIFY(persons.contains(input.person));
        QVERIFY(memos.contains(input.memo));
        // After registering, the form starts again as a lend, also when a borrow was just added.
        QCOMPARE(kindAfter, kLendKind);
    }

    void openLoanList_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("message");
        // The identity text of a loan: month and day without zeros, the person, and the amount
        // with commas.
        const QString first = QStringLiteral("5/10 철수 120,000");
        const QString second = QStringLiteral("5/15 민수 30,000");
        QTest::newRow("회수: the open lends up to the date, in list order")
            << kCollectKind << kToday << QStringList{first, second} << QString();
        // The date limit includes the day itself: 민수's lend of 15 May is listed on the 15th and
        // missing on the 14th.
        QTest::newRow("회수 on the day of a lend lists it")
            << kCollectKind << QStringLiteral("2006/05/15") << QStringList{first, second}
            << QString();
        QTest::newRow("회수 the day before a lend leaves it out")
            << kCollectKind << QStringLiteral("2006/05/14") << QStringList{first} << QString();
        QTest::newRow("회수 before every open lend")
            << kCollectKind << QStringLiteral("2006/05/09") << QStringList()
            << QStringLiteral("회수할 내역이 없습니다");
        // The only borrow, from 은행, was completed by its repay, so nothing is left to offer
        // although a borrow exists.
        QTest::newRow("상환 with every borrow repaid")
            << kRepayKind << kToday << QStringList() << QStringLiteral("상환할 내역이 없습니다");
    }
    void openLoanList() {
        QFETCH(int, kind);
        QFETCH(QString, date);
        QFETCH(QStringList, listed);
        QFETCH(QString, message);
        // Open: 철수 and 민수; completed: 영희's lend and the borrow from 은행.
        const DatRecord chulsoo = Loan({2006, 5, 10}, 0, u"철수", 120'000);
        const DatRecord bank = Loan({2006, 5, 11}, 1, u"은행", 500'000);
        const DatRecord younghee = Loan({2006, 5, 12}, 0, u"영희", 50'000);
        Given({chulsoo, bank, younghee, SettlementOf(younghee, {2006, 5, 13}, 50'000, 1),
               SettlementOf(bank, {2006, 5, 14}, 500'000, 1),
               Loan({2006, 5, 15}, 0, u"민수", 30'000)});
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CLoanInputDlg* page = LoanPage(screen);
            // The date must be in the field before the kind is chosen, because that choice is what
            // builds the list.
            TypeOver(page, CLoanInputDlg::kDateField, date);
            Select(page, CLoanInputDlg::kKindList, kind);
            // A row without a message expects a filled list. With a message, the page refuses the
            // kind and goes back to the lend, layout included.
            const bool settle = message.isEmpty();
            QCOMPARE(Combo(page, CLoanInputDlg::kKindList)->currentIndex(),
                     settle ? kind : kLendKind);
            // The layout follows: the open-loan list, medium and 대차 완료, or the lend's.
            QCOMPARE(page->Item(CLoanInputDlg::kOpenLoans)->isVisible(), settle);
            QCOMPARE(page->Item(CLoanInputDlg::kSettleMedium)->isVisible(), settle);
            QCOMPARE(page->Item(CLoanInputDlg::kCompleted)->isVisible(), settle);
            QCOMPARE(page->Item(CLoanInputDlg::kLendMedium)->isVisible(), !settle);
            QCOMPARE(page->Item(CLoanInputDlg::kPerson)->isVisible(), !settle);
            QCOMPARE(page->Item(CLoanInputDlg::kMemo)->isVisible(), !settle);
            // The second caption is shared by both layouts: it names the open-loan list for a
            // settlement and the medium for a lend.
            QCOMPARE(page->Control<QLabel>(CLoanInputDlg::kSecondCaption)->text(),
                     settle ? QStringLiteral("내역") : QStringLiteral("매체"));
            if (!settle) return;
            QCOMPARE(Items(Combo(page, CLoanInputDlg::kOpenLoans)), listed);
            // The first open loan is already chosen, so a collect can be registered without
            // touching the list.
            QCOMPARE(Combo(page, CLoanInputDlg::kOpenLoans)->currentIndex(), 0);
            QVERIFY(!page->Control<QCheckBox>(CLoanInputDlg::kCompleted)->isChecked());
        });
        QCOMPARE(script_.shown,
                 message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{message});
    }

    void openLoanListIsBuiltWhenTheKindChanges() {
        const DatRecord chulsoo = Loan({2006, 5, 10}, 0, u"철수", 120'000);
        Given({chulsoo, Loan({2006, 5, 15}, 0, u"민수", 30'000)});
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CLoanInputDlg* page = LoanPage(screen);
            // 14 May falls between the two lends, so only the one of 10 May is within the limit
            // when the list is built.
            TypeOver(page, CLoanInputDlg::kDateField, QStringLiteral("2006/05/14"));
            Select(page, CLoanInputDlg::kKindList, kCollectKind);
            QCOMPARE(Items(Combo(page, CLoanInputDlg::kOpenLoans)),
                     QStringList{QStringLiteral("5/10 철수 120,000")});
            // A later date does not bring 민수's lend in ...
            TypeOver(page, CLoanInputDlg::kDateField, QStringLiteral("2006/05/31"));
            QCOMPARE(Items(Combo(page, CLoanInputDlg::kOpenLoans)),
                     QStringList{QStringLiteral("5/10 철수 120,000")});
            // ... choosing the kind again does.
            Select(page, CLoanInputDlg::kKindList, kLendKind);
            Select(page, CLoanInputDlg::kKindList, kCollectKind);
            QCOMPARE(Items(Combo(page, CLoanInputDlg::kOpenLoans)),
                     (QStringList{QStringLiteral("5/10 철수 120,000"),
                                  QStringLiteral("5/15 민수 30,000")}));
        });
        QVERIFY(script_.shown.empty());
    }

    // A lend of 150,000 with 20,000 collected: the amount field of a collect entered anew
    // (through the keypad a tap opens, or with the focus given to it) takes the digits typed
    // as a new amount, and more than is still open asks first; 아니오 changes nothing.
    void amountEnteredAnewAndTheCollectionQuestion_data() {
        QTest::addColumn<bool>("modify");  // the 20,000 collect, else a new collect
        QTest::addColumn<bool>("keypad");  // else typed into the field
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("answer");         // to the question, when asked
        QTest::addColumn<QString>("asked");       // "" when nothing is asked
        QTest::addColumn<QList<int>>("amounts");  // of the entries afterwards
        const QList<int> untouched{150'000, 20'000};
        // When the 20,000 collect is being modified, its own amount does not count against the
        // loan, so the whole 150,000 is open.
        const QString over =
            OverQuestion(kCollectKind, QStringLiteral("200,000"), QStringLiteral("150,000"));
        QTest::newRow("modified on the keypad, within the loan")
            << true << true << "120000" << false << "" << QList<int>{150'000, 120'000};
        QTest::newRow("modified by typing, within the loan")
            << true << false << "120000" << false << "" << QList<int>{150'000, 120'000};
        QTest::newRow("modified on the keypad beyond the loan, 아니오")
            << true << true << "200000" << false << over << untouched;
        QTest::newRow("modified by typing beyond the loan, 예")
            << true << false << "200000" << true << over << QList<int>{150'000, 200'000};
        // Exactly what is open, 150,000 - 20,000 = 130,000, is accepted without a question; the
        // next row asks at one won more.
        QTest::newRow("a new collect of what is open")
            << false << true << "130000" << false << "" << QList<int>{150'000, 20'000, 130'000};
        QTest::newRow("a new collect beyond it, 아니오")
            << false << false << "130001" << false
            << OverQuestion(kCollectKind, QStringLiteral("130,001"), QStringLiteral("130,000"))
            << untouched;
    }
    void amountEnteredAnewAndTheCollectionQuestion() {
        QFETCH(bool, modify);
        QFETCH(bool, keypad);
        QFETCH(QString, digits);
        QFETCH(bool, answer);
        QFETCH(QString, asked);
        QFETCH(QList<int>, amounts);
        const DatRecord lend = Loan({2006, 5, 10}, 0, u"철수", 150'000);
        Given({lend, SettlementOf(lend, {2006, 5, 12}, 20'000, 0)});
        // The keypad runs inside the click on the amount field, so its input is prepared here: one
        // tap per digit, then a tap on the display, which ends it with that amount.
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CKeypadDlg::kDialogId) return;
            for (const QChar d : digits) ClickId(dialog, CKeypadDlg::DigitKey(d.digitValue()));
            ClickId(dialog, CKeypadDlg::kDisplay);
        });
        CNewEntryDlg screen(*app_);
        QString shownBefore;
        RunScreen(screen, [&] {
            CLoanInputDlg* page = LoanPage(screen);
            auto* amount = page->Control<CAmountEdit>(CLoanInputDlg::kAmount);
            // Both ways start with 20,000 in the field, from the chosen collect or set by hand, so
            // that every row tests typing over a value that is already there.
            if (modify) {
                ShowList(screen, 0);
                // Row 0 is the lend and row 1 its collect.
                QVERIFY(ChooseFromRowMenu(screen, 1, CNewEntryDlg::kModify));
            } else {
                Select(page, CLoanInputDlg::kKindList, kCollectKind);
                amount->setValue(20'000);  // a value left in the field
                amount->refresh();
            }
            shownBefore = amount->text();
            if (keypad) {
                QVERIFY(ClickAt(amount, amount->rect().center()));
            } else {
                // Nothing is selected by the test here. The field itself has to take the first
                // digit after getting the focus as the start of a new amount, not as an addition
                // to 20,000.
                amount->setFocus(Qt::OtherFocusReason);
                TypeKeys(amount, digits);
            }
            QCOMPARE(amount->value(), digits.toInt());
            // The answer is queued in each row, also where no question is expected; there it is
            // simply not used.
            script_.answers.push_back(answer);
            Register(page);
            // Refused: the form stays as it was, still modifying.
            QCOMPARE(screen.modifyMode, modify && !asked.isEmpty() && !answer);
        });
        QCOMPARE(shownBefore, QStringLiteral("20,000"));
        QCOMPARE(script_.shown,
                 asked.isEmpty() ? std::vector<QString>{} : std::vector<QString>{asked});
        // Refused rows keep the ledger as it was, while a modified collect changes in place and a
        // new one is added at the end.
        QCOMPARE(AmountsOf(app_->entries), amounts);
        QCOMPARE(FileDiffersFromMemory(), QString());
    }

    // The question as the user sees it, over the loan page, for review; 아니오 adds nothing.
    void collectionQuestionScreenshot() {
        // The test produces a picture and needs the real message box, so it is skipped in ordinary
        // runs.
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        const DatRecord lend = Loan({2006, 5, 10}, 0, u"철수", 150'000);
        Given({lend, SettlementOf(lend, {2006, 5, 12}, 20'000, 0)});
        CMessageBox::SetScript(nullptr);  // the real box
        // Becomes true only when the box opened and its picture was saved, so the check at the end
        // covers both.
        bool asked = false;
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != CMessageBox::kDialogId) return;
            asked = GrabPng(frame_.get(),
                            QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-overcollect.png"));
            dialog->EndDialog(CDialog::IDNO);
        });
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CLoanInputDlg* page = LoanPage(screen);
            Select(page, CLoanInputDlg::kKindList, kCollectKind);
            TypeOver(page, CLoanInputDlg::kAmount, QStringLiteral("200000"));
            Register(page);
        });
        QVERIFY(asked);
        QCOMPARE(AmountsOf(app_->entries), (QList<int>{150'000, 20'000}));
    }

    // 대차 완료 on a loan partly settled already, with an open loan of the other kind beside
    // it: the completing entry closes the loan, and a modified earlier entry of it, not
    // completing, opens it again.
    void completionFollowsTheLatestSettlement_data() {
        QTest::addColumn<int>("loanKind");
        QTest::newRow("회수 of a lend") << 0;
        QTest::newRow("상환 of a borrow") << 1;
    }
    void completionFollowsTheLatestSettlement() {
        QFETCH(int, loanKind);
        // The settlement kind that belongs to the loan; the other one is used to show that both
        // kinds keep separate lists.
        const int kind = loanKind + 2;
        const int otherKind = kind == kCollectKind ? kRepayKind : kCollectKind;
        const DatRecord loan = Loan({2006, 5, 10}, loanKind, u"철수", 120'000);
        // 영희's loan is of the opposite kind. It must not appear among the loans of 철수's kind, nor
        // be closed with them.
        Given({loan, Loan({2006, 5, 11}, 1 - loanKind, u"영희", 9'000),
               SettlementOf(loan, {2006, 5, 12}, 30'000, 0)});
        const QString identity = QStringLiteral("5/10 철수 120,000");
        const QString other = QStringLiteral("5/11 영희 9,000");
        // Open loans as a pair: first the kind under test, then the other. The counts start at 1
        // and 1.
        const auto openCounts = [&] {
            const OpenLoans own = loanKind == 0 ? NewEntryTotals::LentLoans(*app_)
                                                : NewEntryTotals::BorrowedLoans(*app_);
            const OpenLoans others = loanKind == 0 ? NewEntryTotals::BorrowedLoans(*app_)
                                                   : NewEntryTotals::LentLoans(*app_);
            return QList<int>{own.count, others.count};
        };
        // The loan has the earliest date, so it stays the first entry throughout the test. A
        // reference is returned, so each call reads its present state.
        const auto storedLoan = [&]() -> DatRecord& { return app_->entries.front(); };
        const QString nothingLeft = kind == kCollectKind ? QStringLiteral("회수할 내역이 없습니다")
                                                         : QStringLiteral("상환할 내역이 없습니다");
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CLoanInputDlg* page = LoanPage(screen);
            auto* amount = page->Control<CAmountEdit>(CLoanInputDlg::kAmount);
            Select(page, CLoanInputDlg::kKindList, kind);
            QCOMPARE(Items(Combo(page, CLoanInputDlg::kOpenLoans)), QStringList{identity});
            // The full amount, whatever was settled already; unchecked again, 0.
            QVERIFY(ClickId(page, CLoanInputDlg::kCompleted));
            QCOMPARE(amount->value(), 120'000);
            QCOMPARE(amount->text(), QStringLiteral("120,000"));
            QVERIFY(ClickId(page, CLoanInputDlg::kCompleted));
            QCOMPARE(amount->value(), 0);

            // With 30,000 in already the full amount is more than is open: asked, and taken.
            QVERIFY(ClickId(page, CLoanInputDlg::kCompleted));
            script_.answers.push_back(true);
            Register(page);
            QCOMPARE(script_.shown,
                     std::vector<QString>{
                         OverQuestion(kind, QStringLiteral("120,000"), QStringLiteral("90,000"))});
            // Cleared so that the comparisons further down see only the messages that come after
            // this point.
            script_.shown.clear();
            const DatRecord& added = app_->entries.back();
            QCOMPARE(int(added.subKind), kind);
            QCOMPARE(added.settled, 1);
            QCOMPARE(QString::fromStdU16String(GetText(added.memo)), identity);
            QCOMPARE(GetText(added.counterpart), std::u16string(u"철수"));
            QCOMPARE(added.amount, 120'000);
            // Registering the completing entry also changes the stored loan itself, not just the
            // new entry.
            QCOMPARE(storedLoan().settled, 1);
            QCOMPARE(openCounts(), (QList<int>{0, 1}));
            // The add rewrote the whole file: the loan is stored completed.
            QCOMPARE(FileDiffersFromMemory(), QString());

            // The completed loan is no longer offered; the other kind still lists its own.
            Select(page, CLoanInputDlg::kKindList, kind);
            // With nothing left to settle, choosing the kind gives the message and puts the list
            // back on the lend.
            QCOMPARE(script_.shown, std::vector<QString>{nothingLeft});
            QCOMPARE(Combo(page, CLoanInputDlg::kKindList)->currentIndex(), kLendKind);
            Select(page, CLoanInputDlg::kKindList, otherKind);
            QCOMPARE(Items(Combo(page, CLoanInputDlg::kOpenLoans)), QStringList{other});

            // Modify the earlier, not completing entry (rows: 영희's loan, part, completion).
            ShowList(screen, 0);
            QCOMPARE(RowAmounts(screen), (QList<int>{9'000, 30'000, 120'000}));
            // The ledger has four entries and the window three, so the loan itself is above the
            // window and row 1 is the 30,000 part.
            QVERIFY(ChooseFromRowMenu(screen, 1, CNewEntryDlg::kModify));
            QVERIFY(screen.modifyMode);
            // Its loan cannot be changed: the list holds its own text only, disabled (though
            // no loan of its kind is open); so are 구분 and the date.
            QCOMPARE(Items(Combo(page, CLoanInputDlg::kOpenLoans)), QStringList{identity});
            QVERIFY(!Combo(page, CLoanInputDlg::kOpenLoans)->isEnabled());
            QCOMPARE(Combo(page, CLoanInputDlg::kKindList)->currentIndex(), kind);
            QVERIFY(!Combo(page, CLoanInputDlg::kKindList)->isEnabled());
            QVERIFY(!page->Item(CLoanInputDlg::kDateField)->isEnabled());
            QVERIFY(!page->Control<QCheckBox>(CLoanInputDlg::kCompleted)->isChecked());
            QCOMPARE(amount->value(), 30'000);
            // What is open leaves out the entry being modified: 120,000 less the completing
            // 120,000 is 0. So even 40,000 is more than is open and the question names 0.
            TypeOver(page, CLoanInputDlg::kAmount, QStringLiteral("40000"));
            script_.answers.push_back(true);  // the completion took all that was open
            Register(page);
            QVERIFY(!screen.modifyMode);
            QCOMPARE(FileDiffersFromMemory(), QString());  // written at once
            QVERIFY(Combo(page, CLoanInputDlg::kKindList)->isEnabled());
        });
        QCOMPARE(script_.shown,
                 (std::vector<QString>{nothingLeft, OverQuestion(kind, QStringLiteral("40,000"),
                                                                 QStringLiteral("0"))}));
        QCOMPARE(AmountsOf(app_->entries), (QList<int>{120'000, 9'000, 40'000, 120'000}));
        // The modified entry keeps its place as the third in the ledger.
        const DatRecord& modified = *std::next(app_->entries.begin(), 2);
        QCOMPARE(QString::fromStdU16String(GetText(modified.memo)), identity);
        QCOMPARE(modified.settled, 0);
        // The entry saved last decides: it does not complete the loan, so the loan is open again
        // although the completing entry of 120,000 is still in the ledger.
        QCOMPARE(storedLoan().settled, 0);
        QCOMPARE(openCounts(), (QList<int>{1, 1}));
        QCOMPARE(FileDiffersFromMemory(), QString());
    }

    // The row menu's 삭제 on the ledger of GivenCollectedLend.
    void rowMenuDelete_data() {
        QTest::addColumn<int>("between");
        QTest::addColumn<bool>("tail");
        QTest::addColumn<int>("scrolls");  // Up on row 0 before the row is chosen
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QList<int>>("remaining");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("openLends");
        // Two presses of Up bring the lend to row 0. Deleting it takes both collects along, and
        // the three entries left fill the window.
        QTest::newRow("a lend with both collects on screen")
            << 0 << true << 2 << 0 << true << QList<int>{1'000, 5'000, 6'000}
            << QList<int>{1'000, 5'000, 6'000} << 0;
        // Four entries, so the lend is at the top without scrolling. Only the 1,000 is left, and
        // the list must shrink to one row.
        QTest::newRow("a lend whose collects are the newest entries")
            << 0 << false << 0 << 0 << true << QList<int>{1'000} << QList<int>{1'000} << 0;
        // Nine entries: five presses move the window from 70,000 to the lend, with 30,000 and
        // 2,000 below it. The collect of 70,000 is out of sight and has to go as well.
        QTest::newRow("a lend with a collect below the window")
            << 3 << true << 5 << 0 << true << QList<int>{1'000, 2'000, 3'000, 4'000, 5'000, 6'000}
            << QList<int>{2'000, 3'000, 4'000} << 0;
        // Only the collect goes. Without its completing entry the lend counts as open, and the
        // window moves back by one to include the 30,000.
        QTest::newRow("the completing collect: its lend is open again")
            << 0 << true << 0 << 0 << true << QList<int>{1'000, 100'000, 30'000, 5'000, 6'000}
            << QList<int>{30'000, 5'000, 6'000} << 1;
        // Here openLends is 0 for a different reason than above: the lend is still there, but
        // completed.
        QTest::newRow("answered No: nothing goes")
            << 0 << true << 2 << 0 << false
            << QList<int>{1'000, 100'000, 30'000, 70'000, 5'000, 6'000}
            << QList<int>{100'000, 30'000, 70'000} << 0;
    }
    void rowMenuDelete() {
        QFETCH(int, between);
        QFETCH(bool, tail);
        QFETCH(int, scrolls);
        QFETCH(int, row);
        QFETCH(bool, yes);
        QFETCH(QList<int>, remaining);
        QFETCH(QList<int>, rows);
        QFETCH(int, openLends);
        GivenCollectedLend(between, tail);
        script_.answers.push_back(yes);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            ShowList(screen, scrolls);
            QVERIFY(ChooseFromRowMenu(screen, row, CNewEntryDlg::kDelete));
            QCOMPARE(RowAmounts(screen), rows);
            QCOMPARE(screen.list()->ItemCount(), int(rows.size()));
            // Column 3 shows the amount. The texts are checked besides the row entries, as the
            // drawn list could lag behind the entries it stands for.
            for (int r = 0; r < screen.list()->ItemCount(); ++r)
                QCOMPARE(screen.list()->ItemText(r, 3),
                         QString::fromStdU16String(FormatAmount(rows[r])));
            // A change made through the menu is written at once.
            QCOMPARE(FileDiffersFromMemory(), QString());
            QCOMPARE(NewEntryTotals::LentLoans(*app_).count, openLends);
            // The wallet follows the entries that are left.
            QCOMPARE(screen.walletBalance(), app_->Wallet());
        });
        QCOMPARE(script_.shown, std::vector<QString>{QStringLiteral("삭제하시겠습니까?")});
        QCOMPARE(AmountsOf(app_->entries), remaining);
        const bool lendLeft = remaining.contains(100'000);
        QCOMPARE(app_->lentLoans.size(), std::size_t(lendLeft ? 1 : 0));
        // When the lend is left, its record in the loan list must carry the same state: open after
        // its completing collect was deleted, completed after a no.
        if (lendLeft) QCOMPARE(app_->lentLoans.front().settled, openLends == 1 ? 0 : 1);
    }

    // Only the loan's collects and repayments go with it: a cash entry whose description
    // happens to read like the loan's identity text stays.
    void deletingALendKeepsEntriesThatOnlyReadLikeIt() {
        const DatRecord lend = Loan({2006, 5, 1}, 0, u"철수", 100'000);
        // The cash entry has the identity text as its memo, the same text the collect carries.
        // Matching by memo alone would delete it with the lend; the kind of entry has to count
        // too.
        Given({lend, SettlementOf(lend, {2006, 5, 2}, 30'000, 0),
               Cash({2006, 5, 3}, 1, u"식비", CLedgerApp::LoanIdentityText(lend), 4'000)});
        script_.answers.push_back(true);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            ShowList(screen, 0);
            QVERIFY(ChooseFromRowMenu(screen, 0, CNewEntryDlg::kDelete));
            QCOMPARE(RowAmounts(screen), QList<int>{4'000});
        });
        QCOMPARE(AmountsOf(app_->entries), QList<int>{4'000});
        QCOMPARE(FileDiffersFromMemory(), QString());
    }

    // A modified collect refused as a duplicate still leaves its loan in the state it asked
    // for, and that state is written at once.
    void aRefusedModifyOfACollectKeepsTheLoansNewState() {
        const DatRecord lend = Loan({2006, 5, 1}, 0, u"철수", 100'000);
        // The completing collect, then an open one of the same day that reopened the loan.
        Given({lend, SettlementOf(lend, {2006, 5, 2}, 30'000, 1),
               SettlementOf(lend, {2006, 5, 2}, 30'000, 0)});
        // Checks the setup: the later settlement, not completing, has opened the loan again
        // although the first one completed it.
        QCOMPARE(app_->entries.front().settled, std::uint8_t{0});
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            ShowList(screen, 0);
            // Row 2 is the second settlement, which differs from the first only in that it does
            // not complete the loan.
            QVERIFY(ChooseFromRowMenu(screen, 2, CNewEntryDlg::kModify));
            CLoanInputDlg* page = qobject_cast<CLoanInputDlg*>(Page(screen, kLoanTab));
            QVERIFY(ClickId(
                page, CLoanInputDlg::kCompleted));  // 대차 완료: the same as the first collect now
            // Ticking the completion box puts the full 100,000 into the amount, so 30,000 is typed
            // again to match the first collect.
            TypeOver(page, CLoanInputDlg::kAmount, QStringLiteral("30000"));
            Register(page);
            QCOMPARE(LastShown(), QStringLiteral("동일한 데이터가 존재합니다"));
            // The entry being modified is still there: a refused change must not lose it.
            QCOMPARE(app_->entries.size(), std::size_t(3));
            // The loan went from open to completed although the entry was refused, and the file
            // must already hold that state.
            QCOMPARE(app_->entries.front().settled, std::uint8_t{1});
            QCOMPARE(FileDiffersFromMemory(), QString());
        });
        // Checked again with the screen closed, so closing neither undoes the state nor leaves the
        // file behind.
        QCOMPARE(app_->entries.front().settled, std::uint8_t{1});
        QCOMPARE(FileDiffersFromMemory(), QString());
    }

    // 수정 of the lend of GivenCollectedLend: 100,000 becomes 150,000. The screen asks first,
    // naming the collects the change would remove; 예 takes them out, 아니오 changes nothing.
    void modifyingALendsAmountAsksBeforeItDropsItsSettlements_data() {
        QTest::addColumn<int>("between");
        QTest::addColumn<bool>("tail");
        QTest::addColumn<int>("scrolls");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QList<int>>("remaining");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("both collects on screen")
            << 0 << true << 2 << true << QList<int>{1'000, 150'000, 5'000, 6'000}
            << QList<int>{150'000, 5'000, 6'000};
        // The window then shrinks and takes the entry before it in as row 0.
        QTest::newRow("the collects are the newest entries")
            << 0 << false << 0 << true << QList<int>{1'000, 150'000} << QList<int>{1'000, 150'000};
        // The 70,000 collect is below the window, yet it is removed with the other one. Both lie
        // after the lend, so the lend stays at row 0 and the later entries move up.
        QTest::newRow("a collect below the window")
            << 3 << true << 5 << true
            << QList<int>{1'000, 150'000, 2'000, 3'000, 4'000, 5'000, 6'000}
            << QList<int>{150'000, 2'000, 3'000};
        QTest::newRow("answered No")
            << 0 << true << 2 << false << QList<int>{1'000, 100'000, 30'000, 70'000, 5'000, 6'000}
            << QList<int>{100'000, 30'000, 70'000};
    }
    void modifyingALendsAmountAsksBeforeItDropsItsSettlements() {
        QFETCH(int, between);
        QFETCH(bool, tail);
        QFETCH(int, scrolls);
        QFETCH(bool, yes);
        QFETCH(QList<int>, remaining);
        QFETCH(QList<int>, rows);
        GivenCollectedLend(between, tail);
        // Copies of whole records, so that the "no" row can be compared byte for byte and not by
        // amounts alone.
        const std::vector<DatRecord> before(app_->entries.begin(), app_->entries.end());
        script_.answers.push_back(yes);

        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            ShowList(screen, scrolls);
            QCOMPARE(RowAmounts(screen).front(), 100'000);
            QVERIFY(ChooseFromRowMenu(screen, 0, CNewEntryDlg::kModify));
            auto* page = qobject_cast<CLoanInputDlg*>(Page(screen, kLoanTab));
            QVERIFY(page != nullptr && page->isVisible());
            QCOMPARE(Combo(page, CLoanInputDlg::kPerson)->currentText(), QStringLiteral("철수"));
            QCOMPARE(page->Control<CAmountEdit>(CLoanInputDlg::kAmount)->value(), 100'000);
            TypeOver(page, CLoanInputDlg::kAmount, QStringLiteral("150000"));
            Register(page);
            // The question counts both collects and adds them up, 30,000 + 70,000 = 100,000, also
            // when one of them is outside the window.
            QCOMPARE(script_.shown,
                     std::vector<QString>{QStringLiteral(
                         "이 대출의 회수 2건(100,000원)이 함께 삭제됩니다. 수정하시겠습니까?")});
            QCOMPARE(screen.modifyMode, !yes);  // 아니오 leaves the form to be put right
            QCOMPARE(RowAmounts(screen), rows);
            QCOMPARE(screen.walletBalance(), app_->Wallet());
            const OpenLoans lent = NewEntryTotals::LentLoans(*app_);
            // With its collects gone the lend is open again at the new amount, so one loan of
            // 150,000 is counted. After a no it is still completed, and the count and sum are 0.
            QCOMPARE(lent.count, yes ? 1 : 0);
            QCOMPARE(lent.sum, std::int64_t{yes ? 150'000 : 0});
            // Written at once, while the screen is open.
            QCOMPARE(FileDiffersFromMemory(), QString());
        });
        QCOMPARE(AmountsOf(app_->entries), remaining);
        if (yes) {
            // The second entry is the lend, as the 1,000 of April comes before it.
            const DatRecord& modified = *std::next(app_->entries.begin());
            QCOMPARE(GetText(modified.counterpart), std::u16string(u"철수"));
            QCOMPARE(modified.settled, 0);
        } else {
            // Given both ends of both ranges, std::equal also fails when the lengths differ.
            QVERIFY(std::equal(app_->entries.begin(), app_->entries.end(), before.begin(),
                               before.end(), SameBytes));
        }
        QCOMPARE(FileDiffersFromMemory(), QString());
    }

    // 수정 of the lend's memo (이사 비용 -> 이사비) keeps its counterpart and amount: no question,
    // its collects stay tied to it, the loan stays completed and the totals stay as they were.
    void modifyingALendsMemoKeepsItsSettlements() {
        GivenCollectedLend(0, true);
        DatRecord& lend = *std::next(app_->entries.begin());
        QCOMPARE(lend.settled, 1);
        // The memo of a lend is not part of its identity text, which holds date, person and
        // amount. Changing it here therefore does not cut the ties to the collects.
        SetText(lend.memo, u"이사 비용");
        // The record was changed directly in memory, so the file has to be rewritten and the loan
        // lists rebuilt before the screen opens. Otherwise both would still hold the old memo.
        QCOMPARE(app_->SaveLedger(kov::kSaveRewrite), 0);
        app_->RebuildLoanLists();
        const std::vector<DatRecord> before(app_->entries.begin(), app_->entries.end());
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            // Taken before the change: a modification that removed the lend or its collects and
            // did not put them back would move these balances.
            const std::int64_t wallet = screen.walletBalance();
            const std::int64_t total = screen.totals().totalBalance();
            ShowList(screen, 2);
            QCOMPARE(RowAmounts(screen), (QList<int>{100'000, 30'000, 70'000}));
            QVERIFY(ChooseFromRowMenu(screen, 0, CNewEntryDlg::kModify));
            auto* page = qobject_cast<CLoanInputDlg*>(Page(screen, kLoanTab));
            QVERIFY(page != nullptr && page->isVisible());
            TypeOver(page, CLoanInputDlg::kMemo, QStringLiteral("이사비"));
            Register(page);
            // On a failure the text of the unexpected message is printed.
            QVERIFY2(script_.shown.empty(), qPrintable(LastShown()));
            QVERIFY(!screen.modifyMode);
            QCOMPARE(RowAmounts(screen), (QList<int>{100'000, 30'000, 70'000}));
            QCOMPARE(screen.walletBalance(), wallet);
            QCOMPARE(screen.totals().totalBalance(), total);
            QCOMPARE(NewEntryTotals::LentLoans(*app_).count, 0);  // still completed
            QCOMPARE(FileDiffersFromMemory(), QString());
        });
        QCOMPARE(app_->entries.size(), before.size());
        auto it = app_->entries.begin();
        for (std::size_t i = 0; i < before.size(); ++i, ++it) {
            // Index 1 is the lend, the one record allowed to differ; the others must match byte
            // for byte.
            if (i == 1) {
                QCOMPARE(GetText(it->memo), std::u16string(u"이사비"));
                QCOMPARE(it->settled, 1);
            } else {
                QVERIFY(SameBytes(*it, before[i]));  // the collects as they were
            }
        }
    }

    void accountMediumEnablesDetail_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mediumList");
        // Lend and borrow share one medium list and collect and repay another, so the row names
        // the list that is visible for its kind.
        QTest::newRow("대출") << kLendKind << CLoanInputDlg::kLendMedium;
        QTest::newRow("차입") << kBorrowKind << CLoanInputDlg::kLendMedium;
        QTest::newRow("회수") << kCollectKind << CLoanInputDlg::kSettleMedium;
        QTest::newRow("상환") << kRepayKind << CLoanInputDlg::kSettleMedium;
    }
    void accountMediumEnablesDetail() {
        QFETCH(int, kind);
        QFETCH(int, mediumList);
        // One open lend and one open borrow, so that collect and repay both have something to
        // settle and can be chosen.
        Given({Loan({2006, 5, 10}, 0, u"철수", 120'000), Loan({2006, 5, 11}, 1, u"은행", 9'000)});
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CLoanInputDlg* page = LoanPage(screen);
            if (kind != kLendKind) Select(page, CLoanInputDlg::kKindList, kind);
            QCOMPARE(Combo(page, CLoanInputDlg::kKindList)->currentIndex(), kind);
            // Starts with the state of a new form, which is in cash. The mediums 1, 2, 1, 0 then
            // give on, off, on, off: only the account medium needs the details.
            QList<bool> enabled{page->Item(CLoanInputDlg::kDetail)->isEnabled()};
            for (const int medium : {1, 2, 1, 0}) {
                Select(page, mediumList, medium);
                enabled << page->Item(CLoanInputDlg::kDetail)->isEnabled();
            }
            QCOMPARE(enabled, (QList<bool>{false, true, false, true, false}));
            // A new kind starts again in cash, with 상세 off.
            Select(page, mediumList, 1);
            // A lend changes to a borrow and the other kinds change to a lend, so the kind is a
            // new one in each row.
            Select(page, CLoanInputDlg::kKindList, kind == kLendKind ? kBorrowKind : kLendKind);
            QVERIFY(!page->Item(CLoanInputDlg::kDetail)->isEnabled());
        });
        QVERIFY(script_.shown.empty());
    }
};

// Each test slot runs with a QApplication made by this macro. The moc output is included below
// because the Q_OBJECT class is defined here and not in a header.
QTEST_MAIN(LoanPageTest)
#include "tst_loanpage.moc"
