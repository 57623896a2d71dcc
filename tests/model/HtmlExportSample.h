/*
 * Builds in-memory ledgers through chained entry makers: July fixes the year and month, and the
 * chained calls add the fields an entry needs. Each builder fills the name lists it uses, then
 * copies a local array of records into the ledger's entry list in array order. The first ledger's
 * page is compared byte for byte with stored files, so a changed text, amount or order among its
 * July entries has to be matched there.
 */
#pragma once
// The ledgers the export tests write as pages: one entry of every kind and subKind that changes
// a cell in July 2006 (with one entry just before and one just after the month), whose page is
// tests/fixtures/html-export/basic.html; and one with hostile text in every field that shows.
#include <string_view>

#include "core/CLedgerApp.h"
#include "core/Records.h"
#include "tests/core/LedgerBuilder.h"

namespace kov::test {

// A card entry starts with 1 instalment and the other kinds with 0. The card entry of day 5 keeps
// that 1, while days 3 and 4 set their own value further down the chain.
inline EntryMaker July(int day, EntryKind kind, int subKind, std::int32_t amount) {
    return EntryMaker(kind, subKind, amount, {2006, 7, day}).Instalments(kind == kCard ? 1 : 0);
}

// The 22 July entries are the count that PagesAreTheExpectedBytes expects, so adding or removing
// one changes that number as well as the fixtures.
inline LedgerCollections HtmlExportSample() {
    LedgerCollections l;
    // Entries also use categories outside these lists, such as 카드결제 and 현금입금, because each record
    // carries its category as text. The page is made from the entries alone, so the lists,
    // accounts and cards here do not reach it.
    l.incomeCategories.names = {u"급여", u"이자"};
    l.expenseCategories.names = {u"식비", u"쇼핑", u"공과금"};
    l.accounts = {MakeAccount(u"국민", 1000000), MakeAccount(u"우리", 500000)};
    l.cards = {MakeCard(u"국민", 0, 25, 9, 8, 27, 26, u"국민"),
               MakeCard(u"신한", 0, 25, 9, 8, 27, 26, u"국민"),
               MakeCard(u"삼성", 0, 25, 9, 8, 27, 26, u"우리")};
    // Days 1 and 31 sit on the ends of the month, so a range check that left out either end would
    // lose an entry. Loans and repayments belong together: the memo of day 19 repeats the day,
    // counterpart and amount of day 16, and its 200000 covers that loan whole, so both are
    // settled. Day 20 returns 50000 of the 100000 lent on day 15, so neither is settled. Days 21
    // and 31 do the same for the loans of days 18 and 17.
    const DatRecord entries[] = {
        EntryMaker(kCash, 1, 7000, {2006, 6, 30}).Category(u"식비").Memo(u"6월 말"),
        July(1, kCash, 0, 50000).Category(u"급여").Place(u"회사").Memo(u"월급"),
        July(2, kCash, 1, 4500).Category(u"식비").Place(u"김밥집").Memo(u"점심"),
        July(3, kCard, 0, 90000)
            .Category(u"쇼핑")
            .Place(u"백화점")
            .Memo(u"코트")
            .Card(u"국민")
            .Instalments(0x80 | 3),
        July(4, kCard, 0, 600000)
            .Category(u"쇼핑")
            .Place(u"전자상가")
            .Memo(u"노트북")
            .Card(u"삼성")
            .Instalments(2),
        July(5, kCard, 0, 12000).Category(u"식비").Place(u"식당").Memo(u"저녁").Card(u"신한"),
        July(6, kCard, 0, 3000)
            .Category(u"식비")
            .Place(u"카페")
            .Memo(u"커피")
            .Card(u"신한")
            .Cancelled(),
        July(7, kCard, 0, 200000)
            .Category(u"현금서비스")
            .Place(u"은행")
            .Memo(u"급전")
            .Card(u"국민"),
        // An account entry's place never shows.
        July(8, kAccount, 0, 1000)
            .Category(u"이자")
            .Place(u"은행")
            .Memo(u"예금이자")
            .Account(u"국민"),
        July(9, kAccount, 0, 20000).Category(u"현금입금").Account(u"우리"),
        July(10, kAccount, 1, 30000).Category(u"현금출금").Account(u"국민").Fee(500),
        July(11, kAccount, 1, 45000).Category(u"공과금").Memo(u"전기요금").Account(u"국민"),
        July(12, kAccount, 2, 100000)
            .Category(u"계좌간이체")
            .Account(u"국민")
            .ToAccount(u"우리")
            .Fee(1000),
        July(13, kAccount, 2, 50000)
            .Category(u"계좌간이체")
            .Memo(u"적금")
            .Account(u"국민")
            .ToAccount(u"우리")
            .Fee(1000),
        July(14, kAccount, 1, 102000).Category(u"카드결제").Memo(u"국민카드").Account(u"국민"),
        July(15, kLoan, 0, 100000).Counterpart(u"홍길동").Memo(u"생활비").Medium(0),
        July(16, kLoan, 0, 200000)
            .Counterpart(u"김철수")
            .Settled(1)
            .Medium(1)
            .Account(u"국민")
            .Fee(500),
        July(17, kLoan, 1, 30000).Counterpart(u"이영희").Memo(u"쌀").Medium(2),
        July(18, kLoan, 1, 80000).Counterpart(u"박민수").Memo(u"등록금").Settled(1).Medium(0),
        July(19, kLoan, 2, 200000)
            .Counterpart(u"김철수")
            .Memo(u"7/16 김철수 200000")
            .Settled(1)
            .Medium(1)
            .Account(u"국민"),
        July(20, kLoan, 2, 50000).Counterpart(u"홍길동").Memo(u"7/15 홍길동 100000").Medium(0),
        July(21, kLoan, 3, 80000).Counterpart(u"박민수").Memo(u"7/18 박민수 80000").Settled(1),
        July(31, kLoan, 3, 10000).Counterpart(u"이영희").Memo(u"7/17 이영희 30000").Medium(2),
        EntryMaker(kCash, 0, 9000, {2006, 8, 1}).Category(u"급여").Memo(u"8월 초"),
    };
    for (const DatRecord& e : entries) l.entries.push_back(e);
    return l;
}

// Hostile text, each cut to what its field holds.
inline constexpr std::u16string_view kHostileMemo = u"\"><img src=x onerror=alert(1)>";
// The attribute value has no quotes, so escaping quotes alone would leave this text a working
// element.
inline constexpr std::u16string_view kScriptMemo = u"<svg onload=document.title=7>";
// Ends in something that already looks like an entity. Its ampersand must be escaped again, or the
// page would show a different text from the one stored.
inline constexpr std::u16string_view kHostileName = u"<script>&amp;";  // 13 units
// A bare opening tag, for a field that holds few characters.
inline constexpr std::u16string_view kHostileCard = u"<script>";       // 8 units
// Puts both angle brackets, the ampersand and the quote into a short field.
inline constexpr std::u16string_view kHostileAccount = u"<img>&\"";    // 7 units
// Would end its table cell early if it were written as it stands.
inline constexpr std::u16string_view kClosingCell = u"</TD>\"";        // 6 units

// Entries of every kind with hostile text in every field that shows, in July 2006.
inline LedgerCollections HostileLedger() {
    LedgerCollections l;
    l.expenseCategories.names = {std::u16string(kHostileName)};
    // HostileLedgerAddsNoElementOrAttribute counts the cells of these seven entries, so a new
    // entry here changes the sum there.
    const DatRecord entries[] = {
        July(1, kCash, 1, 1000).Category(kHostileName).Place(kHostileName).Memo(kHostileMemo),
        July(2, kCash, 1, 2000).Category(kHostileName).Place(kHostileName).Memo(kScriptMemo),
        July(3, kCard, 0, 3000)
            .Category(kHostileName)
            .Place(kHostileName)
            .Memo(kScriptMemo)
            .Card(kHostileCard)
            .Instalments(3),
        July(4, kAccount, 1, 4000)
            .Category(kHostileName)
            .Memo(kHostileMemo)
            .Account(kHostileAccount),
        July(5, kAccount, 2, 5000)
            .Category(kHostileName)
            .Account(kHostileAccount)
            .ToAccount(kClosingCell)
            .Fee(100),
        July(6, kLoan, 0, 6000)
            .Counterpart(kHostileName)
            .Memo(kHostileMemo)
            .Medium(1)
            .Account(kClosingCell),
        July(7, kLoan, 2, 7000).Counterpart(kHostileName).Memo(kScriptMemo),
    };
    for (const DatRecord& e : entries) l.entries.push_back(e);
    return l;
}

}  // namespace kov::test
