/*
 * Drives the functions that add, change and delete cards, accounts and categories in a started
 * ledger, and the settlement that brings an account to a given balance. Each call returns a result
 * code, which RegisterMessage turns into the user's text, and leaves its effect in the app's
 * lists; the tests check both, and that a refusal leaves the lists alone. Settlements also add an
 * entry and save, so their test reads the data file back. The fixture starts a new ledger for each
 * test, but the cases of one loop share it: they either reset the lists first or build on what
 * earlier cases left.
 */
#include "core/Registers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "core/LedgerBuilder.h"

namespace kov {
namespace {

using test::Concat;
using test::DefaultExpense;
using test::DefaultIncome;
using test::Names;
using test::NamesIn;
using test::NamesOf;

// Works on its own copy, so the caller's list stays whole. The list must not be empty, since
// erasing begin() would then be undefined.
Names WithoutFirst(Names names) {
    names.erase(names.begin());
    return names;
}

// Compares whole records, so text left behind a terminator or a changed reserved byte counts as a
// difference too.
bool SameBytes(const CrdRecord& a, const CrdRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A started ledger (default categories) with nothing else in it.
class RegistersTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running on a ledger that did not start.
    void SetUp() override { ASSERT_EQ(ledger.Start(), 0); }
    CLedgerApp& app() { return *ledger; }

    test::TestLedger ledger;
};

// Only two texts use the argument: the name of the missing account and the length limit. The other
// rows pass it empty, and kRegisterOk yields an empty text.
TEST(RegisterMessageTest, EveryResultHasItsText) {
    const struct {
        int result;
        std::u16string_view arg;
        std::u16string_view text;
    } cases[] = {
        {kCardNameEmpty, u"", u"카드명을 입력해주십시오"},
        {kCardExists, u"", u"동일한 카드가 존재합니다"},
        {kAccountNameEmpty, u"", u"이름을 입력해 주십시오"},
        {kAccountNotChosen, u"", u"계좌를 선택해 주십시오"},
        {kAccountMissing, u"월급", u"계좌(월급)가 존재하지 않습니다"},
        {kSettleNameEmpty, u"", u"계좌명을 입력하여 주십시오"},
        {kCategoryNameEmpty, u"", u"내용을 입력해 주십시오"},
        {kCategoryExists, u"", u"동일한 분류가 존재합니다"},
        {kCategoryLimit, u"", u"분류는 30개 이하로 제한됩니다"},
        {kCategoryLastOne, u"", u"적어도 한개의 분류가 필요합니다"},
        {kNameTooLong, u"7", u"이름이 너무 깁니다 (7자 이하)"},
        {kPayDayInvalid, u"", u"결제일이 올바르지 않습니다"},
        {kRegisterOk, u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(RegisterMessage(c.result, c.arg), c.text);
    }
    // Each limit is one unit less than the record's field, as the last unit holds the terminator:
    // 8 units for card and account names, 16 for categories.
    EXPECT_EQ(kCardNameMax, 7u);
    EXPECT_EQ(kAccountNameMax, 7u);
    EXPECT_EQ(kCategoryNameMax, 15u);
}

// --- Cards ---

TEST(CardCompaniesTest, TheTableInItsOrderWithOneGrade) {
    const Names expected = {u"KB",   u"신한", u"삼성", u"LG",   u"BC",
                            u"현대", u"우리", u"롯데", u"외환", u"기타"};
    // Paired by index with the names above: 삼성 offers 11 payment days, 롯데 only 5.
    const std::vector<std::size_t> dayCounts = {27, 27, 11, 13, 27, 10, 12, 5, 10, 27};
    const auto& companies = CardCompanies();
    // Asserted because the loop indexes both expected lists by the table's size.
    ASSERT_EQ(companies.size(), expected.size());
    for (std::size_t i = 0; i < companies.size(); ++i) {
        const CardCompany& c = companies[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.name, expected[i]);
        EXPECT_EQ(c.periods.size(), dayCounts[i]);
        EXPECT_EQ(c.grades, std::vector<std::u16string_view>{u"등급없음"});
        // Strictly ascending days also rule out the same payment day listed twice for a company.
        for (std::size_t k = 1; k < c.periods.size(); ++k) {
            EXPECT_LT(c.periods[k - 1].payDay, c.periods[k].payDay);
        }
    }
}

TEST(CardCompaniesTest, ProposedPeriodsAdvanceWithThePaymentDay) {
    // Days count on a cycle of 30. For KB, going from payment day 1 to 25 moves each date by 24:
    // 15 becomes 39, less 30 is 9, while the cash start goes from 3 to 27. A day the company does
    // not offer and an unknown company give the same refusal.
    const struct {
        std::u16string_view company;
        int payDay;
        int result;
        int useFrom, useTo, cashFrom, cashTo;
    } cases[] = {
        {u"KB", 1, kRegisterOk, 15, 14, 3, 2},
        {u"KB", 16, kRegisterOk, 30, 29, 18, 17},  // 일시불,할부 "말" ~ 29
        {u"KB", 25, kRegisterOk, 9, 8, 27, 26},
        {u"롯데", 25, kRegisterOk, 1, 30, 27, 26},
        {u"BC", 27, kRegisterOk, 10, 9, 30, 29},
        {u"현대", 26, kRegisterOk, 15, 14, 28, 27},
        {u"LG", 7, kRegisterOk, 23, 22, 9, 8},
        {u"우리", 8, kRegisterOk, 21, 20, 11, 10},
        {u"삼성", 2, kPayDayInvalid, 0, 0, 0, 0},
        {u"삼성", 7, kPayDayInvalid, 0, 0, 0, 0},
        {u"롯데", 1, kPayDayInvalid, 0, 0, 0, 0},
        {u"없는회사", 1, kPayDayInvalid, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.payDay << " of case " << (&c - cases));
        // A new card for each case, so the zeros expected after a refusal show that none of the
        // four dates was written.
        CrdRecord card = MakeCrdRecord();
        EXPECT_EQ(ProposePeriods(c.company, c.payDay, card), c.result);
        EXPECT_EQ(card.useFrom, c.useFrom);
        EXPECT_EQ(card.useTo, c.useTo);
        EXPECT_EQ(card.cashFrom, c.cashFrom);
        EXPECT_EQ(card.cashTo, c.cashTo);
    }
}

TEST(CardCompaniesTest, NoCompanyOffersTheLastDaysAndARefusalKeepsTheCard) {
    // The dates are all non-zero, so a refusal that cleared or partly filled them would show in
    // the byte comparison.
    CrdRecord shown = test::MakeCard(u"생활", 0, 28, 5, 4, 6, 7);
    for (const CardCompany& company : CardCompanies()) {
        for (int day : {28, 29, 30}) {
            CrdRecord card = shown;
            EXPECT_EQ(ProposePeriods(company.name, day, card), kPayDayInvalid);
            EXPECT_TRUE(SameBytes(card, shown));
        }
    }
}

TEST_F(RegistersTest, RegisterCardRefusesBadNamesAndStoresTheFormAsShown) {
    // A check card with a payment day that its company does not offer: stored as shown.
    CrdRecord form = test::MakeCard(u"", 1, 2, 15, 14, 3, 2, u"월급");
    SetText(form.company, u"삼성");
    SetText(form.grade, u"등급없음");

    // The stored name comes from the argument; the form's own name is still empty at this point.
    ASSERT_EQ(RegisterCard(app(), u"체크카드", form), kRegisterOk);
    ASSERT_EQ(app().cards.size(), 1u);
    // The name is the only permitted difference between the form and the stored card; everything
    // else must match byte for byte.
    CrdRecord expected = form;
    SetText(expected.name, u"체크카드");
    EXPECT_TRUE(SameBytes(app().cards.back(), expected));

    const struct {
        std::u16string_view name;
        int result;
    } refused[] = {
        {u"", kCardNameEmpty},
        {u"일곱글자카드명", kRegisterOk},  // seven: fits
        {u"여덟글자의카드명", kNameTooLong},
        {u"체크카드", kCardExists},
        {u"체크카드 ", kRegisterOk},  // names compare exactly
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.result);
        // Taken anew for each case because accepted names stay in the list and the later cases run
        // on top of them.
        const Names before = NamesIn(app().cards);
        EXPECT_EQ(RegisterCard(app(), c.name, form), c.result);
        if (c.result == kRegisterOk) {
            EXPECT_EQ(NamesIn(app().cards), Concat(before, {std::u16string(c.name)}));
        } else {
            EXPECT_EQ(NamesIn(app().cards), before);
        }
    }
}

// An empty name is refused, but a name that no card has is a success that changes nothing, unlike
// DeleteAccount, which reports it.
TEST_F(RegistersTest, DeleteCardRemovesEveryCardOfTheName) {
    app().cards = {test::MakeCard(u"A", 0, 1, 15, 14, 3, 2),
                   test::MakeCard(u"B", 0, 1, 15, 14, 3, 2),
                   test::MakeCard(u"A", 1, 5, 19, 18, 7, 6)};
    EXPECT_EQ(DeleteCard(app(), u""), kCardNameEmpty);
    EXPECT_EQ(app().cards.size(), 3u);
    EXPECT_EQ(DeleteCard(app(), u"없는카드"), kRegisterOk);
    EXPECT_EQ(NamesIn(app().cards), (Names{u"A", u"B", u"A"}));
    // Both cards named A go, although their types and payment days differ; only the name decides.
    EXPECT_EQ(DeleteCard(app(), u"A"), kRegisterOk);
    EXPECT_EQ(NamesIn(app().cards), Names{u"B"});
}

// --- Accounts ---

TEST_F(RegistersTest, RegisterAccountAddsAtZeroOrChangesOnlyInTotal) {
    // 월급 starts inside the total and 저축 outside it, so a change of the flag on the wrong account
    // would show.
    app().accounts = {test::MakeAccount(u"월급", 10000, 1), test::MakeAccount(u"저축", 500, 0)};

    EXPECT_EQ(RegisterAccount(app(), u"", true), kAccountNameEmpty);
    EXPECT_EQ(RegisterAccount(app(), u"일곱글자의계좌", true), kRegisterOk);  // seven
    EXPECT_EQ(RegisterAccount(app(), u"여덟글자의계좌명", true), kNameTooLong);
    // An existing name is not refused as a duplicate, as it is for cards: the account stays in its
    // place with its balance of 10000, and only inTotal changes.
    EXPECT_EQ(RegisterAccount(app(), u"월급", false), kRegisterOk);

    const struct {
        std::u16string_view name;
        std::int32_t balance;
        std::int32_t inTotal;
    } expected[] = {{u"월급", 10000, 0}, {u"저축", 500, 0}, {u"일곱글자의계좌", 0, 1}};
    // Asserted before the walk, which advances the iterator once per expected row without testing
    // for the end.
    ASSERT_EQ(app().accounts.size(), std::size(expected));
    auto it = app().accounts.begin();
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << it->balance);
        EXPECT_EQ(GetText(it->name), e.name);
        EXPECT_EQ(it->balance, e.balance);
        EXPECT_EQ(it->inTotal, e.inTotal);
        ++it;
    }
}

