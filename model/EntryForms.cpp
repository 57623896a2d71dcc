/*
 * Turns the texts and choices of an entry page into a checked record. The builders work on a copy
 * of out made by Begin and assign it back just before returning 0, so a check may come after
 * fields were already written. When several rules are broken, the first check reached decides the
 * code, which EntryFormMessage turns into the page's words. For collects and repays, OpenLoanTexts
 * lists the loans as identity texts, LoanCounterpart and LoanFullAmount take such a text apart
 * again, and LoanStillOpen gives the figure that OverSettlementQuestion shows.
 */
#include "model/EntryForms.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/BuiltinData.h"

namespace kov {
namespace {

constexpr std::u16string_view kNoDescriptionText = u"내역을 적어주십시오";
constexpr std::u16string_view kNoAmountText = u"금액을 적어주십시오";
constexpr std::u16string_view kBadDateText = u"일자 입력이 잘못되었습니다";
constexpr std::u16string_view kSameAsWalletText = u"소지금과 동일하여 정산을 취소합니다";
constexpr std::u16string_view kBadInstalmentText = u"할부개월이 잘못되었습니다";
constexpr std::u16string_view kSameAccountText = u"입/출금 계좌를 다르게 선택하십시오";
constexpr std::u16string_view kNoAccountText = u"계좌 내역을 적어주십시오";
constexpr std::u16string_view kNothingToCollect = u"회수할 내역이 없습니다";
constexpr std::u16string_view kNothingToRepay = u"상환할 내역이 없습니다";

// The kind lists of the pages hold the subKinds in their order; the cash page's third item
// is the wallet settlement.
constexpr int kCashSettle = 2;
constexpr int kMaxInstalments = 24;
constexpr std::uint8_t kInterestFree = 0x80;
constexpr char16_t kFree = u'무';

// A space, or a control character from tab to carriage return; a full-width space does not count.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The leading digits of s; past the int32 range it stops growing, so a long run of digits
// cannot wrap back into a valid value.
std::int64_t ReadDigits(std::u16string_view s) {
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < s.size() && IsDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - u'0');
        // Cut back after every digit, the value is at most 21474836489 before the next cut, far
        // inside 64 bits.
        if (value > kCap) value = kCap;
    }
    return value;
}

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

// The working copy of out with what every page writes first: the date and the page's kind.
DatRecord Begin(const DatRecord& out, const Date& date, EntryKind kind) {
    // Starting from out is what keeps the fields a page does not write.
    DatRecord r = out;
    r.year = date.year;
    r.month = date.month;
    r.day = date.day;
    r.kind = kind;
    return r;
}

// Begin with the date of the date field's text; false when the text is no valid date.
bool Begin(const CLedgerApp& app, std::u16string_view dateText, EntryKind kind,
           const DatRecord& out, DatRecord& r) {
    Date date = app.Today();
    if (app.ParseDate(dateText, date) < 0) return false;
    r = Begin(out, date, kind);
    return true;
}

}  // namespace

int BuildWalletSettlement(const Date& date, int settleIndex, std::int32_t counted,
                          std::int64_t wallet, DatRecord& out) {
    DatRecord r = Begin(out, date, kCash);
    // The initial settlement does not look at the wallet, so a count of 0 is stored like any
    // other.
    if (settleIndex == 0) {
        r.subKind = cash::kIncome;
        SetText(r.category, kSettleIncome);
        SetText(r.memo, kInitialSettle);
        r.amount = counted;
    } else {
        // Computed in 64 bits, as the wallet may exceed the int32 range. With 30000 counted and
        // 45000 in the wallet, d is -15000 and is stored as an expense of 15000: the sign goes
        // into subKind and category, the size into amount.
        const std::int64_t d = counted - wallet;
        if (d == 0) return kOwnRule;
        const std::int64_t amount = d > 0 ? d : -d;
        // This must come before the cast below, which would otherwise change a larger difference
        // into another amount.
        if (amount > std::numeric_limits<std::int32_t>::max()) return kNoAmount;
        r.subKind = d > 0 ? cash::kIncome : cash::kExpense;
        SetText(r.category, d > 0 ? kSettleIncome : kSettleExpense);
        SetText(r.memo, kGeneralSettle);
        r.amount = static_cast<std::int32_t>(amount);
    }
    // The page fixes the place of a settlement to the wallet; the initial settlement is known
    // by it when the wallet is summed.
    SetText(r.place, kMyWallet);
    out = r;
    return 0;
}

int BuildCashRecord(const CLedgerApp& app, const CashForm& form, DatRecord& out) {
    // The wallet is summed only for an ordinary settlement, the one record that uses it.
    const bool needsWallet = form.kindIndex == kCashSettle && form.categoryIndex != 0;
    // The 0 passed in the other cases has no effect: ordinary income and expense never read the
    // wallet, and the initial settlement ignores it.
    return BuildCashRecord(app, form, needsWallet ? app.Wallet() : 0, out);
}

