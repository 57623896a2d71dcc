/*
 * Computes one of four graphs from the ledger and shows it as text lines, as a JSON document with
 * the drawing operations, or as a PNG. Define binds the options, Check parses and validates them
 * into members, and Run hands over to the method of the parsed subcommand. Each of those computes
 * its graph, draws it into a picture and passes lines and picture to Show, the common way out.
 * Where a scale applies, it is set between computing and drawing, so that the picture follows it.
 */
#include "cli/GraphCommands.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/GraphPng.h"
#include "core/OutputFiles.h"
#include "model/AssetGraph.h"
#include "model/CategoryGraph.h"
#include "model/PeriodGraph.h"
#include "platform/OutputFile.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using nlohmann::ordered_json;
using platform::ToUtf8;

// Indexed by the numeric value of GraphOpKind, so the order must follow that enum. A new kind
// needs a name here too, or the lookup in OpJson reads past the end.
constexpr std::array<const char*, 5> kKindNames = {"rectangle", "fill", "line", "ellipse", "text"};
// Indexed by the numeric value of op.align, under the same rule.
constexpr std::array<const char*, 3> kAlignNames = {"left", "centre", "right"};

// The first eight keys are written for every kind of operation. The text keys are added for Text
// alone, so a reader of the JSON must look at kind before expecting them.
ordered_json OpJson(const GraphOp& op) {
    ordered_json j = {{"kind", kKindNames[std::size_t(op.kind)]},
                      {"x1", op.x1},
                      {"y1", op.y1},
                      {"x2", op.x2},
                      {"y2", op.y2},
                      {"color", HexColour(op.colour)},
                      {"width", op.width},
                      {"dashed", op.dashed}};
    if (op.kind == GraphOpKind::Text) {
        j["text"] = ToUtf8(op.text);
        j["align"] = kAlignNames[std::size_t(op.align)];
        j["opaque"] = op.opaque;
        j["size"] = op.textSize;
        j["elide"] = op.elide;
    }
    return j;
}

// Borrows the month parser by adding a January: "2024" becomes "2024-01" and yields 2024. A text
// it rejects throws CliError, which Check rewords as a bad year.
int YearOf(const std::string& text) {
    const Date d = ParseIsoMonth(text + "-01");
    return d.year;
}

// --scale as the scale buttons would leave it (checked against the table before).
template <typename Graph>
void TakeScale(Graph& graph, std::optional<int> scale) {
    // Without --scale the graph keeps the index it was computed with.
    if (scale) graph.scaleIndex = *scale;
}

// Empty items are dropped: "a,,b" gives a and b, and a trailing comma adds nothing. The loop
// admits start equal to the size, the position after a trailing comma, where the search finds no
// further comma and ends it.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > start) items.push_back(text.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// --series: the check boxes and the account rows to tick. The words name the series that
// are not accounts; anything else must be an account's name, or "합계" for their sum.
AssetChoice ChoiceOf(const std::string& text, const std::vector<std::u16string>& rows) {
    AssetChoice choice;
    // Everything starts unticked, so that only the series named in the text are drawn.
    choice.totalBalance = choice.totalAssets = false;
    // Position k here stands for rows[k], so both lists must keep the same length and order.
    choice.accountRows.assign(rows.size(), false);
    for (const std::string& item : SplitList(text)) {
        // The fixed words are tested before the account names, so an account called "total" would
        // be read as the series of that name.
        if (item == "wallet" || item == "내지갑") {
            choice.wallet = true;
        } else if (item == "total" || item == "총잔액") {
            choice.totalBalance = true;
        } else if (item == "assets" || item == "총자산") {
            choice.totalAssets = true;
        } else if (item == "sum") {
            // Relies on rows ending with the row for the sum, and so on rows not being empty.
            choice.accountRows.back() = true;
        } else {
            bool found = false;
            const std::u16string name = platform::FromUtf8(item);
            for (std::size_t k = 0; k < rows.size(); ++k) {
                // The search goes on after a match, so accounts sharing a name are all ticked.
                if (rows[k] == name) choice.accountRows[k] = found = true;
            }
            if (!found) {
                // Account names are known only once the ledger is open, so this is raised from
                // Run, not Check, and carries the ledger exit code.
                throw CliError{"그런 계좌나 계열이 없습니다: " + item, kExitLedger};
            }
        }
    }
    return choice;
}

}  // namespace

