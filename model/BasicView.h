#pragma once
// The basic view (one row per entry of a period, with the period's total income and expense)
// and the view by category (a heading, the entries and a subtotal per category), computed
// without the screen: every cell's text, each row's look, amount colour and icons, the column
// widths and the totals, as CBasicViewDlg shows them and kovarin-cli prints them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "model/ViewRows.h"

namespace kov {

// The look of a row: the background its cells are drawn on.
enum RowLook : int {
    kLookBandA = 0,           // date band A: RGB 220, 255, 255 except column 0
    kLookBandB = 1,           // date band B, and a record row of the view by category: white
    kLookIncomeHeading = 2,   // RGB 120, 120, 255
    kLookExpenseHeading = 3,  // RGB 255, 120, 120
    kLookSubtotal = 4,        // "합계": RGB 255, 235, 177 in column 2 only
    kLookGrey = 5,            // a cancelled card purchase, a completed loan: RGB 180, 180, 180
};

// The colour of the amount column's text.
enum AmountColour : int {
    kAmountBlack = 0,
    kAmountIncome = 1,       // blue
    kAmountCardPayment = 2,  // green
    kAmountExpense = 3,      // red (with ViewColorExpense)
};

// Indexes into the row icon list both lists of the screen share.
enum RowIcon : int {
    kIconCash = 0,
    kIconCard = 1,     // a card not in the card register
    kIconAccount = 2,  // an account not in the account register
    kIconLoan = 3,
    kIconRegisteredAccount = 16,  // + register position mod 8
    kIconRegisteredCard = 24,     // + register position mod 8
    kIconNone = -1,               // the rows of the view by category show none
};

struct RowStyle {
    int look = kLookBandB;
    int amountColour = kAmountBlack;
};

struct BasicViewRow {
    std::vector<std::u16string> cells;  // 7 in the basic view, 3 in the view by category
    RowStyle style;
    int icon = kIconNone;  // column 0
    int textIcon = 0;      // beside the 내역 text: 0 none, else 4..15 of the row icon list
};

class BasicView {
public:
    enum Mode : int { kBasic = 0, kByCategory = 1 };
    static constexpr int kAllKinds = kov::kAllKinds;
    static constexpr int kBasicColumns = 7;
    static constexpr int kCategoryColumns = 3;
    static constexpr int kAmountColumn = 6;

    struct Query {
        MonthSpan period;
        int viewMode = kBasic;
        int kindFilter = kAllKinds;  // bit k lists the entries of kind k
    };

    // Runs the query of the screen's 조회: 0, or kBadPeriod with the rows left as they were.
    // The view by category rebuilds the ledger's category summary (categorySums), the way the
    // screen does; nothing else of the ledger changes. The rows read ViewIcon and
    // ViewColorExpense of the ledger's settings.
    int Run(CLedgerApp& app, const Query& query);
    // Empties the list, as switching the mode in place does.
    void Clear();

    int viewMode() const { return viewMode_; }
    const std::vector<BasicViewRow>& rows() const { return rows_; }
    // The basic view's totals of its last query (0 in the view by category).
    std::int64_t periodIncome() const { return periodIncome_; }
    std::int64_t periodExpense() const { return periodExpense_; }

    // The main list's column widths for the mode and the rows it holds.
    static std::vector<int> Widths(int viewMode, bool detailed, bool viewIcon, std::size_t rows);
    std::vector<int> Widths(bool detailed, bool viewIcon) const {
        return Widths(viewMode_, detailed, viewIcon, rows_.size());
    }
    // The totals list's four column widths: the spacer grows with the main list's scroll bar.
    static std::array<int, 4> TotalsWidths(std::size_t mainRows);
    // The totals list's rows: the label in column 1, the amount in column 2 (both totals empty
    // in the view by category).
    std::array<std::array<std::u16string, 2>, 2> TotalsRows() const;

    // The background of a cell of the main list.
    static Rgb Background(int look, int column);
    // The text colour of a cell of the main list: black except the amount column.
    static Rgb TextColour(const RowStyle& style, int column);

private:
    void RunBasic(const CLedgerApp& app, const ViewPeriod& period, int kindFilter);
    void RunByCategory(CLedgerApp& app, const ViewPeriod& period, int kindFilter);

    int viewMode_ = kBasic;
    std::vector<BasicViewRow> rows_;
    std::int64_t periodIncome_ = 0;
    std::int64_t periodExpense_ = 0;
};

}  // namespace kov