TEST_F(RegistersTest, DeleteAccountNamesTheMissingOne) {
    app().accounts = {test::MakeAccount(u"A", 1), test::MakeAccount(u"B", 2),
                      test::MakeAccount(u"A", 3)};
    EXPECT_EQ(DeleteAccount(app(), u""), kAccountNotChosen);
    // The caller learns that the account is missing and can put its name into the message.
    EXPECT_EQ(DeleteAccount(app(), u"C"), kAccountMissing);
    EXPECT_EQ(app().accounts.size(), 3u);
    // Both accounts named A are removed, whatever their balances.
    EXPECT_EQ(DeleteAccount(app(), u"A"), kRegisterOk);
    EXPECT_EQ(NamesIn(app().accounts), Names{u"B"});
}

TEST_F(RegistersTest, SettlementsBookTheDifferenceOrResetTheBalance) {
    // What the booked entry must hold. It stays empty in the case that books nothing.
    struct Booked {
        std::uint8_t subKind;
        std::u16string_view category;
        std::int32_t amount;
    };
    // A general settlement books the size of the difference, and its sub-kind tells the direction:
    // 10000 to 7000 is a withdrawal of 3000. An initial one books the target itself, whatever the
    // balance was: -300 to 50000 books 50000, and a target of 0 still makes an entry.
    const struct {
        const char* name;
        SettleKind kind;
        std::int32_t balance, target;
        bool recorded;
        Booked booked;
    } cases[] = {
        {"general down: a withdrawal",
         SettleKind::General,
         10000,
         7000,
         true,
         {1, u"정산지출", 3000}},
        {"general up: a deposit", SettleKind::General, 10000, 12500, true, {0, u"정산수입", 2500}},
        {"general to the same balance", SettleKind::General, 10000, 10000, false, {}},
        {"initial to 0", SettleKind::Initial, 10000, 0, true, {3, u"계좌정산", 0}},
        {"initial from a negative",
         SettleKind::Initial,
         -300,
         50000,
         true,
         {3, u"계좌정산", 50000}},
    };
    const Date date{2006, 5, 26};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's entry has to go from memory and, with the save below, from the file,
        // where each recorded case expects exactly one entry.
        app().entries.clear();
        app().SaveLedger(kov::kSaveRewriteNoMirror);
        // The account to settle stands second, so a settlement that took the first account would
        // change the 100 checked below.
        app().accounts = {test::MakeAccount(u"다른", 100), test::MakeAccount(u"월급", c.balance)};

        // Starts as the opposite of the expected answer, so the check passes only if SettleAccount
        // sets it.
        bool recorded = !c.recorded;
        EXPECT_EQ(SettleAccount(app(), u"월급", c.kind, c.target, date, &recorded), kRegisterOk);
        EXPECT_EQ(recorded, c.recorded);
        // With nothing booked, the balance must stay where it was.
        EXPECT_EQ(app().accounts.back().balance, c.recorded ? c.target : c.balance);
        EXPECT_EQ(app().accounts.front().balance, 100);
        if (!c.recorded) {
            EXPECT_TRUE(app().entries.empty());
            continue;
        }
        ASSERT_EQ(app().entries.size(), 1u);
        // The memo is 정: followed by the account name. The comparison covers the whole record, so
        // a field set beyond those named here fails too.
        DatRecord expected = test::EntryMaker(kAccount, c.booked.subKind, c.booked.amount, date)
                                 .Category(c.booked.category)
                                 .Memo(u"정:월급")
                                 .Account(u"월급");
        EXPECT_EQ(std::memcmp(&app().entries.back(), &expected, sizeof expected), 0);

        // Saved at once.
        LedgerCollections file;
        ASSERT_EQ(ReadLedgerFile(ledger.DataFile(), file), 0);
        ASSERT_EQ(file.entries.size(), 1u);
        EXPECT_EQ(std::memcmp(&file.entries.back(), &expected, sizeof expected), 0);
        // The new balance must reach the file together with its entry, or the two would disagree
        // at the next start.
        EXPECT_EQ(file.accounts.back().balance, c.target);
    }
}