int BuildCashRecord(const CLedgerApp& app, const CashForm& form, std::int64_t wallet,
                    DatRecord& out) {
    DatRecord r;
    if (!Begin(app, form.dateText, kCash, out, r)) return kBadDate;
    // A settlement asks for neither a description nor an amount: 초기정산 of 0 is allowed.
    if (form.kindIndex == kCashSettle) {
        // The settlement starts again from out, so only the parsed date is taken over from r. Here
        // form.amount is the cash counted, not an amount to book.
        return BuildWalletSettlement(EntryDate(r), form.categoryIndex, form.amount, wallet, out);
    }
    if (form.memo.empty()) return kNoDescription;
    if (form.amount == 0) return kNoAmount;
    r.subKind = Byte(form.kindIndex);
    SetText(r.category, form.category);
    SetText(r.place, form.place);
    SetText(r.memo, form.memo);
    r.amount = form.amount;
    out = r;
    return 0;
}

// Reads a plain number or one after 무 into a single byte: "3" gives 3, "무3" gives 131 (3 with 128
// added).
int ParseInstalment(std::u16string_view text, std::int32_t amount, std::uint8_t& instalment) {
    std::int64_t months = 0;
    std::uint8_t flags = 0;
    const std::size_t free = text.find(kFree);
    if (free != std::u16string_view::npos) {
        // Only what follows the mark is read, past any blanks; text before it is ignored.
        std::u16string_view rest = text.substr(free + 1);
        while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
        months = ReadDigits(rest);
        // No digits after the mark read as 0, so a lone 무 is refused here too.
        if (months < 2) return kOwnRule;
        flags = kInterestFree;
    } else {
        months = ReadDecimal(text);
    }
    // The upper limit also protects the cast below: 259 months would otherwise be cut to a byte of
    // 3. Up to 24 the months never reach the bit of the flag.
    if (months < 1 || months > kMaxInstalments) return kOwnRule;
    // A purchase of 49999 passes with 1 month and is refused with 3; at 50000 both pass.
    if (months > 1 && amount < kInstalmentMinimum) return kOwnRule;
    instalment = static_cast<std::uint8_t>(months | flags);
    return 0;
}

int BuildCardRecord(const CLedgerApp& app, const CardForm& form, DatRecord& out) {
    DatRecord r;
    if (!Begin(app, form.dateText, kCard, out, r)) return kBadDate;
    if (form.memo.empty()) return kNoDescription;
    if (form.amount == 0) return kNoAmount;
    // Parsed into a local first, so the record gets an instalment only once the text has passed.
    std::uint8_t instalment = 0;
    if (ParseInstalment(form.instalment, form.amount, instalment) != 0) return kOwnRule;
    SetText(r.cardName, form.cardName);
    SetText(r.category, form.category);
    SetText(r.place, form.place);
    SetText(r.memo, form.memo);
    r.amount = form.amount;
    r.instalment = instalment;
    out = r;
    return 0;
}

int BuildAccountRecord(const CLedgerApp& app, const AccountForm& form, DatRecord& out) {
    DatRecord r;
    if (!Begin(app, form.dateText, kAccount, out, r)) return kBadDate;
    r.subKind = Byte(form.kindIndex);
    SetText(r.account, form.account);
    SetText(r.category, form.category);
    if (form.kindIndex == account::kTransfer) {
        // Stored before the comparison, which reads the names as cut to the field: two that differ
        // only beyond its length count as the same account.
        SetText(r.toAccount, form.toAccount);
        // Compared as stored: the balances follow the names the record keeps.
        if (FieldText(r.toAccount) == FieldText(r.account)) return kOwnRule;
        // A modified entry may have been of another kind. Without this a withdrawal turned into a
        // transfer would keep its old description; the other branch clears toAccount for the same
        // reason.
        SetText(r.memo, u"");
    } else {
        // The first category of each list (a plain deposit or withdrawal) needs no description.
        if (form.memo.empty() && form.categoryIndex != 0) return kNoDescription;
        SetText(r.memo, form.memo);
        SetText(r.toAccount, u"");
    }
    SetText(r.place, u"");
    r.amount = form.amount;
    r.fee = form.fee;
    // Checked last, so a transfer to the same account is reported before a missing amount.
    if (r.amount == 0) return kNoAmount;
    out = r;
    return 0;
}

