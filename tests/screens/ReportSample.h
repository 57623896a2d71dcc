/*
 * Builds one fixed ledger in memory and returns it by value, so each caller gets a copy of its own
 * to change. Category names, accounts and cards are filled in first, then the entries, which refer
 * to them by name: a name changed in one place must be changed in the other too. Small lambdas fix
 * the kind of each common entry, and the few unusual ones are spelled out with EntryMaker.
 */
#pragma once
// A household's spring of 2006 for the report screens: the wallet and three accounts (the
// savings account outside the total balance), a credit and a check card, salaries, card
// payments, monthly transfers to savings, an instalment purchase and a cash lend. Today in
// the tests is 20 June 2006.
#include "core/BuiltinData.h"
#include "core/DataFile.h"
#include "tests/core/LedgerBuilder.h"

namespace kov::test {

inline LedgerCollections ReportSample() {
    using namespace kov::account;
    LedgerCollections l;
    // 용돈 is used by no entry below, so it is an income category without any amounts.
    l.incomeCategories.names = {u"급여", u"이자", u"용돈"};
    l.expenseCategories.names = {u"식비", u"교통비", u"쇼핑", u"공과금", u"문화생활"};
    // The reports replay the entries from zero: the stored balances play no part in them.
    l.accounts = {MakeAccount(u"국민", 0), MakeAccount(u"우리", 0), MakeAccount(u"적금", 0, 0)};
    // The two card payment entries below fall on the 25th and are drawn on 국민, in step with the 25
    // and the account name given here.
    l.cards = {MakeCard(u"신한", 0, 25, 9, 8, 27, 26, u"국민"),
               MakeCard(u"체크", 1, 0, 0, 0, 0, 0, u"우리")};
    // The sub-kind is fixed at 1, so the opening cash income, which needs 0, is built directly
    // with EntryMaker.
    const auto cash = [](Date d, std::u16string_view category, std::int32_t amount,
                         std::u16string_view memo) {
        return EntryMaker(kCash, 1, amount, d).Category(category).Memo(memo);
    };
    const auto card = [](Date d, std::u16string_view name, std::u16string_view category,
                         std::int32_t amount, std::u16string_view memo) {
        return EntryMaker(kCard, 0, amount, d).Card(name).Category(category).Memo(memo);
    };
    const auto bank = [](Date d, int subKind, std::u16string_view category,
                         std::u16string_view account, std::int32_t amount) {
        return EntryMaker(kAccount, subKind, amount, d).Category(category).Account(account);
    };
    // One entry names both accounts, so 적금 gets no deposit entry of its own.
    const auto toSavings = [](Date d) {
        return EntryMaker(kAccount, kTransfer, 300000, d)
            .Category(kAccountTransfer)
            .Account(u"국민")
            .ToAccount(u"적금");
    };
    // Entries stand in date order. The card payments follow from the purchases: 48000 on 25 April
    // is the purchase of 7 April, and 50000 on 25 May is the first of three instalments of 150000.
    const DatRecord entries[] = {
        EntryMaker(kCash, 0, 150000, {2006, 4, 1})
            .Category(kSettleIncome)
            .Place(kMyWallet)
            .Memo(kInitialSettle),
        bank({2006, 4, 1}, kReset, kAccountSettle, u"국민", 1200000),
        bank({2006, 4, 1}, kReset, kAccountSettle, u"우리", 600000),
        bank({2006, 4, 1}, kReset, kAccountSettle, u"적금", 2000000),
        cash({2006, 4, 3}, u"식비", 6500, u"점심"),
        card({2006, 4, 7}, u"신한", u"식비", 48000, u"마트"),
        cash({2006, 4, 12}, u"교통비", 30000, u"교통카드 충전"),
        bank({2006, 4, 25}, kDeposit, u"급여", u"국민", 2400000),
        bank({2006, 4, 25}, kWithdrawal, kCardPayment, u"국민", 48000),
        toSavings({2006, 4, 26}),
        bank({2006, 4, 28}, kWithdrawal, kCashWithdraw, u"국민", 200000),
        cash({2006, 5, 2}, u"식비", 12000, u"저녁"),
        card({2006, 5, 5}, u"신한", u"쇼핑", 150000, u"코트").Instalments(3),
        bank({2006, 5, 10}, kWithdrawal, u"공과금", u"우리", 87000).Memo(u"전기요금"),
        cash({2006, 5, 15}, u"문화생활", 24000, u"영화"),
        EntryMaker(kLoan, 0, 100000, {2006, 5, 20})
            .Counterpart(u"김철수")
            .Memo(u"이사 비용")
            .Medium(0),
        bank({2006, 5, 25}, kDeposit, u"급여", u"국민", 2400000),
        bank({2006, 5, 25}, kWithdrawal, kCardPayment, u"국민", 50000),
        toSavings({2006, 5, 26}),
        bank({2006, 5, 29}, kDeposit, u"이자", u"우리", 3200),
        cash({2006, 6, 1}, u"식비", 8000, u"점심"),
        card({2006, 6, 3}, u"신한", u"식비", 62000, u"마트"),
        bank({2006, 6, 8}, kWithdrawal, kCashWithdraw, u"국민", 150000),
        card({2006, 6, 10}, u"체크", u"쇼핑", 35000, u"신발"),
        cash({2006, 6, 12}, u"교통비", 40000, u"교통카드 충전"),
        cash({2006, 6, 15}, u"식비", 15000, u"외식"),
        bank({2006, 6, 18}, kWithdrawal, u"공과금", u"우리", 92000).Memo(u"가스요금"),
    };
    for (const DatRecord& e : entries) l.entries.push_back(e);
    return l;
}

}  // namespace kov::test