void GraphCommands::Define(CLI::App& cli, Options& options) {
    // Check is given no options but has to know whether --json was set, so the pointer is kept;
    // options must outlive this object.
    options_ = &options;
    graph_ = cli.add_subcommand("graph", "그래프: 월간, 연간, 분류, 자산 그래프의 내역과 그림");
    // Exactly one subcommand is required. That lets category and assets share fromText_ and
    // toText_, and lets Run treat its last case as certain.
    graph_->require_subcommand(1);
    monthly_ = graph_->add_subcommand("monthly", "월간 그래프: 한 달의 날마다 수입과 지출");
    monthly_->add_option("--month", monthText_, "달 YYYY-MM (기본 이번 달)");
    yearly_ = graph_->add_subcommand("yearly", "연간 그래프: 한 해의 달마다 수입과 지출");
    yearly_->add_option("--year", yearText_, "해 YYYY (기본 올해)");
    category_ =
        graph_->add_subcommand("category", "분류 그래프: 기간의 수입 또는 지출의 분류별 비율");
    category_->add_option("--from", fromText_, "첫 달 YYYY-MM (기본 이번 달)");
    category_->add_option("--to", toText_, "마지막 달 YYYY-MM (기본 이번 달)");
    category_->add_flag("--income", income_, "수입의 분류");
    category_->add_flag("--expense", expense_, "지출의 분류 (기본)");
    assets_ = graph_->add_subcommand("assets", "자산 그래프: 192일 이내 기간의 잔액 변화");
    assets_->add_option("--from", fromText_, "첫날 YYYY-MM-DD (기본 두 달 전 오늘)");
    assets_->add_option("--to", toText_, "마지막 날 YYYY-MM-DD (기본 오늘)");
    assets_->add_option("--series", seriesText_,
                        "그릴 선, 쉼표로: wallet(내지갑), total(총잔액), assets(총자산), sum(계좌 "
                        "합계), 계좌 이름 (기본 total,assets)");
    // The category graph has no scale option; it reports none to Show either.
    for (CLI::App* sub : {monthly_, yearly_, assets_}) {
        sub->add_option("--scale", scale_, "세로 눈금 단계 (작은 쪽부터 0)");
    }
    for (CLI::App* sub : {monthly_, yearly_, category_, assets_}) {
        sub->add_flag("--json", options.json, "내역과 그리기 목록을 JSON으로 출력");
        sub->add_option("--png", pngFile_, "화면의 그림을 PNG 파일로 저장 (-는 표준 출력)");
    }
}

bool GraphCommands::Chosen() const { return graph_->parsed(); }

void GraphCommands::Check() {
    if (monthly_->parsed() && monthText_) month_ = ParseIsoMonth(*monthText_);
    if (yearly_->parsed() && yearText_) {
        // Makes sure exactly four characters stand before the month that YearOf appends.
        if (yearText_->size() != 4)
            throw CliError{"잘못된 해입니다: " + *yearText_ + " (YYYY 형식)"};
        try {
            year_ = YearOf(*yearText_);
        } catch (const CliError&) {
            throw CliError{"잘못된 해입니다: " + *yearText_ + " (YYYY 형식)"};
        }
    }
    if (category_->parsed()) {
        if (income_ && expense_) throw CliError{"--income과 --expense는 함께 쓸 수 없습니다"};
        // The same two texts hold months here and full dates for assets, so they can be parsed
        // only once the subcommand is known.
        if (fromText_) from_ = ParseIsoMonth(*fromText_);
        if (toText_) to_ = ParseIsoMonth(*toText_);
    }
    if (assets_->parsed()) {
        if (fromText_) from_ = ParseIsoDate(*fromText_);
        if (toText_) to_ = ParseIsoDate(*toText_);
    }
    if (scale_) {
        // Category cannot set scale_, so the last branch means assets. The highest index is one
        // below the table's size: five steps would allow 0 to 4.
        const std::size_t count = monthly_->parsed()  ? kMonthScales.size()
                                  : yearly_->parsed() ? kYearScales.size()
                                                      : kAssetScales.size();
        const int max = int(count) - 1;
        if (*scale_ < 0 || *scale_ > max) {
            throw CliError{"--scale는 0부터 " + std::to_string(max) +
                           "까지입니다: " + std::to_string(*scale_)};
        }
    }
    if (pngFile_ && pngFile_->empty()) throw CliError{"--png에 파일 이름이 없습니다"};
    // Both would write to standard output and mix there. With --png naming a file, --json is
    // allowed.
    if (pngFile_ && *pngFile_ == "-" && options_->json) {
        throw CliError{"--png -(표준 출력)와 --json은 함께 쓸 수 없습니다"};
    }
}

int GraphCommands::Run(Runner& runner) {
    if (monthly_->parsed()) return Monthly(runner);
    if (yearly_->parsed()) return Yearly(runner);
    if (category_->parsed()) return Category(runner);
    return Assets(runner);
}

