/*
 * Prints the asset report and the monthly settlement report, as JSON or as text lines. Check turns
 * the options into a day, a comparison period or a month, and Run passes these to a builder that
 * returns finished rows. The methods here do no sums; they convert cells, icons and colours for
 * output. Defaults that depend on the ledger, such as today or the opening month, are left to Run,
 * since Check has no runner to ask.
 */
#include "cli/ReportViewCommands.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/CliSupport.h"
#include "model/SettleReport.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using nlohmann::ordered_json;
using platform::ToUtf8;

// The position of a name is the number of its AssetPeriod value. Check casts the index to the enum
// and Assets uses the enum as an index, so the order here must follow the enum.
constexpr std::array<const char*, 3> kPeriodNames = {"week", "month", "quarter"};

// A bad date is a reading the report refuses, not a bad command line: status 1.
template <typename Parse>
Date DateOption(const std::string& text, Parse parse) {
    try {
        return parse(text);
    } catch (CliError& e) {
        // The exception is caught by reference and rethrown with a bare throw, so the caller gets
        // the same object with the new status. Caught by value, the change would be lost with the
        // copy.
        e.status = kExitLedger;
        throw;
    }
}

// A default-made JSON value is null, so a cell without an icon still takes up its place in the
// array.
ordered_json IconJson(int icon) { return icon == kNoIcon ? ordered_json() : ordered_json(icon); }

// A cell as a text line shows it: the change's icon as an arrow in front.
std::string ShownCell(std::u16string_view text, int icon, int increase, int decrease) {
    // The caller names the two icons because the asset and settlement reports use separate
    // constants for them. Any other icon gives no arrow.
    std::string shown = icon == increase ? "▲" : icon == decrease ? "▼" : "";
    return shown + ShownText(text);
}

// Cells two spaces apart.
template <typename Cells>
std::string Line(const Cells& cells) {
    std::string line;
    for (const std::string& cell : cells) {
        // The gap goes in only once the line has some text, so empty cells at the start leave no
        // indent: "", "a", "b" gives "a  b". An empty cell in the middle keeps its gaps, and "a",
        // "", "b" comes out with four spaces between.
        if (!line.empty()) line += "  ";
        line += cell;
    }
    return line + '\n';
}

std::string AssetLine(const AssetRow& row) {
    // Only the middle cell carries its icon into the text; the JSON form lists the icons of all
    // three cells.
    return Line(std::array<std::string, 3>{
        ShownText(row.cells[0]),
        ShownCell(row.cells[1], row.icons[1], kIncreaseIcon, kDecreaseIcon),
        ShownText(row.cells[2])});
}

ordered_json AssetRowsJson(const std::vector<AssetRow>& rows) {
    ordered_json list = ordered_json::array();
    for (const AssetRow& row : rows) {
        ordered_json cells = ordered_json::array(), icons = ordered_json::array();
        // Cells and icons are filled in step, so icons[i] in the output belongs to cells[i].
        for (std::size_t i = 0; i < 3; ++i) {
            cells.push_back(ToUtf8(row.cells[i]));
            icons.push_back(IconJson(row.icons[i]));
        }
        list.push_back({{"cells", cells}, {"icons", icons}});
    }
    return list;
}

}  // namespace

void ReportViewCommands::Define(CLI::App& cli, Options& options) {
    assets_ = cli.add_subcommand(
        "assets", "자산 보고서: 내지갑과 계좌별 잔고와 변동, 총 잔액과 총 자산, 예상 지출");
    assets_->add_option("--at", atText_, "보고 일자 YYYY-MM-DD (기본 오늘)");
    assets_->add_option("--period", periodText_,
                        "비교 기간 week(주), month(월), quarter(분기) (기본 month)");
    settlement_ = cli.add_subcommand(
        "settlement", "결산 보고서: 결산 월의 수입, 지출, 손익과 전월 이월금부터 당월 잔액까지");
    settlement_->add_option("--month", monthText_,
                            "결산 월 YYYY-MM (기본: 화면이 열 때 고르는 달, 결산 시작일 설정에 "
                            "따름)");
    for (CLI::App* sub : {assets_, settlement_}) {
        sub->add_flag("--json", options.json, "JSON으로 출력");
    }
}

bool ReportViewCommands::Chosen() const { return assets_->parsed() || settlement_->parsed(); }

void ReportViewCommands::Check() {
    if (assets_->parsed()) {
        if (atText_) at_ = DateOption(*atText_, ParseIsoDate);
        if (periodText_) {
            static constexpr std::array<std::string_view, 3> kWords = {"주", "월", "분기"};
            bool known = false;
            // The English and the Korean word at one index mean the same period: "quarter" and
            // "분기" both match at 2 and give AssetPeriod(2). The match is exact, so "Month" is
            // refused.
            for (std::size_t i = 0; i < kPeriodNames.size(); ++i) {
                if (*periodText_ == kPeriodNames[i] || *periodText_ == kWords[i]) {
                    period_ = AssetPeriod(int(i));
                    known = true;
                }
            }
            if (!known) {
                // Thrown without DateOption, so an unknown period keeps the error's own status,
                // unlike a bad date.
                throw CliError{"--period는 week, month, quarter 중 하나입니다: " + *periodText_};
            }
        }
        return;
    }
    // Without --month the optional stays empty and Settlement picks the month from the ledger.
    if (monthText_) month_ = DateOption(*monthText_, ParseIsoMonth);
}

