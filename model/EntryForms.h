#pragma once
// What the four entry pages do with their forms once 등록 is pressed, without any widget: the
// record built from the form's contents and the checks it must pass. The pages, the tests and
// the command line share these rules.
//
// A builder fills only the fields its page writes and leaves every other field of out as it
// finds it: pass MakeDatRecord() for a new entry, a copy of the entry being modified otherwise
// (so a card purchase keeps its cancelled state and billing shift). On a refusal out is not
// touched. Texts longer than their field are cut to it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/Records.h"

namespace kov {

// Codes of the builders besides 0, shared by the four pages. kOwnRule is each page's own check.
inline constexpr int kNoDescription = -1;
inline constexpr int kNoAmount = -2;
inline constexpr int kOwnRule = -3;
inline constexpr int kBadDate = -4;

// Instalment purchases need at least this amount; a lump sum has no minimum.
inline constexpr std::int32_t kInstalmentMinimum = 50000;

// The cash page (구분 수입, 지출, 정산).
struct CashForm {
    std::u16string dateText;
    int kindIndex = 1;      // 0 수입, 1 지출, 2 정산
    int categoryIndex = 0;  // 분류; with 정산 0 초기정산, 1 일반정산
    std::u16string category;
    std::u16string place;
    std::u16string memo;
    std::int32_t amount = 0;  // with 정산 the cash counted on hand
};

// The card page.
struct CardForm {
    std::u16string dateText;
    std::u16string cardName;  // "" when no card is registered
    std::u16string category;
    std::u16string place;
    std::u16string memo;
    std::int32_t amount = 0;
    std::u16string instalment = u"1";  // the instalment combo's text: 1, 3, 무3, 18, ...
};

// The account page (구분 입금, 출금, 이체).
struct AccountForm {
    std::u16string dateText;
    int kindIndex = 1;      // 0 입금, 1 출금, 2 이체
    int categoryIndex = 0;  // position in the category list of the kind
    std::u16string category;
    std::u16string account;    // 입금 or 출금 account; the source of a transfer
    std::u16string toAccount;  // the target of a transfer
    std::u16string memo;
    std::int32_t fee = 0;
    std::int32_t amount = 0;
};

// The loan page (구분 대출, 차입, 회수, 상환).
struct LoanForm {
    std::u16string dateText;
    int kindIndex = 0;           // 0 대출, 1 차입, 2 회수, 3 상환
    int lendMedium = 0;          // medium of a lend or borrow: 0 현금, 1 계좌, 2 현물
    std::u16string counterpart;  // the person of a lend or borrow
    std::u16string memo;         // the description of a lend or borrow
    std::u16string openLoan;     // the chosen open-loan identity text of a collect or repay
    int settleMedium = 0;        // medium of a collect or repay
    bool completed = false;      // 대차 완료
    std::int32_t amount = 0;
    std::u16string account;  // from the account and fee strip
    std::int32_t fee = 0;
    // Modifying a collect or repay: its loan cannot be changed, so the memo and counterpart of
    // out (the loaded entry) stay.
    bool modifying = false;
};

// Cash: -4 date, then for 수입/지출 -1 no description, -2 amount 0. 정산 brings the wallet to
// the counted amount (see BuildWalletSettlement). The first form takes the wallet from the
// ledger; a screen that keeps its own running wallet passes that.
int BuildCashRecord(const CLedgerApp& app, const CashForm& form, DatRecord& out);
int BuildCashRecord(const CLedgerApp& app, const CashForm& form, std::int64_t wallet,
                    DatRecord& out);

// A wallet settlement on date: 초기정산 (settleIndex 0) stores the counted amount as it is;
// 일반정산 (1) stores the difference to the wallet as 정산수입 or 정산지출, place "내지갑".
// -3 when the counted amount equals the wallet, -2 when the difference does not fit an amount.
int BuildWalletSettlement(const Date& date, int settleIndex, std::int32_t counted,
                          std::int64_t wallet, DatRecord& out);

// Card: -4 date, -1 no description, -2 amount 0, -3 instalment text refused.
int BuildCardRecord(const CLedgerApp& app, const CardForm& form, DatRecord& out);

// The instalment byte of the combo's text for a purchase of amount: months in the low seven
// bits, 128 added for "무" (interest-free). 0, or -3 (months outside 1 to 24, 무 with fewer
// than 2, or more than 1 month under kInstalmentMinimum); instalment is set only on 0.
int ParseInstalment(std::u16string_view text, std::int32_t amount, std::uint8_t& instalment);

// Account: -4 date, -3 transfer to the same account, -1 no description (except with the
// first category of the kind's list), -2 amount 0.
int BuildAccountRecord(const CLedgerApp& app, const AccountForm& form, DatRecord& out);

// Loan: -4 date, -1 lend or borrow without description, -2 amount 0, -3 medium 계좌 without
// an account.
int BuildLoanRecord(const CLedgerApp& app, const LoanForm& form, DatRecord& out);

// The identity texts of the loans a collect (kindIndex 2: lentLoans) or repay (3:
// borrowedLoans) can settle: open ones dated on or before date, in list order.
std::vector<std::u16string> OpenLoanTexts(const CLedgerApp& app, int kindIndex, const Date& date);
// What the page says when that list is empty.
std::u16string_view NoOpenLoanMessage(int kindIndex);

// The parts of an identity text "month/day person amount": the date holds no blank and the
// amount none, so the person is everything between the first and the last blank (a name may
// hold blanks), the amount what follows the last one. "" and 0 when the text has no such part.
std::u16string LoanCounterpart(std::u16string_view identity);
std::int32_t LoanFullAmount(std::u16string_view identity);
// The amount 대차 완료 puts into the form: the loan's full amount when checked, else 0.
inline std::int32_t CompletionAmount(std::u16string_view identity, bool checked) {
    return checked ? LoanFullAmount(identity) : 0;
}

// What a collect or repay may still take of the loan it settles: the loan's amount less the
// amounts of its collects or repays in the ledger, except the one being replaced (`except`;
// entries.end() for a new entry). -1 when its loan is not found.
std::int64_t LoanStillOpen(CLedgerApp& app, const DatRecord& settlement, EntryNode except);
// Asked before a collect or repay of more than what is still open on its loan.
std::u16string OverSettlementQuestion(const DatRecord& settlement, std::int64_t open);

// The message a page shows for a builder's code; "" for 0 or a code the page does not give.
std::u16string_view EntryFormMessage(EntryKind page, int code);

}  // namespace kov
