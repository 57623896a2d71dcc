#pragma once
// The card history, computed without the screen: by purchase date (two rows per purchase with
// its first payment date) or by payment date (per payment month and credit card a statement
// of the instalments due, with its total), every cell's text, the rows' colours and the
// column widths, as CCardViewDlg shows them and kovarin-cli prints them.
#include <cstddef>
#include <vector>

#include "core/CLedgerApp.h"
#include "model/ViewRows.h"

namespace kov {

class CardView {
public:
    enum Mode : int { kByPurchase = 0, kByPayment = 1 };

    // Runs the query of the screen's 조회: 0, or kBadPeriod with the rows and the mode left as
    // they were. It rebuilds the ledger's billing table (billing) for the months it shows and
    // bills copies of the entries: no stored entry changes, not even its bill date. By payment
    // date the table, which starts two months before the first month shown, is left sorted by
    // payment day, filled with the copies.
    int Run(CLedgerApp& app, const MonthSpan& span, int listMode);

    int listMode() const { return listMode_; }
    const std::vector<ColourRow>& rows() const { return rows_; }

    // The column widths for the mode and the rows the list holds. The variable column (내역 by
    // purchase date, 일자/내역 by payment date) narrows for the scroll bar when the list holds
    // more rows than it shows: 11, or 14 when enlarged (a query itself always counts 11).
    static std::vector<int> Widths(int listMode, std::size_t rows, bool enlarged = false);
    std::vector<int> Widths(bool enlarged = false) const {
        return Widths(listMode_, rows_.size(), enlarged);
    }
    // The background of a cell: a statement's total colours its amount only.
    Rgb Background(std::size_t row, int column) const;

private:
    void ByPurchase(CLedgerApp& app, const ViewPeriod& period);
    void ByPayment(CLedgerApp& app, const ViewPeriod& period);

    int listMode_ = kByPurchase;
    std::vector<ColourRow> rows_;
};

}  // namespace kov