int ReportViewCommands::Run(Runner& runner) {
    return assets_->parsed() ? Assets(runner) : Settlement(runner);
}

int ReportViewCommands::Assets(Runner& runner) {
    CLedgerApp& app = runner.app();
    // The default day comes from the app and not from Check, so the report uses the same notion of
    // today as the rest of the ledger.
    const AssetReport r = BuildAssetReport(app, at_.value_or(app.Today()), period_);
    std::ostream& out = runner.out();
    if (runner.json()) {
        ordered_json forecast = ordered_json::array();
        for (const ForecastRow& row : r.forecast) {
            ordered_json cells = ordered_json::array();
            for (const std::u16string& cell : row.cells) cells.push_back(ToUtf8(cell));
            // Forecast rows have no icons of their own. Three nulls give them the same shape as
            // the balance and total rows, so a script can read all three lists alike.
            forecast.push_back({{"cells", cells}, {"icons", {nullptr, nullptr, nullptr}}});
        }
        const ordered_json doc = {
            {"date", IsoDate(r.date)},
            {"period", kPeriodNames[std::size_t(r.period)]},
            {"compareDate", IsoDate(r.compareDate)},
            {"horizon", IsoDate(r.horizon)},
            {"rows", AssetRowsJson(r.balances)},
            {"totals", AssetRowsJson(r.totals)},
            {"forecast", forecast},
        };
        out << Dump(doc) << '\n';
        return 0;
    }
    out << Line(std::array<std::string, 3>{"자산 보고서", IsoDate(r.date),
                                           ToUtf8(kAssetPeriodWords[std::size_t(r.period)])});
    out << Line(std::array<std::string, 4>{"비교일", IsoDate(r.compareDate), "예상 기한",
                                           IsoDate(r.horizon)});
    out << '\n';
    // Balances, totals and forecast follow as three blocks with a blank line between them, in the
    // order the JSON document has them.
    for (const AssetRow& row : r.balances) out << AssetLine(row);
    out << '\n';
    for (const AssetRow& row : r.totals) out << AssetLine(row);
    out << '\n';
    for (const ForecastRow& row : r.forecast) {
        out << Line(std::array<std::string, 3>{ShownText(row.cells[0]), ShownText(row.cells[1]),
                                               ShownText(row.cells[2])});
    }
    return 0;
}

int ReportViewCommands::Settlement(Runner& runner) {
    CLedgerApp& app = runner.app();
    const int startDay = SettleStartDay(app.settings.viewSettleStartDay);
    // Only the year and month of the chosen date count; which days the month covers depends on the
    // start day passed to the report.
    const SettleMonth month =
        month_ ? SettleMonth{month_->year, month_->month} : OpeningSettleMonth(app);
    const SettleReport r = BuildSettleReport(app, month, startDay);
    std::ostream& out = runner.out();
    if (runner.json()) {
        ordered_json rows = ordered_json::array();
        for (const SettleRow& row : r.rows) {
            // The colours are given in JSON only; the text form below shows the icon as an arrow
            // and drops them.
            rows.push_back({{"label", ToUtf8(row.label)},
                            {"change", ToUtf8(row.change)},
                            {"figure", ToUtf8(row.figure)},
                            {"icon", IconJson(row.icon)},
                            {"background", HexColour(row.background)},
                            {"color", HexColour(row.text)}});
        }
        // The month is cut from a full date: year 2024 and month 5 give "2024-05-01", whose first
        // seven characters are "2024-05". The period is written as its first and last day joined
        // by two dots.
        const ordered_json doc = {
            {"month", IsoDate(Date{month.year, month.month, 1}).substr(0, 7)},
            {"startDay", r.startDay},
            {"period", IsoDate(r.current.first) + ".." + IsoDate(r.current.last)},
            {"rows", rows},
        };
        out << Dump(doc) << '\n';
        return 0;
    }
    out << Line(std::array<std::string, 2>{"결산 보고서", ToUtf8(r.periodText)});
    out << '\n';
    for (const SettleRow& row : r.rows) {
        // The arrow goes in front of the change, the middle cell, as it does in the asset report.
        out << Line(std::array<std::string, 3>{
            ShownText(row.label),
            ShownCell(row.change, row.icon, kSettleIncreaseIcon, kSettleDecreaseIcon),
            ShownText(row.figure)});
    }
    return 0;
}

}  // namespace kov::cli
