/*
 * Changes the ledger's cards, accounts and categories on the user's behalf, and supplies the card
 * companies' billing periods. Each changing function first asks whether the ledger is read-only,
 * then checks its input, alters the app's lists in memory and has the ledger saved, answering with
 * a result code that RegisterMessage can turn into text. Settling an account differs: it books an
 * entry through AddEntry, which moves the balance and reports a failed save itself. Nothing here
 * takes a change back when the save fails.
 */
#include "core/Registers.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "platform/Text.h"

namespace kov {
namespace {

// One company's periods as they stand for payment day 1. BuildCompanies shifts them for every
// other day in payDays, so only this one set is kept per company.
struct CompanyRow {
    std::u16string_view name;
    int useFrom, useTo, cashFrom, cashTo;  // at payment day 1
    std::vector<int> payDays;
};

std::vector<int> DaysOneTo27() {
    std::vector<int> days(27);
    for (int d = 1; d <= 27; ++d) days[std::size_t(d - 1)] = d;
    return days;
}

// A day of the month period moves on by one per payment day and wraps from 30 (month end) to 1.
int DayAt(int valueAtDayOne, int payDay) { return (valueAtDayOne + payDay - 2) % 30 + 1; }

std::vector<CardCompany> BuildCompanies() {
    const std::vector<CompanyRow> rows = {
        {u"KB", 15, 14, 3, 2, DaysOneTo27()},
        {u"신한", 14, 13, 3, 2, DaysOneTo27()},
        {u"삼성", 15, 14, 3, 2, {1, 5, 10, 11, 15, 18, 21, 22, 24, 25, 26}},
        {u"LG", 17, 16, 3, 2, {1, 5, 7, 10, 11, 15, 17, 20, 21, 22, 24, 25, 26}},
        {u"BC", 14, 13, 4, 3, DaysOneTo27()},
        {u"현대", 20, 19, 3, 2, {1, 5, 10, 12, 15, 20, 23, 24, 25, 26}},
        {u"우리", 14, 13, 4, 3, {1, 5, 8, 10, 12, 15, 17, 20, 21, 23, 25, 27}},
        {u"롯데", 7, 6, 3, 2, {5, 10, 15, 21, 25}},
        {u"외환", 14, 13, 3, 2, {1, 5, 7, 12, 15, 17, 20, 23, 25, 27}},
        {u"기타", 14, 13, 3, 2, DaysOneTo27()},
    };
    std::vector<CardCompany> companies;
    for (const CompanyRow& row : rows) {
        CardCompany& company = companies.emplace_back();
        company.name = row.name;
        company.grades = {u"등급없음"};
        // KB with payment day 17 shows the wrap: its use period starts at (15 + 17 - 2) % 30 + 1 =
        // 1 and ends at (14 + 17 - 2) % 30 + 1 = 30, a whole month.
        for (int d : row.payDays) {
            company.periods.push_back({d, DayAt(row.useFrom, d), DayAt(row.useTo, d),
                                       DayAt(row.cashFrom, d), DayAt(row.cashTo, d)});
        }
    }
    return companies;
}

template <typename Record>
bool NameIs(const Record& record, std::u16string_view name) {
    // Compares the stored units up to the first 0, exactly and with regard to case. A name longer
    // than the field can hold never matches, which is why registering checks the length first.
    return GetText(record.name) == name;
}

// Looks through both built-in lists, so the answer does not depend on the group the caller is
// working on.
bool IsBuiltinCategory(const std::u16string& name) {
    for (const auto* names : {&kBuiltinIncomeCategories, &kBuiltinExpenseCategories}) {
        if (std::find(names->begin(), names->end(), name) != names->end()) return true;
    }
    return false;
}

// Returns a reference, so what callers do to its names changes the app's own list. Any nonzero
// isExpense means expense.
CategoryGroup& GroupOf(CLedgerApp& app, int isExpense) {
    return isExpense ? app.expenseCategories : app.incomeCategories;
}

// Builds an account entry dated date, with the account's name also in the memo behind a fixed
// prefix. Direction is carried by subKind; the fields not set here stay 0 from MakeDatRecord.
DatRecord SettlementEntry(std::u16string_view account, std::uint8_t subKind,
                          std::u16string_view category, std::int32_t amount, const Date& date) {
    DatRecord e = MakeDatRecord();
    e.year = date.year;
    e.month = date.month;
    e.day = date.day;
    e.kind = kAccount;
    e.subKind = subKind;
    SetText(e.category, category);
    SetText(e.memo, u"정:" + std::u16string(account));
    e.amount = amount;
    SetText(e.account, account);
    return e;
}

// The change written at once; a failed save has had SaveLedger's message.
int Saved(CLedgerApp& app) {
    return app.SaveLedger(kSaveRewrite) == 0 ? kRegisterOk : kRegisterNotSaved;
}

}  // namespace

// Codes without a case, among them kRegisterOk, kRegisterReadOnly and kRegisterNotSaved, give an
// empty string. Only two texts have a place for arg: the missing account's name and the length
// limit.
std::u16string RegisterMessage(int result, std::u16string_view arg) {
    std::u16string_view text;
    switch (result) {
        case kCardNameEmpty:
            text = u"카드명을 입력해주십시오";
            break;
        case kCardExists:
            text = u"동일한 카드가 존재합니다";
            break;
        case kAccountNameEmpty:
            text = u"이름을 입력해 주십시오";
            break;
        case kAccountNotChosen:
            text = u"계좌를 선택해 주십시오";
            break;
        case kAccountMissing:
            text = u"계좌(%s)가 존재하지 않습니다";
            break;
        case kSettleNameEmpty:
            text = u"계좌명을 입력하여 주십시오";
            break;
        case kCategoryNameEmpty:
            text = u"내용을 입력해 주십시오";
            break;
        case kCategoryExists:
            text = u"동일한 분류가 존재합니다";
            break;
        case kCategoryLimit:
            text = u"분류는 30개 이하로 제한됩니다";
            break;
        case kCategoryLastOne:
            text = u"적어도 한개의 분류가 필요합니다";
            break;
        case kNameTooLong:
            text = u"이름이 너무 깁니다 (%s자 이하)";
            break;
        case kPayDayInvalid:
            text = u"결제일이 올바르지 않습니다";
            break;
        default:
            return {};
    }
    return platform::FormatMessage(text, arg);
}

// --- Cards ---

const std::vector<CardCompany>& CardCompanies() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<CardCompany> companies = BuildCompanies();
    return companies;
}

