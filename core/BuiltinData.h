#pragma once
// The default categories of a new ledger and the names with a fixed meaning in the sums.
#include <array>
#include <string_view>

namespace kov {

inline constexpr std::array<std::u16string_view, 4> kDefaultIncomeCategories = {
    u"급여", u"수당", u"부업소득", u"사업소득"};
inline constexpr std::array<std::u16string_view, 15> kDefaultExpenseCategories = {
    u"식비",       u"제품구입비", u"도서구입비", u"교통비",     u"유흥비",
    u"주거생활비", u"여가비",     u"통신비",     u"피복신발비", u"의료비",
    u"경조비",     u"공과금",     u"미용잡화비", u"교육비",     u"보험료"};

// Kept in the groups at all times, appended in this order when missing.
inline constexpr std::array<std::u16string_view, 2> kBuiltinExpenseCategories = {u"정산지출",
                                                                                 u"기타지출"};
inline constexpr std::array<std::u16string_view, 2> kBuiltinIncomeCategories = {u"정산수입",
                                                                                u"기타수입"};

inline constexpr std::u16string_view kCashService = u"현금서비스";
inline constexpr std::u16string_view kCashWithdraw = u"현금출금";
inline constexpr std::u16string_view kCashDeposit = u"현금입금";
inline constexpr std::u16string_view kCardPayment = u"카드결제";
inline constexpr std::u16string_view kCardFee = u"카드수수료";
inline constexpr std::u16string_view kBankFee = u"은행수수료";
inline constexpr std::u16string_view kSettleIncome = u"정산수입";
inline constexpr std::u16string_view kSettleExpense = u"정산지출";
inline constexpr std::u16string_view kAccountSettle = u"계좌정산";
inline constexpr std::u16string_view kAccountTransfer = u"계좌간이체";
inline constexpr std::u16string_view kMyWallet = u"내지갑";
inline constexpr std::u16string_view kInitialSettle = u"초기정산";
inline constexpr std::u16string_view kGeneralSettle = u"일반정산";

}  // namespace kov
