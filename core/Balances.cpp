// Balances and summaries: what each entry adds to income, expense and the wallet, and the
// category sums and shares built over a period.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"

namespace kov {

namespace {

bool IsInitialWalletSettlement(const DatRecord& e) {
    return e.kind == kCash && e.subKind == 0 && FieldText(e.place) == kMyWallet &&
           FieldText(e.memo) == kInitialSettle;
}

// Only cancelled 0 is an active purchase; any other value (1, or a damaged byte) is treated as
// cancelled alike by the sums and the billing.
bool IsCancelledCard(const DatRecord& e) { return e.kind == kCard && e.cancelled != 0; }

bool KindSelected(const DatRecord& e, int kindMask) {
    return e.kind < 32 && ((static_cast<unsigned>(kindMask) >> e.kind) & 1u) != 0;
}

int Percent(std::int64_t sum, std::int64_t total) {
    if (total == 0) return 0;
    const double p = std::ceil(static_cast<double>(sum) * 100.0 / static_cast<double>(total));
    // Negative amounts can push a share far outside 0..100; keep it representable.
    return static_cast<int>(std::clamp(p, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// Before the first item with a smaller sum, so that equal sums keep their order.
void InsertDescending(std::vector<CategoryShare>& shares, CategoryShare item) {
    auto at = std::find_if(shares.begin(), shares.end(),
                           [&](const CategoryShare& s) { return s.sum < item.sum; });
    shares.insert(at, std::move(item));
}

}  // namespace

void CLedgerApp::EntryContribution(const DatRecord& e, Contribution& r) {
    const std::int64_t a = e.amount;
    switch (e.kind) {
        case kCash:
            if (e.subKind == 0) {
                if (IsInitialWalletSettlement(e)) {
                    r.wallet = a;
                } else {
                    r.income += a;
                    r.wallet += a;
                }
            } else if (e.subKind == 1) {
                r.expense += a;
                r.wallet -= a;
            }
            break;
        case kCard:
            if (e.cancelled != 0) break;
            if (FieldText(e.category) == kCashService) {
                r.wallet += a;
            } else {
                r.expense += a;
            }
            break;
        case kAccount:
            r.expense += e.fee;
            if (e.subKind == 0) {
                if (FieldText(e.category) == kCashDeposit) {
                    r.wallet -= a;
                } else {
                    r.income += a;
                }
            } else if (e.subKind == 1) {
                const std::u16string_view category = FieldText(e.category);
                if (category == kCashWithdraw) {
                    r.wallet += a;
                } else if (category != kCardPayment) {
                    r.expense += a;
                }
            }
            break;
        case kLoan:
            if (e.medium == 0) {
                if (e.subKind == 0 || e.subKind == 3) r.wallet -= a;
                if (e.subKind == 1 || e.subKind == 2) r.wallet += a;
            } else if (e.medium == 1) {
                r.expense += e.fee;
            }
            break;
        default:
            break;
    }
}

std::int64_t CLedgerApp::Wallet() const {
    Contribution running;
    for (const DatRecord& e : entries) EntryContribution(e, running);
    return running.wallet;
}

std::int64_t CLedgerApp::TotalBalance(std::int64_t wallet, const std::list<PbkRecord>& accounts) {
    for (const PbkRecord& a : accounts) {
        if (a.inTotal != 0) wallet += a.balance;
    }
    return wallet;
}

std::int64_t CLedgerApp::TotalAssets(std::int64_t wallet, const std::list<PbkRecord>& accounts) {
    for (const PbkRecord& a : accounts) wallet += a.balance;
    return wallet;
}

void CLedgerApp::SumCategories(const Date& start, const Date& end, int kindMask) {
    categorySums.clear();
    auto addNode = [&](std::int32_t isExpense, std::u16string_view name) -> CategorySum& {
        CategorySum& node = categorySums.emplace_back();
        node.isExpense = isExpense;
        node.name = name;
        return node;
    };
    for (const std::u16string& name : incomeCategories.names) addNode(0, name);
    for (const std::u16string& name : expenseCategories.names) addNode(1, name);
    addNode(1, kCardFee);
    CategorySum& bankFees = addNode(1, kBankFee);

    // Names to nodes, the first node of a name winning; the views point into the nodes, which a
    // list keeps in place.
    std::unordered_map<std::u16string_view, CategorySum*> byName;
    byName.reserve(categorySums.size());
    for (CategorySum& node : categorySums) byName.emplace(node.name, &node);

    for (const DatRecord& e : entries) {
        if (IsCancelledCard(e) || IsInitialWalletSettlement(e)) continue;
        const Date date = EntryDate(e);
        if (date < start || date > end || !KindSelected(e, kindMask)) continue;
        if (auto it = byName.find(FieldText(e.category)); it != byName.end()) {
            it->second->entries.push_back(e);
        }
        const bool paysBankFee = e.kind == kAccount || (e.kind == kLoan && e.medium == 1);
        if (paysBankFee && e.fee != 0) {
            DatRecord& fee = bankFees.entries.emplace_back(e);
            fee.amount = e.fee;
        }
    }
    categorySums.remove_if([](const CategorySum& node) { return node.entries.empty(); });
}

void CLedgerApp::CategoryShares(const Date& start, const Date& end, int kindMask,
                                std::vector<CategoryShare>& incomeShares,
                                std::vector<CategoryShare>& expenseShares) {
    SumCategories(start, end, kindMask);
    std::int64_t incomeTotal = 0, expenseTotal = 0;
    for (const CategorySum& node : categorySums) {
        (node.isExpense == 0 ? incomeTotal : expenseTotal) += node.Sum();
    }
    incomeShares.clear();
    expenseShares.clear();
    for (const CategorySum& node : categorySums) {
        const std::int64_t sum = node.Sum();
        if (node.isExpense == 0) {
            InsertDescending(incomeShares, {sum, Percent(sum, incomeTotal), node.name});
        } else {
            InsertDescending(expenseShares, {sum, Percent(sum, expenseTotal), node.name});
        }
    }
}

int CLedgerApp::IsCheckCard(std::u16string_view cardName) const {
    for (const CrdRecord& c : cards) {
        if (FieldText(c.name) == cardName) return c.cardType != 0 ? 1 : 0;
    }
    return 0;
}

std::u16string CLedgerApp::CardAccount(std::u16string_view cardName) const {
    for (const CrdRecord& c : cards) {
        if (FieldText(c.name) == cardName) return GetText(c.account);
    }
    return {};
}

int CLedgerApp::AccountInTotal(std::u16string_view accountName) const {
    for (const PbkRecord& a : accounts) {
        if (FieldText(a.name) == accountName) return a.inTotal != 0 ? 1 : 0;
    }
    return 0;
}

}  // namespace kov
