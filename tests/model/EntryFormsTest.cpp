/*
 * Checks the builders that turn the cash, card, account and loan forms into ledger records, along
 * with their parsers and messages. Small helpers such as CashOf make a form, a fixture method
 * binds the ledger to a builder, and table runners compare either the returned code or the whole
 * record byte by byte. A refused form must leave the record untouched, and an accepted one must
 * replace what an earlier entry left in it. Tests that register their records start the ledger
 * first and then read back the wallet or the open loans.
 */
#include "model/EntryForms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/BuiltinData.h"
#include "core/LedgerBuilder.h"
#include "platform/Text.h"

namespace kov {
namespace {

using test::BytesOf;
using test::EntryMaker;
using test::TestLedger;
using Texts = std::vector<std::u16string>;

// The forms' default date. It has to be the day EntryMaker uses when none is given, because most
// of the expected records below leave their date out.
constexpr std::u16string_view kToday = u"2006/05/17";

// Makes the Korean case texts readable in failure messages.
std::string Utf8(std::u16string_view text) { return platform::ToUtf8(std::u16string(text)); }

// A record that a refused build must leave exactly as it was.
DatRecord Marker() {
    // Amount, texts and fee are all filled, so a builder that clears or half fills the record
    // before refusing shows up in the bytes.
    return EntryMaker(kCash, 1, 777).Category(u"표시").Place(u"표시").Memo(u"표시").Fee(7);
}

// Runs a builder on a marked record: on 0 it returns what was built, otherwise checks that the
// record was left alone.
template <typename Build>
void ExpectCode(int want, const std::string& name, Build build) {
    // Only the code is checked when the build succeeds; the contents of accepted records are the
    // business of ExpectRecords.
    DatRecord out = Marker();
    const int code = build(out);
    EXPECT_EQ(code, want) << name;
    if (code != 0) {
        EXPECT_EQ(BytesOf(out), BytesOf(Marker())) << name;
    }
}

// Tables of forms with the code, or the record, a builder gives for each.
template <typename Form>
struct CodeCase {
    const char* name;
    Form form;
    // 0 for an accepted form, otherwise the code of the check that must fire first.
    int want;
};
template <typename Form>
struct RecordCase {
    const char* name;
    Form form;
    // Compared as a whole, so a field not set here must come out as EntryMaker leaves it.
    DatRecord want;
};

template <typename Form, std::size_t N, typename Build>
void ExpectCodes(const CodeCase<Form> (&cases)[N], Build build) {
    for (const CodeCase<Form>& c : cases) {
        // The runner wants a build that takes only the record, so the case's form is bound here.
        // Each case starts from a fresh marked record.
        ExpectCode(c.want, c.name, [&](DatRecord& out) { return build(c.form, out); });
    }
}

// Each record is built over start, the buffer the page would hold.
template <typename Form, std::size_t N, typename Build>
void ExpectRecords(const RecordCase<Form> (&cases)[N], const DatRecord& start, Build build) {
    for (const RecordCase<Form>& c : cases) {
        // A new copy for each case keeps one build from leaking into the next. A refused build
        // ends the table, since its record would mean nothing, while a byte mismatch lets the
        // remaining cases run.
        DatRecord out = start;
        ASSERT_EQ(build(c.form, out), 0) << c.name;
        EXPECT_EQ(BytesOf(out), BytesOf(c.want)) << c.name;
    }
}

// Leaves the ledger unstarted, which is enough for building records. The methods named after the
// pages return callables for the table runners; these hold the fixture's pointer, so they must not
// outlive the test.
class EntryFormsTest : public ::testing::Test {
protected:
    CLedgerApp& app() { return *ledger; }
    auto Cash() {
        return [this](const CashForm& f, DatRecord& out) { return BuildCashRecord(app(), f, out); };
    }
    auto Card() {
        return [this](const CardForm& f, DatRecord& out) { return BuildCardRecord(app(), f, out); };
    }
    auto Account() {
        return [this](const AccountForm& f, DatRecord& out) {
            return BuildAccountRecord(app(), f, out);
        };
    }
    auto Loan() {
        return [this](const LoanForm& f, DatRecord& out) { return BuildLoanRecord(app(), f, out); };
    }
    TestLedger ledger;
};

// --- Cash ---

CashForm CashOf(int kind, std::u16string_view memo, std::int32_t amount,
                std::u16string_view date = kToday) {
    // Kind 0 is income, 1 expense and 2 a settlement. A settlement gets the expense category here,
    // and Settle() puts the right one in its place.
    CashForm f;
    f.dateText = date;
    f.kindIndex = kind;
    f.category = kind == 0 ? u"급여" : u"식비";
    f.place = u"시장";
    f.memo = memo;
    f.amount = amount;
    return f;
}

TEST_F(EntryFormsTest, CashChecksDateThenDescriptionThenAmount) {
    // Rows with several faults fix the order of the checks: month 13 also lacks description and
    // amount, yet the date's code wins. In 2006 the last valid day is 2007/12/31, and 2008/01/01
    // is refused.
    const CodeCase<CashForm> cases[] = {
        {"month 13", CashOf(1, u"", 0, u"2006/13/01"), kBadDate},
        {"no slashes", CashOf(1, u"", 0, u"20060517"), kBadDate},
        {"year after next", CashOf(1, u"점심", 5000, u"2008/01/01"), kBadDate},
        {"settlement with a bad date", CashOf(2, u"", 0, u"2006/05"), kBadDate},
        {"no description before no amount", CashOf(1, u"", 0), kNoDescription},
        {"income without description", CashOf(0, u"", 5000), kNoDescription},
        {"no amount", CashOf(1, u"점심", 0), kNoAmount},
        {"expense", CashOf(1, u"점심", 5000), 0},
        {"next year is still valid", CashOf(1, u"점심", 5000, u"2007/12/31"), 0},
    };
    ExpectCodes(cases, Cash());
}

TEST_F(EntryFormsTest, CashRecordsCarryTheFormAndCutLongTexts) {
    // 40 characters against a field that keeps 32: the text is cut and the form is still accepted.
    // The first case also shows that a date without leading zeros, 2006/5/9, is read.
    const std::u16string longMemo(40, u'가');
    const RecordCase<CashForm> cases[] = {
        {"expense", CashOf(1, u"점심", 12000, u"2006/5/9"),
         EntryMaker(kCash, 1, 12000, {2006, 5, 9}).Category(u"식비").Place(u"시장").Memo(u"점심")},
        {"income", CashOf(0, u"5월분", 2000000),
         EntryMaker(kCash, 0, 2000000).Category(u"급여").Place(u"시장").Memo(u"5월분")},
        {"description cut to its field", CashOf(1, longMemo, 100),
         EntryMaker(kCash, 1, 100).Category(u"식비").Place(u"시장").Memo(longMemo.substr(0, 32))},
    };
    ExpectRecords(cases, MakeDatRecord(), Cash());
}

// Cash on hand 30,000 by one income.
class WalletTest : public EntryFormsTest {
protected:
    // The income goes through RegisterEntry because the settlements are measured against the
    // wallet that registering keeps. The last check makes sure that the tests really start from
    // 30,000.
    void SetUp() override {
        ASSERT_EQ(ledger.Start(), 0);
        ASSERT_EQ(app().RegisterEntry(
                      EntryMaker(kCash, 0, 30000, {2006, 5, 1}).Category(u"급여").Memo(u"용돈")),
                  0);
        ASSERT_EQ(app().Wallet(), 30000);
    }
    // Index 0 is the initial settlement, any other the general one. The counted cash travels in
    // the form's amount field, and the description stays empty because a settlement writes its
    // own.
    static CashForm Settle(int settleIndex, std::int32_t counted) {
        CashForm f = CashOf(2, u"", counted);
        f.categoryIndex = settleIndex;
        f.category = settleIndex == 0 ? kInitialSettle : kGeneralSettle;
        f.place = u"";  // the page shows 내지갑; the record has it whatever the form holds
        return f;
    }
};

TEST_F(WalletTest, SettlementRecordsTheDifferenceToTheWallet) {
    // A general settlement stores counted minus wallet, with the sign turned into the kind: 25,000
    // - 30,000 gives an expense of 5,000, and 42,000 - 30,000 an income of 12,000. An initial one
    // stores the count itself. Zero is a valid count in both, although an ordinary cash entry of 0
    // is refused.
    const RecordCase<CashForm> cases[] = {
        {"less on hand", Settle(1, 25000),
         EntryMaker(kCash, 1, 5000).Category(u"정산지출").Place(u"내지갑").Memo(u"일반정산")},
        {"more on hand", Settle(1, 42000),
         EntryMaker(kCash, 0, 12000).Category(u"정산수입").Place(u"내지갑").Memo(u"일반정산")},
        {"nothing on hand", Settle(1, 0),
         EntryMaker(kCash, 1, 30000).Category(u"정산지출").Place(u"내지갑").Memo(u"일반정산")},
        {"initial settlement keeps the counted amount", Settle(0, 18000),
         EntryMaker(kCash, 0, 18000).Category(u"정산수입").Place(u"내지갑").Memo(u"초기정산")},
        {"initial settlement of 0", Settle(0, 0),
         EntryMaker(kCash, 0, 0).Category(u"정산수입").Place(u"내지갑").Memo(u"초기정산")},
    };
    ExpectRecords(cases, MakeDatRecord(), Cash());
}

TEST_F(WalletTest, SettlementEqualToTheWalletIsRefused) {
    // 30,000 counted against 30,000 leaves nothing to record.
    ExpectCode(kOwnRule, "equal",
               [&](DatRecord& out) { return BuildCashRecord(app(), Settle(1, 30000), out); });
    EXPECT_EQ(EntryFormMessage(kCash, kOwnRule), u"소지금과 동일하여 정산을 취소합니다");
    // The screen's own running wallet is used when it passes one.
    ExpectCode(0, "host wallet", [&](DatRecord& out) {
        // Against a passed wallet of 29,000 the same count differs by 1,000, so it is accepted
        // although the ledger's own wallet equals it.
        return BuildCashRecord(app(), Settle(1, 30000), 29000, out);
    });
}

TEST_F(WalletTest, RegisteredSettlementsBringTheWalletToTheCountedCash) {
    // The wallet carries over from one step to the next: 30,000 falls by 5,000 to 25,000, then
    // rises by 16,000 to 41,000. The last step is an initial settlement, whose 18,000 replaces the
    // balance; added to it, the wallet would be 59,000.
    for (const auto& [settleIndex, counted] : {std::pair{1, 25000}, {1, 41000}, {0, 18000}}) {
        DatRecord out = MakeDatRecord();
        ASSERT_EQ(BuildCashRecord(app(), Settle(settleIndex, counted), out), 0);
        ASSERT_EQ(app().RegisterEntry(out), 0);
        EXPECT_EQ(app().Wallet(), counted) << settleIndex << " " << counted;
    }
}

TEST(WalletSettlementTest, DifferenceBeyondAnAmountIsRefused) {
    DatRecord out = Marker();
    // The difference is 4,000,000,000, more than the 2,147,483,647 a 32-bit amount can hold. It
    // has to be found too large before it is narrowed, or a wrapped amount would be stored.
    EXPECT_EQ(BuildWalletSettlement({2006, 5, 17}, 1, 2000000000, -2000000000, out), kNoAmount);
    EXPECT_EQ(BytesOf(out), BytesOf(Marker()));
    // The largest difference an amount holds still goes through.
    ASSERT_EQ(BuildWalletSettlement({2006, 5, 17}, 1, 0, -2147483647, out), 0);
    // 0 - (-2,147,483,647) is exactly the limit, and being positive it is recorded as income.
    EXPECT_EQ(out.amount, 2147483647);
    EXPECT_EQ(out.subKind, 0);
}

// --- Card ---

CardForm CardOf(std::u16string_view memo, std::int32_t amount, std::u16string_view instalment,
                std::u16string_view date = kToday) {
    // The instalment is passed as text, as typed, because reading it is one of the checks under
    // test.
    CardForm f;
    f.dateText = date;
    f.cardName = u"생활";
    f.category = u"식비";
    f.place = u"마트";
    f.memo = memo;
    f.amount = amount;
    f.instalment = instalment;
    return f;
}

TEST_F(EntryFormsTest, CardChecksDateDescriptionAmountThenInstalment) {
    // The first form is wrong in all four fields, and each following row mends one more, so every
    // row shows which check comes next. The minimum applies from 50,000: 49,999 in 3 months is
    // refused.
    const CodeCase<CardForm> cases[] = {
        {"bad date first", CardOf(u"", 0, u"abc", u"2006/00/10"), kBadDate},
        {"no description first", CardOf(u"", 0, u"abc"), kNoDescription},
        {"no amount before the instalment", CardOf(u"장보기", 0, u"abc"), kNoAmount},
        {"bad instalment", CardOf(u"장보기", 60000, u"25"), kOwnRule},
        {"instalment under the minimum", CardOf(u"장보기", 49999, u"3"), kOwnRule},
        {"accepted", CardOf(u"장보기", 60000, u"무2"), 0},
    };
    ExpectCodes(cases, Card());
}

TEST_F(EntryFormsTest, CardRecordsCarryTheFormAndKeepWhatTheFormDoesNotHold) {
    DatRecord out = MakeDatRecord();
    // 무2 is stored as 130, which is 128 plus the 2 months.
    ASSERT_EQ(BuildCardRecord(app(), CardOf(u"장보기", 60000, u"무2"), out), 0);
    EXPECT_EQ(BytesOf(out), BytesOf(EntryMaker(kCard, 0, 60000)
                                        .Card(u"생활")
                                        .Category(u"식비")
                                        .Place(u"마트")
                                        .Memo(u"장보기")
                                        .Instalments(130)));

    // A cash service is built like any purchase; the wallet rules follow from its category.
    CardForm service = CardOf(u"현금", 100000, u"1");
    service.category = kCashService;
    // The assignment inside the call resets the record and passes that same object on, so nothing
    // of the purchase above remains.
    ASSERT_EQ(BuildCardRecord(app(), service, out = MakeDatRecord()), 0);
    EXPECT_EQ(GetText(out.category), kCashService);
    EXPECT_EQ(out.instalment, 1);

    // Modifying: the cancelled state, billing shift and billing date of the entry stay.
    const DatRecord loaded = EntryMaker(kCard, 0, 70000, {2006, 5, 2})
                                 .Card(u"예전")
                                 .Category(u"교통비")
                                 .Memo(u"택시")
                                 .Instalments(3)
                                 .Cancelled()
                                 .Shift(-1)
                                 .BillDate({2006, 6, 25});
    // What the form holds replaces the loaded values, including the date, the card and the 3
    // months. The three fields it doesn't hold must come through unchanged, or modifying an entry
    // would lose its billing state.
    out = loaded;
    ASSERT_EQ(BuildCardRecord(app(), CardOf(u"장보기", 60000, u"18"), out), 0);
    EXPECT_EQ(BytesOf(out), BytesOf(EntryMaker(kCard, 0, 60000)
                                        .Card(u"생활")
                                        .Category(u"식비")
                                        .Place(u"마트")
                                        .Memo(u"장보기")
                                        .Instalments(18)
                                        .Cancelled()
                                        .Shift(-1)
                                        .BillDate({2006, 6, 25})));
}

// Goes through the instalment parser directly: which texts count as months, which amounts allow
// them, and which byte comes out.
TEST(InstalmentTest, TextsAndAmounts) {
    struct Case {
        std::u16string_view text;
        std::int32_t amount;
        int want;
        std::uint8_t byte;  // when accepted
    };
    // Plain months run from 1 to 24, and more than 1 needs an amount of 50,000. After 무 they run
    // from 2 to 24 and are stored with 128 added, so 무24 gives 152. Text after the digits is
    // ignored, as in 12개월. A typed 130 is refused although 130 is a valid stored byte: only the
    // prefix leads there. 무4294967298 would read as 2 if the number wrapped at 32 bits.
    const Case cases[] = {
        {u"1", 1, 0, 1},
        {u"1", -5, 0, 1},  // a lump sum has no minimum
        {u"3", 49999, kOwnRule, 0},
        {u"3", 50000, 0, 3},
        {u"2", -5, kOwnRule, 0},
        {u"24", 50000, 0, 24},
        {u"18", 100000, 0, 18},
        {u"12개월", 100000, 0, 12},
        {u" +6", 100000, 0, 6},
        {u"25", 100000, kOwnRule, 0},
        {u"0", 100000, kOwnRule, 0},
        {u"-3", 100000, kOwnRule, 0},
        {u"abc", 100000, kOwnRule, 0},
        {u"", 100000, kOwnRule, 0},
        {u"130", 100000, kOwnRule, 0},
        {u"4294967299", 100000, kOwnRule, 0},  // would read 3 if the number wrapped
        {u"무2", 60000, 0, 130},
        {u"무2", 49999, kOwnRule, 0},
        {u"무24", 50000, 0, 152},
        {u"무 6", 100000, 0, 134},
        {u"무1", 60000, kOwnRule, 0},
        {u"무", 60000, kOwnRule, 0},
        {u"무x3", 60000, kOwnRule, 0},
        {u"무25", 60000, kOwnRule, 0},
        {u"3무", 60000, kOwnRule, 0},  // the months follow the 무
        {u"무4294967298", 60000, kOwnRule, 0},
    };
    for (const Case& c : cases) {
        // No accepted case gives 0xEE, so finding it afterwards proves that a refused text left
        // the byte alone.
        std::uint8_t byte = 0xEE;
        EXPECT_EQ(ParseInstalment(c.text, c.amount, byte), c.want)
            << Utf8(c.text) << " " << c.amount;
        EXPECT_EQ(byte, c.want == 0 ? c.byte : 0xEE) << Utf8(c.text) << " " << c.amount;
    }
}

// --- Account ---

AccountForm AccountOf(int kind, int categoryIndex, std::u16string_view memo, std::int32_t amount,
                      std::u16string_view from = u"월급", std::u16string_view to = u"저축",
                      std::u16string_view date = kToday) {
    // Kind 0 is a deposit, 1 a withdrawal and 2 a transfer. The target account is filled for all
    // three, so the record tests can show that only a transfer stores it.
    AccountForm f;
    f.dateText = date;
    f.kindIndex = kind;
    f.categoryIndex = categoryIndex;
    // A transfer has one fixed category whatever its index. For the other kinds only index 0
    // matters to the checks, so any later index gets the same ordinary category.
    f.category = kind == 2 ? kAccountTransfer : (categoryIndex == 0 ? kCashWithdraw : u"식비");
    f.account = from;
    f.toAccount = to;
    f.memo = memo;
    f.amount = amount;
    return f;
}

TEST_F(EntryFormsTest, AccountChecksDateSameAccountDescriptionThenAmount) {
    // Two empty accounts count as the same account, so a transfer with nothing chosen is caught by
    // that rule. The description is waived for a transfer and for a withdrawal in its first
    // category.
    const CodeCase<AccountForm> cases[] = {
        {"bad date before the same account", AccountOf(2, 0, u"", 0, u"월급", u"월급", u"x/y/z"),
         kBadDate},
        {"transfer to the same account", AccountOf(2, 0, u"", 0, u"월급", u"월급"), kOwnRule},
        {"transfer without accounts", AccountOf(2, 0, u"", 5000, u"", u""), kOwnRule},
        {"transfer needs no description", AccountOf(2, 1, u"", 5000), 0},
        {"first category needs no description", AccountOf(1, 0, u"", 5000), 0},
        {"other category needs one", AccountOf(1, 1, u"", 5000), kNoDescription},
        {"deposit: description before amount", AccountOf(0, 2, u"", 0), kNoDescription},
        {"a fee alone is no amount",
         [] {
             // AccountOf has no parameter for the fee, so the form is finished in place.
             AccountForm f = AccountOf(1, 1, u"점심", 0);
             f.fee = 500;
             return f;
         }(),
         kNoAmount},
        {"withdrawal", AccountOf(1, 1, u"점심", 5000), 0},
    };
    ExpectCodes(cases, Account());
    EXPECT_EQ(EntryFormMessage(kAccount, kOwnRule), u"입/출금 계좌를 다르게 선택하십시오");
}

TEST_F(EntryFormsTest, AccountRecordsCarryTheFormOfTheirKind) {
    // The form still names 저축 as its target, and the expected record has none: a withdrawal must
    // drop it.
    AccountForm withdrawal = AccountOf(1, 0, u"", 50000);
    withdrawal.fee = 500;
    AccountForm transfer =
        AccountOf(2, 0, u"남은 내역", 30000);  // a transfer stores no description
    transfer.fee = 300;
    const RecordCase<AccountForm> cases[] = {
        {"withdrawal without target", withdrawal,
         EntryMaker(kAccount, 1, 50000).Category(u"현금출금").Account(u"월급").Fee(500)},
        {"deposit with description", AccountOf(0, 1, u"이자", 1200),
         EntryMaker(kAccount, 0, 1200).Category(u"식비").Account(u"월급").Memo(u"이자")},
        {"transfer", transfer,
         EntryMaker(kAccount, 2, 30000)
             .Category(u"계좌간이체")
             .Account(u"월급")
             .ToAccount(u"저축")
             .Fee(300)},
    };
    // Built over a loaded entry: the texts a kind does not use are cleared.
    ExpectRecords(cases, EntryMaker(kAccount, 2, 9).Place(u"옛곳").Memo(u"옛내역").ToAccount(u"옛"),
                  Account());
}

// --- Loan ---

LoanForm LendOf(std::u16string_view memo, std::int32_t amount, int medium = 0,
                std::u16string_view account = u"", std::u16string_view date = kToday) {
    // Media 0 and 2 need no account; medium 1 is the account, and the form is refused if that is
    // left empty. The account is empty by default so that this check can be reached.
    LoanForm f;
    f.dateText = date;
    f.kindIndex = 0;
    f.lendMedium = medium;
    f.counterpart = u"철수";
    f.memo = memo;
    f.amount = amount;
    f.account = account;
    return f;
}

LoanForm CollectOf(std::u16string_view loan, std::int32_t amount, bool completed = false,
                   int medium = 0, std::u16string_view account = u"") {
    // A collect takes its medium from settleMedium, not from the lendMedium that LendOf fills.
    // Person and description hold leftovers on purpose: if either turned up in a record, the
    // builder would have read the wrong row.
    LoanForm f;
    f.dateText = kToday;
    f.kindIndex = 2;
    f.counterpart = u"남은 사람";  // the lend row's fields are not read
    f.memo = u"남은 내역";
    f.openLoan = loan;
    f.settleMedium = medium;
    f.completed = completed;
    f.amount = amount;
    f.account = account;
    return f;
}

TEST_F(EntryFormsTest, LoanChecksDateDescriptionAmountThenAccount) {
    // The second and third forms also lack an account although their medium asks for one, so they
    // show that description and amount are checked before it.
    const CodeCase<LoanForm> cases[] = {
        {"bad date first", LendOf(u"", 0, 1, u"", u"2006/05/32"), kBadDate},
        {"lend: description first", LendOf(u"", 0, 1), kNoDescription},
        {"lend: amount before account", LendOf(u"생활비", 0, 1), kNoAmount},
        {"lend by account without one", LendOf(u"생활비", 1000, 1), kOwnRule},
        {"lend by account", LendOf(u"생활비", 1000, 1, u"월급"), 0},
        {"lend in kind", LendOf(u"책", 1000, 2), 0},
        {"collect needs no description", CollectOf(u"5/10 철수 120,000", 1000), 0},
        {"collect: amount first", CollectOf(u"5/10 철수 120,000", 0, false, 1), kNoAmount},
        {"collect by account without one", CollectOf(u"5/10 철수 120,000", 1000, false, 1),
         kOwnRule},
    };
    ExpectCodes(cases, Loan());
    EXPECT_EQ(EntryFormMessage(kLoan, kOwnRule), u"계좌 내역을 적어주십시오");
}

TEST_F(EntryFormsTest, LoanRecordsCarryTheFormOfTheirKind) {
    LoanForm lendByAccount = LendOf(u"생활비", 120000, 1, u"월급");
    lendByAccount.fee = 500;
    // Kind 3, the repay, uses the same fields as a collect, so only the kind is changed.
    LoanForm repay = CollectOf(u"5/3 영희 50,000", 20000, false, 2);
    repay.kindIndex = 3;
    // A collect or repay stores the whole loan text as its description and takes the person out of
    // it: 5/10 철수 120,000 gives 철수. Neither comes from the form's own person and description
    // fields.
    const RecordCase<LoanForm> cases[] = {
        {"lend by account", lendByAccount,
         EntryMaker(kLoan, 0, 120000)
             .Counterpart(u"철수")
             .Memo(u"생활비")
             .Medium(1)
             .Account(u"월급")
             .Fee(500)},
        {"completing collect", CollectOf(u"5/10 철수 120,000", 120000, true),
         EntryMaker(kLoan, 2, 120000).Counterpart(u"철수").Memo(u"5/10 철수 120,000").Settled(1)},
        {"repay in kind", repay,
         EntryMaker(kLoan, 3, 20000).Counterpart(u"영희").Memo(u"5/3 영희 50,000").Medium(2)},
    };
    // Over a buffer from an earlier entry: a lend is never settled, category and place go.
    ExpectRecords(cases, EntryMaker(kLoan, 2, 9).Category(u"옛").Place(u"옛곳").Settled(1), Loan());

    // Modifying a collect: its loan stays the loaded one, whatever the list shows.
    const DatRecord loaded =
        EntryMaker(kLoan, 2, 1000).Counterpart(u"철수").Memo(u"5/10 철수 120,000");
    // The form points to another loan than the loaded record. Amount and completed flag must
    // follow the form, while person and description stay, or the collect would move to a loan it
    // was not made for.
    LoanForm modify = CollectOf(u"5/3 영희 50,000", 3000, true);
    modify.modifying = true;
    DatRecord out = loaded;
    ASSERT_EQ(BuildLoanRecord(app(), modify, out), 0);
    EXPECT_EQ(
        BytesOf(out),
        BytesOf(
            EntryMaker(kLoan, 2, 3000).Counterpart(u"철수").Memo(u"5/10 철수 120,000").Settled(1)));
}

TEST(LoanTextTest, PersonAndAmountOfAnIdentityText) {
    struct Case {
        std::u16string_view text;
        std::u16string_view person;
        std::int32_t amount;
    };
    // The text is a date, a person and an amount parted by blanks. The person is what lies between
    // the first and the last blank, so a name may contain one, and two blanks in a row give an
    // empty name. With a single blank there is no amount, and the last word isn't taken for a
    // person either.
    const Case cases[] = {
        {u"5/17 철수 120,000", u"철수", 120000},
        {u"12/1 영희 1,234,567", u"영희", 1234567},
        {u"5/17  1,000", u"", 1000},                    // no person
        {u"5/17 김 철수 120,000", u"김 철수", 120000},  // a person with a blank
        {u"5/17 철수 -1,500", u"철수", -1500},
        {u"5/17 철수", u"", 0},
        {u"5/17", u"", 0},
        {u"", u"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoanCounterpart(c.text), c.person) << Utf8(c.text);
        EXPECT_EQ(LoanFullAmount(c.text), c.amount) << Utf8(c.text);
    }
    // Ticking the completed box proposes the loan's full amount; without it the proposal is 0.
    EXPECT_EQ(CompletionAmount(u"5/17 철수 120,000", true), 120000);
    EXPECT_EQ(CompletionAmount(u"5/17 철수 120,000", false), 0);
}

// Loan() here makes a ledger record and hides the base fixture's method of that name, so tests of
// this class call BuildLoanRecord directly.
class LoanLedgerTest : public EntryFormsTest {
protected:
    static DatRecord Loan(int subKind, Date date, std::u16string_view person, std::int32_t amount,
                          int settled = 0) {
        return EntryMaker(kLoan, subKind, amount, date)
            .Counterpart(person)
            .Memo(u"빌림")
            .Settled(settled);
    }
    void Fill() {
        // Every entry but the first two lends covers one reason to be left out or kept: borrowed,
        // settled, dated on the day, dated later, from the year before.
        app().entries = {
            Loan(0, {2006, 5, 10}, u"철수", 120000),   Loan(1, {2006, 5, 11}, u"민수", 30000),
            Loan(0, {2006, 5, 12}, u"영희", 50000, 1), Loan(0, {2006, 5, 17}, u"지수", 7000),
            Loan(0, {2006, 5, 20}, u"미래", 9000),     Loan(0, {2005, 12, 31}, u"작년", 1000)};
        // Assigning the entries bypasses registration, so the loan lists have to be rebuilt before
        // they are asked for.
        app().RebuildLoanLists();
    }
};

TEST_F(LoanLedgerTest, OpenLoansAreTheUnsettledOnesUpToTheDate) {
    Fill();
    // The day itself counts, so 5/17 is listed and 5/20 isn't; 영희 is missing because her loan is
    // settled. The texts follow the order of the entries, which puts last year's loan at the end,
    // and they carry no year.
    EXPECT_EQ(OpenLoanTexts(app(), 2, {2006, 5, 17}),
              (Texts{u"5/10 철수 120,000", u"5/17 지수 7,000", u"12/31 작년 1,000"}));
    EXPECT_EQ(OpenLoanTexts(app(), 2, {2006, 5, 20}).size(), 4u);
    // Kind 3 lists what was borrowed, kind 2 what was lent. A kind that settles nothing, such as
    // 0, gets an empty list.
    EXPECT_EQ(OpenLoanTexts(app(), 3, {2006, 5, 17}), (Texts{u"5/11 민수 30,000"}));
    EXPECT_EQ(OpenLoanTexts(app(), 3, {2006, 5, 10}), Texts{});
    EXPECT_EQ(OpenLoanTexts(app(), 0, {2006, 5, 17}), Texts{});
    EXPECT_EQ(NoOpenLoanMessage(2), u"회수할 내역이 없습니다");
    EXPECT_EQ(NoOpenLoanMessage(3), u"상환할 내역이 없습니다");
}

TEST_F(LoanLedgerTest, CompletingCollectClosesItsLoan) {
    // Follows a loan as the page would: lend, register, pick from the open list, collect,
    // register. Unlike the tests that only fill the list, this one needs a started ledger because
    // it registers.
    ASSERT_EQ(ledger.Start(), 0);
    DatRecord lend = MakeDatRecord();
    ASSERT_EQ(BuildLoanRecord(app(), LendOf(u"생활비", 120000, 0, u"", u"2006/05/10"), lend), 0);
    ASSERT_EQ(app().RegisterEntry(lend), 0);
    const Texts open = OpenLoanTexts(app(), 2, {2006, 5, 17});
    ASSERT_EQ(open, Texts{u"5/10 철수 120,000"});

    DatRecord collect = MakeDatRecord();
    // The text from the list goes into the form unchanged, since the collect's record names its
    // loan by that text. Its amount, 120,000, is read from the same text.
    ASSERT_EQ(
        BuildLoanRecord(app(), CollectOf(open[0], CompletionAmount(open[0], true), true), collect),
        0);
    EXPECT_EQ(collect.amount, 120000);
    ASSERT_EQ(app().RegisterEntry(collect), 0);
    // The lend is dated 5/10 and the collect 5/17, so the first entry is still the lend.
    // Registering the collect must have marked it settled, which also takes it off the open list.
    EXPECT_EQ(app().entries.front().settled, 1);
    EXPECT_EQ(OpenLoanTexts(app(), 2, {2006, 5, 17}), Texts{});
}

// --- Messages ---

TEST(EntryFormMessageTest, EachPageHasItsTexts) {
    struct Case {
        EntryKind page;
        int code;
        std::u16string_view text;
    };
    // kOwnRule is one code with a meaning for each page: a count equal to the wallet, a bad
    // instalment, the same account twice, or a missing account. The page therefore has to be
    // passed with it. Success and an unknown code such as -5 both give an empty text.
    const Case cases[] = {
        {kCash, kNoDescription, u"내역을 적어주십시오"},
        {kCash, kNoAmount, u"금액을 적어주십시오"},
        {kCash, kOwnRule, u"소지금과 동일하여 정산을 취소합니다"},
        {kCash, kBadDate, u"일자 입력이 잘못되었습니다"},
        {kCard, kNoDescription, u"내역을 적어주십시오"},
        {kCard, kNoAmount, u"금액을 적어주십시오"},
        {kCard, kOwnRule, u"할부개월이 잘못되었습니다"},
        {kCard, kBadDate, u"일자 입력이 잘못되었습니다"},
        {kAccount, kOwnRule, u"입/출금 계좌를 다르게 선택하십시오"},
        {kAccount, kBadDate, u"일자 입력이 잘못되었습니다"},
        {kLoan, kNoDescription, u"내역을 적어주십시오"},
        {kLoan, kOwnRule, u"계좌 내역을 적어주십시오"},
        {kLoan, 0, u""},
        {kCash, -5, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryFormMessage(c.page, c.code), c.text) << int{c.page} << " " << c.code;
    }
}

}  // namespace
}  // namespace kov