int ProposePeriods(std::u16string_view company, int payDay, CrdRecord& card) {
    for (const CardCompany& c : CardCompanies()) {
        if (c.name != company) continue;
        for (const CompanyPeriod& p : c.periods) {
            if (p.payDay != payDay) continue;
            card.useFrom = std::uint8_t(p.useFrom);
            card.useTo = std::uint8_t(p.useTo);
            card.cashFrom = std::uint8_t(p.cashFrom);
            card.cashTo = std::uint8_t(p.cashTo);
            return kRegisterOk;
        }
        break;
    }
    return kPayDayInvalid;
}

int RegisterCard(CLedgerApp& app, std::u16string_view name, const CrdRecord& form) {
    if (app.RefusedReadOnly()) return kRegisterReadOnly;
    if (name.empty()) return kCardNameEmpty;
    if (name.size() > kCardNameMax) return kNameTooLong;
    for (const CrdRecord& c : app.cards) {
        if (NameIs(c, name)) return kCardExists;
    }
    // The form is copied whole, then name and tags are written over it, so whatever the form held
    // in those fields does not matter.
    CrdRecord& card = app.cards.emplace_back(form);
    SetText(card.name, name);
    SetTag(card.tag, "CRD");
    SetTag(card.endTag, "END");
    return Saved(app);
}

int DeleteCard(CLedgerApp& app, std::u16string_view name) {
    if (app.RefusedReadOnly()) return kRegisterReadOnly;
    if (name.empty()) return kCardNameEmpty;
    const std::size_t removed =
        app.cards.remove_if([&](const CrdRecord& c) { return NameIs(c, name); });
    // A name that is not there counts as done and saves nothing, whereas DeleteAccount reports
    // kAccountMissing.
    return removed == 0 ? kRegisterOk : Saved(app);
}

// --- Accounts ---

int RegisterAccount(CLedgerApp& app, std::u16string_view name, bool inTotal) {
    if (app.RefusedReadOnly()) return kRegisterReadOnly;
    if (name.empty()) return kAccountNameEmpty;
    if (name.size() > kAccountNameMax) return kNameTooLong;

    PbkRecord account = MakePbkRecord();
    SetText(account.name, name);
    account.inTotal = inTotal ? 1 : 0;
    // Registering an existing name updates that account in place: inTotal takes the new value
    // while the balance is carried over, so changing the setting does not lose money.
    for (PbkRecord& existing : app.accounts) {
        if (!NameIs(existing, name)) continue;
        account.balance = existing.balance;
        existing = account;
        return Saved(app);
    }
    app.accounts.push_back(account);
    return Saved(app);
}