int BuildLoanRecord(const CLedgerApp& app, const LoanForm& form, DatRecord& out) {
    DatRecord r;
    if (!Begin(app, form.dateText, kLoan, out, r)) return kBadDate;
    r.subKind = Byte(form.kindIndex);
    if (form.kindIndex == loan::kCollect || form.kindIndex == loan::kRepay) {
        r.medium = Byte(form.settleMedium);
        r.settled = form.completed ? 1 : 0;
        // For a new settlement the memo holds the loan's identity text, and the counterpart is cut
        // out of that same text, so the two agree.
        if (!form.modifying) {
            SetText(r.memo, form.openLoan);
            SetText(r.counterpart, LoanCounterpart(form.openLoan));
        }
    } else {
        r.medium = Byte(form.lendMedium);
        SetText(r.counterpart, form.counterpart);
        SetText(r.memo, form.memo);
        // OpenLoanTexts offers only loans whose settled is 0.
        r.settled = 0;
        if (form.memo.empty()) return kNoDescription;
    }
    SetText(r.category, u"");
    SetText(r.place, u"");
    r.amount = form.amount;
    if (r.amount == 0) return kNoAmount;
    SetText(r.account, form.account);
    r.fee = form.fee;
    // Only the account medium needs an account, yet the account and fee are stored for the other
    // media as well. A zero amount is reported before this.
    if (r.medium == loan::kByAccount && form.account.empty()) return kOwnRule;
    out = r;
    return 0;
}

std::vector<std::u16string> OpenLoanTexts(const CLedgerApp& app, int kindIndex, const Date& date) {
    std::vector<std::u16string> texts;
    // A lend or a borrow settles nothing, so its list is empty.
    if (kindIndex != loan::kCollect && kindIndex != loan::kRepay) return texts;
    for (const DatRecord& loan : kindIndex == loan::kCollect ? app.lentLoans : app.borrowedLoans) {
        // A loan made on the settlement's own day can be chosen; a later one cannot.
        if (loan.settled == 0 && EntryDate(loan) <= date) {
            texts.push_back(CLedgerApp::LoanIdentityText(loan));
        }
    }
    return texts;
}

// Any kind but a repay gets the collect wording.
std::u16string_view NoOpenLoanMessage(int kindIndex) {
    return kindIndex == loan::kRepay ? kNothingToRepay : kNothingToCollect;
}

std::u16string LoanCounterpart(std::u16string_view identity) {
    const std::size_t first = identity.find(u' ');
    const std::size_t last = identity.rfind(u' ');
    // A single blank is both first and last and leaves no person between. In "3/5 A B 50,000" the
    // blanks used are at 3 and 7, which gives the three characters "A B".
    if (first == std::u16string_view::npos || last == first) return {};
    return std::u16string(identity.substr(first + 1, last - first - 1));
}

std::int32_t LoanFullAmount(std::u16string_view identity) {
    const std::size_t first = identity.find(u' ');
    const std::size_t last = identity.rfind(u' ');
    if (first == std::u16string_view::npos || last == first) return 0;
    std::u16string amount(identity.substr(last + 1));
    // The thousands separators go before the number is read: "50,000" becomes "50000".
    std::erase(amount, u',');
    return ReadDecimal(amount);
}

std::int64_t LoanStillOpen(CLedgerApp& app, const DatRecord& settlement, EntryNode except) {
    const EntryNode loan = app.FindLoanOf(settlement);
    // Tested before the loan is read, since the end of the list holds no entry.
    if (loan == app.entries.end()) return -1;
    std::int64_t open = loan->amount;
    for (const EntryNode taken : app.SettlementsOf(loan)) {
        // An entry being modified is still in the ledger, and counting its old amount would leave
        // too little open. With a loan of 100000 and settlements of 30000 and 20000, replacing the
        // second leaves 70000.
        if (taken != except) open -= taken->amount;
    }
    return open;
}

// The wording follows subKind: a collect speaks of a loan given, anything else of one taken. If
// more than the loan was settled already, open is negative and shown as 0.
std::u16string OverSettlementQuestion(const DatRecord& settlement, std::int64_t open) {
    const bool collect = settlement.subKind == loan::kCollect;
    return std::u16string(collect ? u"회수" : u"상환") + u" 금액(" +
           FormatAmount(settlement.amount) + u"원)이 아직 남은 " + (collect ? u"대출" : u"차입") +
           u" 금액(" + FormatAmount(std::max<std::int64_t>(open, 0)) +
           u"원)보다 큽니다. 그래도 등록하겠습니까?";
}

std::u16string_view EntryFormMessage(EntryKind page, int code) {
    switch (code) {
        case kNoDescription:
            return kNoDescriptionText;
        case kNoAmount:
            return kNoAmountText;
        case kBadDate:
            return kBadDateText;
        // The one code whose meaning depends on the page; the others read the same on all four.
        case kOwnRule:
            switch (page) {
                case kCash:
                    return kSameAsWalletText;
                case kCard:
                    return kBadInstalmentText;
                case kAccount:
                    return kSameAccountText;
                case kLoan:
                    return kNoAccountText;
            }
            // Reached only for a page value outside the four cases.
            return {};
        default:
            return {};
    }
}

}  // namespace kov
