/*
 * Replays the ledger once to get the balances at a date and at an earlier comparison date, then
 * turns them into display rows with their changes. BuildAssetReport settles the period first,
 * since the comparison date, the horizon and the forecast labels follow from it. The same pass
 * over the entries steps the balances and bills copies of them, so the due card payments can be
 * read only after it. The pass stops at the first entry past the date and so counts on the entries
 * being in date order.
 */
#include "model/AssetReport.h"

#include <algorithm>
#include <chrono>

#include "model/AssetBalances.h"

namespace kov {

namespace {

// The same day number months before date's month, or that month's last day when shorter.
Date SameDayMonthsBefore(const Date& date, int months) {
    // The month can come out as 0 or below, and NormalizeDate carries it into the previous year:
    // February less 3 is month -1, which is November. Going through day 1 keeps a long day from
    // spilling over, so 31 May less 3 months ends on the last day of February.
    const Date first = NormalizeDate(date.year, date.month - months, 1);
    return Date{first.year, first.month, std::min(date.day, DaysInMonth(first.year, first.month))};
}

// 0 Sunday .. 6 Saturday.
int Weekday(const Date& date) {
    const std::chrono::year_month_day ymd{std::chrono::year{date.year},
                                          std::chrono::month{unsigned(date.month)},
                                          std::chrono::day{unsigned(date.day)}};
    return int(std::chrono::weekday{std::chrono::sys_days{ymd}}.c_encoding());
}

// Label, change with its icon, amount.
AssetRow MakeRow(std::u16string label, int rowIcon, std::int64_t change, std::int64_t amount) {
    AssetRow row;
    const ChangeCell cell = ChangeCellOf(change);
    row.cells = {std::move(label), cell.text, FormatAmount(amount)};
    row.icons[0] = rowIcon;
    row.icons[1] = IconIndex(cell.icon, kIncreaseIcon, kDecreaseIcon);
    row.change = change;
    row.amount = amount;
    return row;
}

}  // namespace

Date AssetCompareDate(const Date& date, AssetPeriod period) {
    switch (period) {
        case AssetPeriod::Week:
            return NormalizeDate(date.year, date.month, date.day - 7);
        case AssetPeriod::Quarter:
            return SameDayMonthsBefore(date, 3);
        case AssetPeriod::Month:
        default:
            return SameDayMonthsBefore(date, 1);
    }
}

Date AssetHorizon(const Date& date, AssetPeriod period) {
    switch (period) {
        case AssetPeriod::Week:
            // Sunday adds 5 and Wednesday 2, but Saturday adds -1, so on a Saturday the horizon
            // lies before the date itself.
            return NormalizeDate(date.year, date.month, date.day + 5 - Weekday(date));
        case AssetPeriod::Quarter: {
            // Integer division finds the quarter: August gives 7 / 3 * 3 + 3 = 9, and day 0 of
            // month 10 is 30 September. In the last quarter the month passed is 13, which has to
            // carry into the next year before day 0 steps back to 31 December.
            const int lastMonth = (date.month - 1) / 3 * 3 + 3;
            return NormalizeDate(date.year, lastMonth + 1, 0);
        }
        case AssetPeriod::Month:
        default:
            return NormalizeDate(date.year, date.month + 1, 0);
    }
}

AssetReport BuildAssetReport(CLedgerApp& app, const Date& date, AssetPeriod period) {
    AssetReport report;
    report.date = date;
    // A combo index that is none of the three words counts as its default.
    if (int(period) < 0 || std::size_t(period) >= kAssetPeriodWords.size())
        period = AssetPeriod::Month;
    report.period = period;
    report.compareDate = AssetCompareDate(date, period);
    report.horizon = AssetHorizon(date, period);

    // The farthest horizon is a quarter's end, at most two months after the date's month, so the
    // billing table has to reach at least that far.
    Date lastMonth = date;
    AddMonths(lastMonth, 3, 1);
    app.BuildBilling(date, lastMonth);

    // The snapshot has a place for every account, however many the register holds.
    LedgerReplay replay(app);
    std::int64_t snapshotWallet = 0;
    std::vector<std::int64_t> snapshot;
    bool taken = false;
    const auto take = [&] {
        snapshotWallet = replay.running.wallet;
        snapshot = replay.balances;
        taken = true;
    };
    for (const DatRecord& e : app.entries) {
        const Date day = EntryDate(e);
        // Taken before the first entry later than the comparison date is stepped, so entries on
        // that date itself are in the snapshot.
        if (!taken && day > report.compareDate) take();
        if (day > date) break;
        replay.Step(app, e);
        app.BillCopy(e);  // the report writes no bill date into the ledger
    }
    // With no entry after the comparison date the snapshot equals the final balances, and every
    // change comes out as 0.
    if (!taken) take();

    const std::int64_t wallet = replay.running.wallet;
    report.balances.push_back(MakeRow(u" 내지갑", kWalletIcon, wallet - snapshotWallet, wallet));
    std::int64_t balanceChange = wallet - snapshotWallet, assetsChange = balanceChange;
    std::size_t p = 0;
    for (const PbkRecord& a : replay.accounts) {
        const std::int64_t balance = replay.balances[p];
        const std::int64_t change = balance - snapshot[p];
        report.balances.push_back(MakeRow(u" " + GetText(a.name),
                                          kFirstAccountIcon + int(p % kAccountIconCount), change,
                                          balance));
        // The wallet is already in both changes; an account outside the total moves only the
        // assets.
        if (a.inTotal != 0) balanceChange += change;
        assetsChange += change;
        ++p;
    }
    report.wallet = wallet;
    report.totalBalance = replay.TotalBalance();
    report.totalAssets = replay.TotalAssets();
    report.totals.push_back(MakeRow(u" 총 잔액", kNoIcon, balanceChange, report.totalBalance));
    report.totals.push_back(MakeRow(u" 총 자산", kNoIcon, assetsChange, report.totalAssets));

    const std::int64_t due = app.DueCardPayments(date, report.horizon);
    report.dueCardPayments = due;
    const std::u16string word(kAssetPeriodWords[std::size_t(period)]);
    const std::u16string left = FormatAmount(report.totalBalance - due);
    // Expected income is always 0.
    report.forecast.push_back({{word + u"말 예상지출", due == 0 ? u"-" : FormatAmount(due), left},
                               due,
                               report.totalBalance - due});
    report.forecast.push_back({{word + u"말 예상수입", u"-", left}, 0, report.totalBalance - due});

    // From nine rows the lists scroll: the scroll bar's room comes out of the change column,
    // not the names, which need all 79 pixels for 7 characters.
    const bool narrow = report.balances.size() >= kNarrowFromRows;
    // Nine rows are the wallet and eight accounts. Both lists give up 12 pixels, 240 to 228; the
    // forecast list takes 6 from each of its first two shown columns.
    report.listWidths = narrow ? std::array<int, 3>{79, 73, 76} : std::array<int, 3>{79, 85, 76};
    report.forecastWidths =
        narrow ? std::array<int, 4>{0, 88, 64, 76} : std::array<int, 4>{0, 94, 70, 76};
    return report;
}

}  // namespace kov
