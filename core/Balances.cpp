// Balances and summaries: what each entry adds to income, expense and the wallet, and the
// category sums and shares built over a period.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "core/EntryKinds.h"

namespace kov {

namespace {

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

// The first node of each name, by open addressing on a small table: the lookup runs for every
// entry of the period, and a general hash map costs more than the rest of the walk. The views
// point into the nodes' names, which the list keeps in place.
class NameIndex {
public:
    explicit NameIndex(const std::vector<CategorySum*>& nodes) {
        std::size_t size = 16;
        while (size < 2 * nodes.size()) size *= 2;
        mask_ = size - 1;
        slots_.assign(size, -1);
        for (std::size_t i = 0; i < nodes.size(); ++i) names_.push_back(nodes[i]->name);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            int& slot = slots_[Slot(names_[i])];
            if (slot < 0) slot = int(i);
        }
    }
    // The node's position, or -1.
    int Find(std::u16string_view name) const { return slots_[Slot(name)]; }

private:
    // The slot of name, or the empty slot where it would go (the table is never full).
    std::size_t Slot(std::u16string_view name) const {
        std::size_t s = Hash(name) & mask_;
        while (slots_[s] >= 0 && names_[std::size_t(slots_[s])] != name) s = (s + 1) & mask_;
        return s;
    }
    static std::size_t Hash(std::u16string_view name) {
        std::size_t h = 14695981039346656037ull;  // FNV-1a
        for (char16_t c : name) h = (h ^ c) * 1099511628211ull;
        return h;
    }
    std::vector<std::u16string_view> names_;
    std::vector<int> slots_;
    std::size_t mask_ = 0;
};

}  // namespace

void CLedgerApp::EntryContribution(const DatRecord& e, Contribution& r) {
    const std::int64_t a = e.amount;
    switch (e.kind) {
        case kCash:
            if (e.subKind == cash::kIncome) {
                if (IsInitialWalletSettlement(e)) {
                    r.wallet = a;
                } else {
                    r.income += a;
                    r.wallet += a;
                }
            } else if (e.subKind == cash::kExpense) {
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
            if (e.subKind == account::kDeposit) {
                if (FieldText(e.category) == kCashDeposit) {
                    r.wallet -= a;
                } else {
                    r.income += a;
                }
            } else if (e.subKind == account::kWithdrawal) {
                const std::u16string_view category = FieldText(e.category);
                if (category == kCashWithdraw) {
                    r.wallet += a;
                } else if (category != kCardPayment) {
                    r.expense += a;
                }
            }
            break;
        case kLoan:
            if (e.medium == loan::kByCash) {
                if (e.subKind == loan::kLend || e.subKind == loan::kRepay) r.wallet -= a;
                if (e.subKind == loan::kBorrow || e.subKind == loan::kCollect) r.wallet += a;
            } else if (e.medium == loan::kByAccount) {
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

void CLedgerApp::SumCategories(const Date& start, const Date& end, int kindMask, bool keepItems) {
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

    std::vector<CategorySum*> nodes;
    for (CategorySum& node : categorySums) nodes.push_back(&node);
    const NameIndex byName(nodes);

    // The nodes refer to the entries rather than copy them: a summary over the whole ledger
    // would otherwise hold a second ledger.
    auto place = [keepItems](CategorySum& node, const DatRecord& e, std::int32_t amount) {
        if (keepItems) node.entries.push_back({&e, amount});
        ++node.count;
        node.total += amount;
    };
    for (const DatRecord& e : entries) {
        if (IsCancelledCard(e) || IsInitialWalletSettlement(e)) continue;
        const Date date = EntryDate(e);
        if (date < start || date > end || !KindSelected(e, kindMask)) continue;
        if (const int node = byName.Find(FieldText(e.category)); node >= 0) {
            place(*nodes[std::size_t(node)], e, e.amount);
        }
        if (MovesByAccount(e) && e.fee != 0) place(bankFees, e, e.fee);
    }
    categorySums.remove_if([](const CategorySum& node) { return node.count == 0; });
}

void CLedgerApp::CategoryShares(const Date& start, const Date& end, int kindMask,
                                std::vector<CategoryShare>& incomeShares,
                                std::vector<CategoryShare>& expenseShares) {
    // The shares need the sums alone: over a whole ledger the items would be a million.
    SumCategories(start, end, kindMask, false);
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
