#pragma once
// The passbook of one account, computed without the screen: every movement of the account in
// a period, two rows each (the movement with its signed effect, then the running balance),
// the balance replayed from the first entry of the ledger, as CPBViewDlg shows it and
// kovarin-cli prints it. The stored balance of the account is not read.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/CLedgerApp.h"
#include "model/ViewRows.h"

namespace kov {

// What one entry does to the account, by the first rule that matches it.
struct PassbookMovement {
    std::u16string text;
    std::int64_t amount = 0;  // as listed: the money that moved, fees included
    Rgb colour = kBlack;      // blue deposit, red withdrawal, green balance setting
};

class PassbookView {
public:
    // The account is not in the account register (nor, with none registered, any account):
    // nothing is listed.
    static constexpr int kNoAccount = -2;

    // Runs the query of the screen's 조회 for the named account: 0, kBadPeriod or kNoAccount,
    // with the rows left as they were on a refusal.
    int Run(const CLedgerApp& app, std::u16string_view account, const MonthSpan& span);

    const std::vector<ColourRow>& rows() const { return rows_; }
    // The balance after the last entry of the ledger that moved the account.
    std::int64_t finalBalance() const { return balance_; }

    // The column widths for the rows the list holds: 내역 narrows for the scroll bar past 11
    // rows, or 14 when enlarged (a query itself always counts 11).
    static std::vector<int> WidthsFor(std::size_t rows, bool enlarged = false);
    std::vector<int> Widths(bool enlarged = false) const {
        return WidthsFor(rows_.size(), enlarged);
    }
    // The colour of a cell's text: the movement's in the amount column of its first row.
    Rgb TextColour(std::size_t row, int column) const;

private:
    std::vector<ColourRow> rows_;
    std::int64_t balance_ = 0;
};

}  // namespace kov
