/*
 * Lists what can be paid by card, walking the billing table month by month and, inside each month,
 * card by card. The table is sorted in place first, so the caller's order changes, and pointers
 * into it may then refer to another card.
 */
#include "model/CardPayItems.h"

#include <algorithm>

#include "core/Format.h"

namespace kov {

namespace {

// Keeps the last two digits, with a leading zero: 5 gives "05".
std::u16string TwoDigits(int value) {
    return {static_cast<char16_t>(u'0' + value / 10 % 10),
            static_cast<char16_t>(u'0' + value % 10)};
}

std::u16string ItemText(const Date& payDate, const std::u16string& card, std::int32_t amount) {
    return TwoDigits(payDate.month) + u"/" + TwoDigits(payDate.day) + u"  " + card + u"  " +
           FormatAmount(amount) + u"원";
}

}  // namespace

std::vector<CardPayItem> CardPayItems(std::vector<CardBilling>& billing) {
    // The stable sort keeps cards with the same payDay in their previous order.
    std::stable_sort(
        billing.begin(), billing.end(),
        [](const CardBilling& a, const CardBilling& b) { return a.payDay < b.payDay; });
    std::vector<CardPayItem> items;
    if (billing.empty()) return items;
    const std::size_t months = billing.front().billMonths.size();
    for (std::size_t m = 0; m < months; ++m) {
        for (const CardBilling& card : billing) {
            // A card with fewer billing months than the first is skipped here before it is
            // indexed.
            if (m >= card.billMonths.size()) continue;
            const BillingPeriod& period = card.billMonths[m];
            if (period.billed.empty()) continue;
            const auto amount = static_cast<std::int32_t>(DueIn(period));
            items.push_back({card.name, amount, ItemText(period.payDate, card.name, amount)});
        }
    }
    return items;
}

}  // namespace kov
