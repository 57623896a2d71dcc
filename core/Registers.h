#pragma once
// The rules of the card, account and category registers, shared by their pages and the CLI.
// Each operation refuses up front on a read-only ledger, changes the collections and rewrites
// the ledger at once. Results: 0, or a negative code whose text RegisterMessage gives.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Format.h"
#include "core/Records.h"

namespace kov {

class CLedgerApp;

enum RegisterResult : int {
    kRegisterOk = 0,
    kCardNameEmpty = -1,      // "카드명을 입력해주십시오"
    kCardExists = -2,         // "동일한 카드가 존재합니다"
    kAccountNameEmpty = -3,   // "이름을 입력해 주십시오"
    kAccountNotChosen = -4,   // "계좌를 선택해 주십시오"
    kAccountMissing = -5,     // "계좌(%s)가 존재하지 않습니다"
    kSettleNameEmpty = -6,    // "계좌명을 입력하여 주십시오"
    kCategoryNameEmpty = -7,  // "내용을 입력해 주십시오"
    kCategoryExists = -8,     // "동일한 분류가 존재합니다"
    kCategoryLimit = -9,      // "분류는 30개 이하로 제한됩니다"
    kCategoryLastOne = -10,   // "적어도 한개의 분류가 필요합니다"
    kNameTooLong = -11,       // "이름이 너무 깁니다 (%s자 이하)"
    kPayDayInvalid = -12,     // "결제일이 올바르지 않습니다"
    // The ledger said why already (no text of its own here):
    kRegisterReadOnly = -13,  // refused, nothing changed
    kRegisterNotSaved = -14,  // changed in memory, but the save failed (the next one writes it)
};

// True when result left the collections as they were (kRegisterNotSaved changed them).
inline bool RegisterRefused(int result) { return result < 0 && result != kRegisterNotSaved; }

// The longest names the records hold (the "%s" of kNameTooLong).
inline constexpr std::size_t kCardNameMax = sizeof(CrdRecord::name) / sizeof(char16_t) - 1;
inline constexpr std::size_t kAccountNameMax = sizeof(PbkRecord::name) / sizeof(char16_t) - 1;
inline constexpr std::size_t kCategoryNameMax = sizeof(GrpRecord::name) / sizeof(char16_t) - 1;

// The message of a result; arg fills its "%s" (a name, or the longest length allowed).
std::u16string RegisterMessage(int result, std::u16string_view arg = {});

// --- Cards ---
struct CompanyPeriod {
    int payDay, useFrom, useTo, cashFrom, cashTo;
};
struct CardCompany {
    std::u16string_view name;
    std::vector<CompanyPeriod> periods;  // ascending payDay
    std::vector<std::u16string_view> grades;
};
// The built-in company table, in the order the page offers it.
const std::vector<CardCompany>& CardCompanies();
// The usage periods a company proposes for a payment day: kRegisterOk and the four days set
// in card, or kPayDayInvalid (card unchanged).
int ProposePeriods(std::u16string_view company, int payDay, CrdRecord& card);
// Appends the form's card under name, the name as typed (uncut, so that an empty, overlong or
// existing one is refused); the form's own name field is not looked at.
int RegisterCard(CLedgerApp& app, std::u16string_view name, const CrdRecord& form);
// Removes every card of that name (none: nothing, still 0).
int DeleteCard(CLedgerApp& app, std::u16string_view name);

// --- Accounts ---
// Adds an account at balance 0, or changes only inTotal of an existing one in place.
int RegisterAccount(CLedgerApp& app, std::u16string_view name, bool inTotal);
// Removes every account of that name; kAccountMissing when there was none.
int DeleteAccount(CLedgerApp& app, std::u16string_view name);
enum class SettleKind { Initial /* 초기잔고 */, General /* 일반정산 */ };
// Brings the named account to target: an initial settlement resets the balance and books a
// balance reset entry; a general one books the difference as income or expense (nothing when
// it is 0). Entries go through AddEntry, which saves; a refused entry leaves the balance as it
// was. 0, kSettleNameEmpty, kRegisterReadOnly or kRegisterNotSaved; recorded tells whether an
// entry was added.
int SettleAccount(CLedgerApp& app, std::u16string_view name, SettleKind kind, std::int32_t target,
                  const Date& date, bool* recorded = nullptr);

// --- Categories ---
// Adds a category to the income (isExpense 0) or expense list, just before the built-ins.
int RegisterCategory(CLedgerApp& app, int isExpense, std::u16string_view name);
// Removes the first category of that name from the list (none: nothing, still 0).
int DeleteCategory(CLedgerApp& app, int isExpense, std::u16string_view name);
// The default categories followed by the built-ins.
int RestoreDefaultCategories(CLedgerApp& app);

}  // namespace kov
