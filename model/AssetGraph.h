#pragma once
// The asset graph: for a period of at most 192 days, the wallet, chosen accounts, their sum,
// the total balance and the total assets as step lines in one panel, one point per pixel
// column. The ledger is replayed from its first entry on copies of the accounts that start
// at 0; nothing stored changes (the billing table is refreshed with copies of the purchases).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "model/GraphPicture.h"

namespace kov {

inline constexpr std::array<std::int64_t, 9> kAssetScales = {
    100000, 200000, 500000, 1000000, 2000000, 5000000, 10000000, 20000000, 50000000};
inline constexpr int kAssetOpeningScaleIndex = 3;  // 1,000,000
inline constexpr int kAssetMaxDays = 192;

// The line colours of the account rows, by row mod 8; the "합계" row is blue.
inline constexpr std::array<Rgb, 8> kAccountColours = {
    Rgb{90, 134, 171}, Rgb{170, 85, 124}, Rgb{113, 122, 101}, Rgb{234, 119, 98},
    Rgb{93, 160, 153}, Rgb{214, 90, 90},  Rgb{65, 142, 108},  Rgb{121, 153, 168}};
inline constexpr Rgb kAccountSumColour{0, 0, 255};
inline constexpr Rgb kWalletLineColour{0, 255, 0};
inline constexpr Rgb kTotalBalanceLineColour{255, 0, 255};
inline constexpr Rgb kTotalAssetsLineColour{255, 0, 0};

// What the check boxes and the account list have ticked.
struct AssetChoice {
    bool wallet = false;            // 내지갑
    std::vector<bool> accountRows;  // one per account in register order, then "합계"
    bool totalBalance = true;       // 총잔액
    bool totalAssets = true;        // 총자산
};

struct AssetPoint {
    int x = 0;  // pixel offset from the panel's left edge, 0..192
    std::int64_t value = 0;
    friend bool operator==(const AssetPoint&, const AssetPoint&) = default;
};

struct AssetSeries {
    std::u16string name;
    Rgb colour;
    std::vector<AssetPoint> points;
};

struct AssetGraph {
    Date startDate, endDate;
    int dayCount = 0;
    bool dataShown = false;
    std::vector<AssetSeries> series;
    int scaleIndex = kAssetOpeningScaleIndex;
    std::u16string message;  // said in a box when 조회 was refused

    std::int64_t Scale() const { return kAssetScales[std::size_t(scaleIndex)]; }
    bool ScaleSmaller();
    bool ScaleLarger();
};

// The account list's rows: every account's name, then "합계".
std::vector<std::u16string> AssetAccountRows(const CLedgerApp& app);

// 조회 from start to end (both days, at midnight). A refused period or an empty ledger gives
// the message and no lines, at the opening scale: a screen keeps the scale it shows.
AssetGraph ComputeAssetGraph(CLedgerApp& app, const Date& start, const Date& end,
                             const AssetChoice& choice);

GraphPicture DrawAssetGraph(const AssetGraph& graph);

// Whole days from a to b (negative when b is earlier).
int DaysBetween(const Date& a, const Date& b);

}  // namespace kov