int DeleteAccount(CLedgerApp& app, std::u16string_view name) {
    if (app.RefusedReadOnly()) return kRegisterReadOnly;
    if (name.empty()) return kAccountNotChosen;
    const std::size_t removed =
        app.accounts.remove_if([&](const PbkRecord& a) { return NameIs(a, name); });
    return removed == 0 ? kAccountMissing : Saved(app);
}

// Initial sets the balance to target and books a reset; the other kind books only the difference.
// A balance of 10000 with target 12500 gives a deposit of 2500, with target 9000 a withdrawal of
// 1000. kRegisterOk also comes back when nothing was booked, as for an unknown name or a zero
// difference, so recorded is what tells the two apart.
int SettleAccount(CLedgerApp& app, std::u16string_view name, SettleKind kind, std::int32_t target,
                  const Date& date, bool* recorded) {
    if (recorded) *recorded = false;
    if (app.RefusedReadOnly()) return kRegisterReadOnly;
    if (name.empty()) return kSettleNameEmpty;
    int result = kRegisterOk;

    // AddEntry changes the balances of the list being walked, never its nodes.
    for (PbkRecord& account : app.accounts) {
        if (!NameIs(account, name)) continue;
        DatRecord entry;
        const std::int32_t before = account.balance;
        if (kind == SettleKind::Initial) {
            account.balance = target;
            entry = SettlementEntry(name, account::kReset, kAccountSettle, target, date);
        } else {
            // Taken in 64 bits because two 32-bit balances can lie further apart than 32 bits
            // hold: 2000000000 less -2000000000 is 4000000000.
            const std::int64_t difference = std::int64_t(target) - account.balance;
            if (difference == 0) break;
            // A difference beyond what one entry can carry is not booked at all rather than
            // booked wrapped around, and the user is told.
            if (difference > std::numeric_limits<std::int32_t>::max() ||
                difference < -std::numeric_limits<std::int32_t>::max()) {
                app.messages().Notify(u"차액(" + FormatAmount(difference) +
                                      u"원)이 한 내역에 담기에 너무 큽니다");
                break;
            }
            // The amount is positive both ways. The lower bound above stops at -2147483647 because
            // negating -2147483648 would not fit the field.
            entry = difference > 0 ? SettlementEntry(name, account::kDeposit, kSettleIncome,
                                                     std::int32_t(difference), date)
                                   : SettlementEntry(name, account::kWithdrawal, kSettleExpense,
                                                     std::int32_t(-difference), date);
        }
        if (app.AddEntry(entry) != 0) {
            account.balance = before;  // refused (a duplicate): nothing changed
            continue;
        }
        // Set even if the save failed: the entry is then in the ledger in memory, and the result
        // says it is not yet on disk.
        if (recorded) *recorded = true;
        // AddEntry has told of a failed save.
        if (app.RewritePending()) result = kRegisterNotSaved;
    }
    return result;
}

// --- Categories ---

int RegisterCategory(CLedgerApp& app, int isExpense, std::u16string_view name) {
    if (app.RefusedReadOnly()) return kRegisterReadOnly;
    if (name.empty()) return kCategoryNameEmpty;
    if (name.size() > kCategoryNameMax) return kNameTooLong;
    std::vector<std::u16string>& names = GroupOf(app, isExpense).names;
    // Only the chosen group is searched, so the same name may stand under both income and expense.
    if (std::find(names.begin(), names.end(), name) != names.end()) return kCategoryExists;
    // The limit counts both groups together and is tested before adding: 29 names admit one more,
    // 30 refuse it.
    if (app.incomeCategories.names.size() + app.expenseCategories.names.size() >= 30) {
        return kCategoryLimit;
    }
    // The built-ins go and come back after the new name, so that they stay last.
    std::erase_if(names, IsBuiltinCategory);
    names.emplace_back(name);
    app.RebuildCategoryLists();
    return Saved(app);
}

int DeleteCategory(CLedgerApp& app, int isExpense, std::u16string_view name) {
    if (app.RefusedReadOnly()) return kRegisterReadOnly;
    if (name.empty()) return kCategoryNameEmpty;
    std::vector<std::u16string>& names = GroupOf(app, isExpense).names;
    // Tested before the lookup, so a group down to one name answers kCategoryLastOne even for a
    // name it does not hold. This keeps a group from being emptied.
    if (names.size() <= 1) return kCategoryLastOne;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return kRegisterOk;  // nothing to write
    names.erase(found);
    app.RebuildCategoryLists();
    return Saved(app);
}

int RestoreDefaultCategories(CLedgerApp& app) {
    if (app.RefusedReadOnly()) return kRegisterReadOnly;
    app.BuildDefaultCategories();
    app.RebuildCategoryLists();
    return Saved(app);
}

}  // namespace kov
