#pragma once
// The asset report at a date: the wallet and every account with its balance and its change
// since the comparison date a week, a month or a quarter earlier, the total balance and the
// total assets, and the card payments still due up to the end of the week, month or quarter
// with the balance left after them. The rows are the three lists' cells as the screen shows
// them; the command line prints the same.
//
// The ledger is replayed up to the date on copies of the accounts; entries, accounts and cards
// are not touched. The application object's billing table is rebuilt and filled with copies
// of the purchases up to the date (as the screens that show card payments do).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/Format.h"
#include "model/ReportCells.h"

namespace kov {

// The period words of the screen's combo, in its order.
enum class AssetPeriod : int { Week = 0, Month = 1, Quarter = 2 };
inline constexpr std::array<std::u16string_view, 3> kAssetPeriodWords = {u"주", u"월", u"분기"};
// What the screen shows when it opens (with today's date).
inline constexpr AssetPeriod kAssetOpeningPeriod = AssetPeriod::Month;

// Icons of the three lists, by index of their image list (kNoIcon for a cell without one).
inline constexpr int kWalletIcon = 0;
inline constexpr int kFirstAccountIcon = 1;  // accounts take 1 .. 8 in turn
inline constexpr int kAccountIconCount = 8;
inline constexpr int kIncreaseIcon = 9;
inline constexpr int kDecreaseIcon = 10;

// The forecast list draws every cell grey on black; the other two keep the default colours.
inline constexpr Rgb kForecastBackground{225, 225, 225};
inline constexpr Rgb kForecastText = kBlack;

// From this many balance rows on, the lists take their narrower widths.
inline constexpr std::size_t kNarrowFromRows = 9;

// A row of the balance list or of the totals list: label, change and amount.
struct AssetRow {
    std::array<std::u16string, 3> cells;
    std::array<int, 3> icons{kNoIcon, kNoIcon, kNoIcon};
    std::int64_t change = 0;
    std::int64_t amount = 0;
};

// A row of the forecast list, its shown columns 1 to 3 (column 0 has width 0): label,
// expected amount and the balance expected after it.
struct ForecastRow {
    std::array<std::u16string, 3> cells;
    std::int64_t expected = 0;
    std::int64_t balance = 0;
};

struct AssetReport {
    Date date;
    AssetPeriod period = AssetPeriod::Month;
    Date compareDate;
    Date horizon;
    std::vector<AssetRow> balances;  // the wallet, then one row per account in register order
    std::vector<AssetRow> totals;    // " 총 잔액", " 총 자산"
    std::vector<ForecastRow> forecast;
    // Column widths: of the balance and totals lists (columns 0..2), of the forecast list
    // (columns 0..3), as the row count of the balance list sets them.
    std::array<int, 3> listWidths{};
    std::array<int, 4> forecastWidths{};

    std::int64_t wallet = 0;
    std::int64_t totalBalance = 0;
    std::int64_t totalAssets = 0;
    std::int64_t dueCardPayments = 0;  // paid after the date, up to the horizon
};

// The comparison date: a week before; the same day a month or three months before (that
// month's last day when it is shorter).
Date AssetCompareDate(const Date& date, AssetPeriod period);
// The horizon: the Friday of the date's week (for a Saturday the day before), the last day of
// its month, or the last day of its calendar quarter.
Date AssetHorizon(const Date& date, AssetPeriod period);

AssetReport BuildAssetReport(CLedgerApp& app, const Date& date, AssetPeriod period);

}  // namespace kov
