/*
 * Seeds a new ledger's income and expense names and derives the card, withdrawal, deposit and
 * transfer lists from those two groups.
 */
#include <algorithm>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"

namespace kov {
namespace {

// Missing names go to the end, so the existing order stays and a second run adds nothing.
template <typename Names>
void AppendMissing(std::vector<std::u16string>& group, const Names& names) {
    for (std::u16string_view name : names) {
        if (std::find(group.begin(), group.end(), name) == group.end()) group.emplace_back(name);
    }
}

}  // namespace

// Replaces both groups; the built-in names come only with RebuildCategoryLists.
void CLedgerApp::BuildDefaultCategories() {
    incomeCategories.names.assign(kDefaultIncomeCategories.begin(), kDefaultIncomeCategories.end());
    expenseCategories.names.assign(kDefaultExpenseCategories.begin(),
                                   kDefaultExpenseCategories.end());
}

void CLedgerApp::RebuildCategoryLists() {
    // Must precede the copies below: a new ledger's 15 expense names become 17 here, giving 18 for
    // cards and 20 for withdrawals.
    AppendMissing(expenseCategories.names, kBuiltinExpenseCategories);
    AppendMissing(incomeCategories.names, kBuiltinIncomeCategories);

    const std::vector<std::u16string>& expense = expenseCategories.names;
    const std::vector<std::u16string>& income = incomeCategories.names;

    cardCategories.assign(expense.begin(), expense.end());
    cardCategories.emplace_back(kCashService);

    // Assigning drops the previous contents, so repeated rebuilds do not pile up names.
    withdrawCategories = {std::u16string(kCashWithdraw), std::u16string(kCardPayment),
                          std::u16string(kCardFee)};
    withdrawCategories.insert(withdrawCategories.end(), expense.begin(), expense.end());

    depositCategories = {std::u16string(kCashDeposit)};
    depositCategories.insert(depositCategories.end(), income.begin(), income.end());

    transferCategories = {std::u16string(kAccountTransfer)};
}

}  // namespace kov