TEST_F(RegistersTest, SettlementEdgeCases) {
    const Date date{2006, 5, 26};
    app().accounts = {test::MakeAccount(u"월급", 10000)};

    EXPECT_EQ(SettleAccount(app(), u"", SettleKind::General, 5, date), kSettleNameEmpty);
    // Starts true, so the false checked below has to come from the call.
    bool recorded = true;
    // An unknown account is no error here: the result is kRegisterOk and only the recorded flag
    // tells that nothing was booked.
    EXPECT_EQ(SettleAccount(app(), u"없는계좌", SettleKind::Initial, 5, date, &recorded),
              kRegisterOk);
    EXPECT_FALSE(recorded);
    EXPECT_TRUE(app().entries.empty());
    EXPECT_EQ(app().accounts.front().balance, 10000);

    // The same initial settlement twice on one day: the second entry is refused as a
    // duplicate, and a refused settlement leaves the balance as it was (in memory it would
    // otherwise differ from the file, which keeps no trace of it).
    ASSERT_EQ(SettleAccount(app(), u"월급", SettleKind::Initial, 5000, date, &recorded), 0);
    EXPECT_TRUE(recorded);
    // Moved away from 5000 by hand, so a refused settlement that still set the balance would show.
    app().accounts.front().balance = 9000;
    ledger.messages.shown.clear();
    // The refusal does not appear in the result, which is still 0; the flag and the message shown
    // carry it.
    EXPECT_EQ(SettleAccount(app(), u"월급", SettleKind::Initial, 5000, date, &recorded), 0);
    EXPECT_FALSE(recorded);
    EXPECT_EQ(app().entries.size(), 1u);
    EXPECT_EQ(app().accounts.front().balance, 9000);
    ASSERT_EQ(ledger.messages.shown.size(), 1u);
    EXPECT_EQ(ledger.messages.shown[0].text, u"동일한 데이터가 존재합니다");

    // A difference that one entry cannot hold is not booked wrapped around, and is told.
    app().accounts.front().balance = -2'000'000'000;
    // Emptied so that the count below covers this settlement's message alone.
    ledger.messages.shown.clear();
    // From -2,000,000,000 to 2,000,000,000 the difference is 4,000,000,000, above the
    // 2,147,483,647 that a 32-bit amount can hold. Wrapped around, it would be booked as
    // -294,967,296.
    EXPECT_EQ(SettleAccount(app(), u"월급", SettleKind::General, 2'000'000'000, date, &recorded),
              0);
    EXPECT_FALSE(recorded);
    EXPECT_EQ(app().entries.size(), 1u);
    EXPECT_EQ(app().accounts.front().balance, -2'000'000'000);
    ASSERT_EQ(ledger.messages.shown.size(), 1u);
    EXPECT_EQ(ledger.messages.shown[0].text,
              u"차액(4,000,000,000원)이 한 내역에 담기에 너무 큽니다");
}

// --- Categories ---

TEST_F(RegistersTest, RegisterCategoryLandsBeforeTheBuiltins) {
    // Duplicates are looked for only in the list being changed: 식비 is taken among the expenses but
    // free as an income name.
    const struct {
        const char* name;
        int isExpense;
        std::u16string_view category;
        int result;
    } cases[] = {
        {"new expense", 1, u"간식", kRegisterOk},
        {"new income", 0, u"용돈", kRegisterOk},
        {"an expense name as income", 0, u"식비", kRegisterOk},
        {"empty", 1, u"", kCategoryNameEmpty},
        {"taken in that list", 1, u"식비", kCategoryExists},
        {"a built-in", 0, u"기타수입", kCategoryExists},
        {"fifteen fits", 1, u"열다섯글자로된아주긴분류이름들", kRegisterOk},
        {"sixteen is too long", 1, u"열여섯글자로된아주긴분류이름이다", kNameTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for each case, so a name accepted earlier is neither a duplicate nor part of
        // the expected lists.
        RestoreDefaultCategories(app());
        EXPECT_EQ(RegisterCategory(app(), c.isExpense, c.category), c.result);
        Names income = DefaultIncome(), expense = DefaultExpense();
        if (c.result == kRegisterOk) {
            Names& changed = c.isExpense ? expense : income;
            // The two built-in names stay last, so a new one is expected just before them. After a
            // refusal both lists must equal the defaults.
            changed.insert(changed.end() - 2, std::u16string(c.category));
        }
        EXPECT_EQ(app().incomeCategories.names, income);
        EXPECT_EQ(app().expenseCategories.names, expense);
    }

    // The derived lists follow.
    RestoreDefaultCategories(app());
    ASSERT_EQ(RegisterCategory(app(), 1, u"간식"), kRegisterOk);
    // Fourth from the end, as the two built-ins and then 현금서비스 follow it. The withdrawal list ends
    // with the built-ins, so there the new name is third from the end.
    EXPECT_EQ(app().cardCategories.end()[-4], u"간식");
    EXPECT_EQ(app().cardCategories.back(), u"현금서비스");
    EXPECT_EQ(app().withdrawCategories.end()[-3], u"간식");
}

TEST_F(RegistersTest, RegisterCategoryMovesBuiltinsFromTheMiddleToTheEnd) {
    // The built-ins stand apart and in the opposite order to the one expected afterwards:
    // registering gathers them at the end in a fixed order, while the ordinary names keep theirs
    // and the new one follows them.
    app().expenseCategories.names = {u"식비", u"기타지출", u"교통비", u"정산지출"};
    ASSERT_EQ(RegisterCategory(app(), 1, u"간식"), kRegisterOk);
    EXPECT_EQ(app().expenseCategories.names,
              (Names{u"식비", u"교통비", u"간식", u"정산지출", u"기타지출"}));
}

TEST_F(RegistersTest, ThirtyCategoriesCountingBothLists) {
    // The defaults hold 23; seven more fit.
    for (int i = 0; i < 7; ++i) {
        // Consecutive syllables make seven different names. They alternate between the lists, four
        // as income and three as expense, so neither list reaches the limit alone.
        const std::u16string name = u"분류" + std::u16string(1, char16_t(u'가' + i));
        ASSERT_EQ(RegisterCategory(app(), i % 2, name), kRegisterOk) << i;
    }
    EXPECT_EQ(app().incomeCategories.names.size() + app().expenseCategories.names.size(), 30u);
    // Copies, not references: they must keep the state from before the two refused calls.
    const Names income = app().incomeCategories.names, expense = app().expenseCategories.names;
    EXPECT_EQ(RegisterCategory(app(), 0, u"하나더"), kCategoryLimit);
    EXPECT_EQ(RegisterCategory(app(), 1, u"하나더"), kCategoryLimit);
    EXPECT_EQ(app().incomeCategories.names, income);
    EXPECT_EQ(app().expenseCategories.names, expense);
}

// Deleting a built-in succeeds, but the name is put back at the end of the list, so only its place
// can change. A name the list lacks also gives kRegisterOk and changes nothing.
TEST_F(RegistersTest, DeleteCategoryRemovesTheFirstOfTheName) {
    const struct {
        const char* name;
        int isExpense;
        std::u16string_view category;
        Names income;  // the resulting lists
        Names expense;
    } cases[] = {
        {"a built-in comes back at the end", 0, u"정산수입",
         Concat(NamesOf(kDefaultIncomeCategories), {u"기타수입", u"정산수입"}), DefaultExpense()},
        {"an ordinary one", 1, u"식비", DefaultIncome(), WithoutFirst(DefaultExpense())},
        {"a name the list lacks", 1, u"급여", DefaultIncome(), DefaultExpense()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreDefaultCategories(app());
        EXPECT_EQ(DeleteCategory(app(), c.isExpense, c.category), kRegisterOk);
        EXPECT_EQ(app().incomeCategories.names, c.income);
        EXPECT_EQ(app().expenseCategories.names, c.expense);
    }
    RestoreDefaultCategories(app());
    ASSERT_EQ(DeleteCategory(app(), 1, u"식비"), kRegisterOk);
    // 식비 heads the card list by default, so its absence here shows that the derived list was
    // rebuilt on deletion.
    EXPECT_NE(app().cardCategories.front(), u"식비");

    EXPECT_EQ(DeleteCategory(app(), 1, u""), kCategoryNameEmpty);
    // The last name is refused even though, as a built-in, it would be put back.
    app().incomeCategories.names = {u"정산수입"};
    EXPECT_EQ(DeleteCategory(app(), 0, u"정산수입"), kCategoryLastOne);
    EXPECT_EQ(app().incomeCategories.names, Names{u"정산수입"});
    // An empty list gives the same refusal, not the success of a name that is not found.
    app().incomeCategories.names.clear();
    EXPECT_EQ(DeleteCategory(app(), 0, u"정산수입"), kCategoryLastOne);
}

TEST_F(RegistersTest, RestoreDefaultCategoriesAfterChanges) {
    // One deletion and one addition, in different lists, so restoring must undo both kinds of
    // change.
    ASSERT_EQ(DeleteCategory(app(), 1, u"식비"), kRegisterOk);
    ASSERT_EQ(RegisterCategory(app(), 0, u"용돈"), kRegisterOk);
    RestoreDefaultCategories(app());
    EXPECT_EQ(app().incomeCategories.names, DefaultIncome());
    EXPECT_EQ(app().expenseCategories.names, DefaultExpense());
    // The derived lists must be rebuilt too: 식비 is back in front, and the deposit list again holds
    // one name more than the income list.
    EXPECT_EQ(app().cardCategories.front(), u"식비");
    EXPECT_EQ(app().depositCategories.size(), 1 + DefaultIncome().size());
}

}  // namespace
}  // namespace kov
