#include "model/PassbookView.h"

#include <algorithm>
#include <string>

#include "core/BuiltinData.h"

namespace kov {

namespace {

constexpr int kAmountColumn = 3;

// The check cards that pay from the account: the first card of each name decides, as
// IsCheckCard and CardAccount read the register.
std::vector<std::u16string_view> CheckCardsOf(const CLedgerApp& app, std::u16string_view account) {
    std::vector<std::u16string_view> names;
    for (const CrdRecord& card : app.cards) {
        const std::u16string_view name = FieldText(card.name);
        if (app.IsCheckCard(name) != 0 && app.CardAccount(name) == account &&
            std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

// "%s입금%s%s" / "%s출금%s%s": "현금" for cash, ":" before a memo.
std::u16string DepositText(const DatRecord& e, std::u16string_view cashCategory,
                           std::u16string_view what) {
    std::u16string text = FieldText(e.category) == cashCategory ? u"현금" : u"";
    text += what;
    const std::u16string_view memo = FieldText(e.memo);
    if (!memo.empty()) text += u":";
    text += memo;
    return text;
}

// The first rule that matches the entry for account A: its movement and the new balance.
// False when none does (the entry does not touch the account). The text is made only for an
// entry that is listed: most of them only carry the balance to the period.
bool Move(const DatRecord& e, std::u16string_view a,
          const std::vector<std::u16string_view>& checkCards, bool listed, PassbookMovement& m,
          std::int64_t& balance) {
    const std::int64_t amount = e.amount, fee = e.fee;
    auto set = [&](auto text, std::int64_t value, Rgb colour) {
        m.text = listed ? text() : std::u16string();
        m.amount = value;
        m.colour = colour;
    };
    auto deposit = [&](auto text, std::int64_t value) {
        set(text, value, kBlue);
        balance += value;
    };
    auto withdrawal = [&](auto text, std::int64_t value) {
        set(text, value, kRed);
        balance -= value;
    };
    if (e.kind == kCard) {
        const std::u16string_view card = FieldText(e.cardName);
        // A cancelled purchase took nothing from the account (nor does the stored balance
        // count it).
        if (e.cancelled == 0 &&
            std::find(checkCards.begin(), checkCards.end(), card) != checkCards.end()) {
            withdrawal([&] { return u"출금:" + std::u16string(card) + u" " + GetText(e.memo); },
                       amount);
            return true;
        }
    }
    const std::u16string_view account = FieldText(e.account);
    if ((e.kind == kAccount && account == a) || FieldText(e.toAccount) == a) {
        switch (e.subKind) {
            case 0:
                deposit([&] { return DepositText(e, kCashDeposit, u"입금"); }, amount - fee);
                break;
            case 1:
                withdrawal([&] { return DepositText(e, kCashWithdraw, u"출금"); }, amount + fee);
                break;
            case 2:
                // The fee falls on the sending account only.
                if (account == a) {
                    withdrawal([&] { return u"출금:" + GetText(e.toAccount) + u"계좌"; },
                               amount + fee);
                } else {
                    deposit([&] { return u"입금:" + std::u16string(account) + u"계좌"; }, amount);
                }
                break;
            default:
                // The balance reset of the account's settlement restarts the balance.
                set([&] { return GetText(e.memo); }, amount, kGreen);
                balance = amount;
                break;
        }
        return true;
    }
    if (e.kind == kLoan && account == a) {
        if (e.subKind == 1 || e.subKind == 2) {  // borrowed, collected
            deposit([&] { return u"입금:" + GetText(e.counterpart); }, amount - fee);
            return true;
        }
        if (e.subKind == 0 || e.subKind == 3) {  // lent, repaid
            withdrawal([&] { return u"출금:" + GetText(e.counterpart); }, amount + fee);
            return true;
        }
    }
    return false;
}

}  // namespace

int PassbookView::Run(const CLedgerApp& app, std::u16string_view account, const MonthSpan& span) {
    ViewPeriod period;
    if (ReadPeriod(span, period) != 0) return kBadPeriod;
    // Without a registered account the rules would take every entry with an empty account
    // field for one of its movements.
    const bool registered =
        std::any_of(app.accounts.begin(), app.accounts.end(),
                    [&](const PbkRecord& r) { return FieldText(r.name) == account; });
    if (!registered) return kNoAccount;

    rows_.clear();
    balance_ = 0;
    const std::vector<std::u16string_view> checkCards = CheckCardsOf(app, account);
    PassbookMovement m;
    for (const DatRecord& e : app.entries) {
        const Date date = EntryDate(e);
        const bool listed = date >= period.start && date <= period.end;
        if (!Move(e, account, checkCards, listed, m, balance_) || !listed) continue;
        const std::size_t at = rows_.size();
        ColourRow& first = rows_.emplace_back();
        first.cells = {std::u16string(), MonthDayText(e.month, e.day), std::move(m.text),
                       FormatAmount(m.amount)};
        first.text = m.colour;
        first.background = PairBand(at);
        ColourRow& second = rows_.emplace_back();
        second.cells = {std::u16string(), std::u16string(), std::u16string(),
                        FormatAmount(balance_)};
        second.background = PairBand(at + 1);
    }
    return 0;
}

std::vector<int> PassbookView::WidthsFor(std::size_t rows, bool enlarged) {
    return {0, 45, rows > (enlarged ? 14u : 11u) ? 111 : 123, 70};
}

Rgb PassbookView::TextColour(std::size_t row, int column) const {
    if (row >= rows_.size() || column != kAmountColumn) return kBlack;
    return rows_[row].text;
}

}  // namespace kov