// The PNG comes first, so a failure to encode or save it ends the command before any line is
// printed. After a PNG saved to a file, the lines or the JSON document still follow.
int GraphCommands::Show(Runner& runner, const std::vector<std::u16string>& lines,
                        std::optional<int> scale, const GraphPicture& picture) {
    if (pngFile_) {
        std::string png, error;
        if (!EncodeGraphPng(picture, png, error)) return runner.Fail(error);
        if (*pngFile_ == "-") {
            // The picture is then the whole of standard output: no lines after it.
            runner.out().write(png.data(), std::streamsize(png.size()));
            // Flushed before the test, so that a late write error is seen too.
            runner.out().flush();
            return runner.out() ? 0 : runner.Fail(u"그림을 표준 출력에 쓸 수 없습니다");
        }
        // The user named this file: an earlier picture of that name is replaced, as always.
        const platform::OutputResult written = platform::WriteOutputFile(
            *pngFile_, png.data(), png.size(), LedgerOwnFiles(runner.app()), true);
        if (written != platform::OutputResult::Written) {
            return runner.Fail(OutputRefusal(written, *pngFile_, u"그림을 저장할 수 없습니다"));
        }
    }
    std::ostream& out = runner.out();
    if (runner.json()) {
        ordered_json shown = ordered_json::array(), ops = ordered_json::array();
        for (const std::u16string& line : lines) shown.push_back(ToUtf8(line));
        for (const GraphOp& op : picture.ops) ops.push_back(OpJson(op));
        // A graph without a scale gets null here, so the key is present for all graphs.
        const ordered_json doc = {{"lines", shown},
                                  {"scale", scale ? ordered_json(*scale) : ordered_json()},
                                  {"ops", ops}};
        out << Dump(doc) << '\n';
        return 0;
    }
    for (const std::u16string& line : lines) out << ShownText(line) << '\n';
    return 0;
}

int GraphCommands::Monthly(Runner& runner) {
    // Only the year and month are used, so today's date serves as the default as it is.
    const Date month = month_.value_or(runner.app().Today());
    PeriodGraph g = ComputeMonthGraph(runner.app(), month.year, month.month);
    TakeScale(g, scale_);
    return Show(runner, g.lines, g.scaleIndex, DrawPeriodGraph(g));
}

int GraphCommands::Yearly(Runner& runner) {
    // Both period graphs share one type, so scaling, drawing and showing work as in Monthly.
    PeriodGraph g = ComputeYearGraph(runner.app(), year_.value_or(runner.app().Today().year));
    TakeScale(g, scale_);
    return Show(runner, g.lines, g.scaleIndex, DrawPeriodGraph(g));
}

int GraphCommands::Category(Runner& runner) {
    const Date today = runner.app().Today();
    // Each end defaults on its own: --from 2024-01 alone runs from January 2024 to the current
    // month.
    const Date first = from_.value_or(today), last = to_.value_or(today);
    // Expense applies unless --income is given; the --expense flag matters only to the conflict
    // test in Check.
    const CategoryGraph g =
        ComputeCategoryGraph(runner.app(), first.year, first.month, last.year, last.month,
                             income_ ? ShareKind::Income : ShareKind::Expense);
    // A message means there is no graph to show, so neither lines nor a PNG are produced.
    if (!g.message.empty()) return runner.Fail(g.message);
    return Show(runner, g.lines, std::nullopt, DrawCategoryGraph(g));
}

int GraphCommands::Assets(Runner& runner) {
    CLedgerApp& app = runner.app();
    const Date today = app.Today();
    // AddMonths changes its argument, so a copy is moved and today stays usable as the default
    // end. With today 2024-05-20 the start becomes 2024-03-20.
    Date start = today;
    AddMonths(start, -2, today.day);
    // The default goes through the same parser as a given --series, so leaving it out equals
    // writing total,assets.
    const AssetChoice choice =
        ChoiceOf(seriesText_.value_or("total,assets"), AssetAccountRows(app));
    AssetGraph g = ComputeAssetGraph(app, from_.value_or(start), to_.value_or(today), choice);
    if (!g.message.empty()) return runner.Fail(g.message);
    TakeScale(g, scale_);
    // The lines are put together here, one for each series, with its name and its first and last
    // value. A series without points shows "-" for both, which also keeps front and back from
    // being called on an empty list.
    std::vector<std::u16string> lines;
    for (const AssetSeries& s : g.series) {
        // A line has its opening point at least: the start day's value, then the last one.
        const std::u16string first = s.points.empty() ? u"-" : FormatAmount(s.points.front().value);
        const std::u16string last = s.points.empty() ? u"-" : FormatAmount(s.points.back().value);
        lines.push_back(s.name + u"  " + first + u" ~ " + last);
    }
    return Show(runner, lines, g.scaleIndex, DrawAssetGraph(g));
}

}  // namespace kov::cli
