/*
 * Prints the rows of one of three list models for a span of months, as text lines or as one JSON
 * document. Define binds the options to fields, Check turns their texts into months and a kind
 * mask, and Run picks the model by the subcommand parsed and fills in absent months from today.
 * Cards and passbook share one row writer; the basic view has its own, since its rows carry icon
 * and style fields and may be followed by totals. Define must come first, as the others use the
 * pointers it sets, and Check before Run, or the given months and kinds have no effect.
 */
#include "cli/ViewCommands.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/JsonWriter.h"
#include "cli/TextOut.h"
#include "model/BasicView.h"
#include "model/CardView.h"
#include "model/PassbookView.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

// The kinds by the names --kinds takes, bit k for kind k.
constexpr const char* kKindNames[] = {"cash", "card", "account", "loan"};

// Sets one bit per name: "cash,account" gives 1 | 4 = 5. A repeated name changes nothing, and an
// empty name between two commas is refused like an unknown one.
int ParseKinds(const std::string& text) {
    int mask = 0;
    std::istringstream in(text);
    for (std::string name; std::getline(in, name, ',');) {
        int bit = -1;
        for (int k = 0; k < 4; ++k) {
            if (name == kKindNames[k]) bit = k;
        }
        if (bit < 0) {
            throw CliError{"--kinds는 cash, card, account, loan을 쉼표로 잇습니다: " + text};
        }
        mask |= 1 << bit;
    }
    return mask;
}

// A row as a text line: the cells of the columns the screen shows (column 0 holds no text,
// only the icon), two spaces between them, up to the last one that is not empty.
void AppendLine(std::string& out, const std::vector<std::u16string>& cells,
                const std::vector<int>& widths) {
    // The shorter of the two lengths bounds both indexes. With widths 20, 80, 0, 60 and cells "",
    // "a", "b", "", end falls from 4 to 2 and only "a" is written.
    std::size_t end = std::min(cells.size(), widths.size());
    while (end > 1 && (widths[end - 1] == 0 || cells[end - 1].empty())) --end;
    bool first = true;
    for (std::size_t c = 1; c < end; ++c) {
        if (widths[c] == 0) continue;
        // An empty cell in the middle still gets its separator, so "a", "", "c" come out with four
        // spaces between a and c.
        if (!first) out += "  ";
        AppendShown(out, cells[c]);
        first = false;
    }
    out += '\n';
}

// Needs the document's object open and leaves it open. Zero widths are written too, so that a
// width's position stays its column number.
void WriteWidths(JsonWriter& json, const std::vector<int>& widths) {
    json.Key("widths").Array();
    for (int w : widths) json.Value(w);
    json.End();
}

// The rows of a card or passbook list, as text lines or as the document {"rows", "widths"}.
int WriteColourRows(Runner& runner, const std::vector<ColourRow>& rows,
                    const std::vector<int>& widths) {
    ChunkedOut chunks(runner.out());
    std::string& out = chunks.text();
    if (!runner.json()) {
        for (const ColourRow& row : rows) {
            AppendLine(out, row.cells, widths);
            chunks.LineDone();
        }
        return 0;
    }
    {
        // The block ends the writer's life before the closing newline goes into the same string.
        JsonWriter json(out);
        json.Object().Key("rows").Array();
        for (const ColourRow& row : rows) {
            json.Object();
            WriteNamesJson(json.Key("cells"), row.cells);
            json.Field("background", HexColour(row.background))
                .Field("text", HexColour(row.text))
                .End();
            chunks.LineDone();
        }
        json.End();
        WriteWidths(json, widths);
        json.End();
    }
    out += '\n';
    return 0;
}

}  // namespace

void ViewCommands::Define(CLI::App& cli, Options& options) {
    view_ = cli.add_subcommand("view", "기본 조회 또는 분류별 조회의 목록과 조회기간 총 수입·지출");
    view_->add_option("--kinds", kindsText_,
                      "보일 내역 종류를 쉼표로: cash,card,account,loan (기본 모두)");
    view_->add_flag("--by-category", byCategory_, "분류별 조회");
    view_->add_flag("--detailed", detailed_, "자세히 (분류, 장소, 수수료 열)");
    cards_ = cli.add_subcommand("cards", "카드 내역 조회: 사용일별, 또는 결제일별 청구 내역");
    cards_->add_flag("--by-payment", byPayment_, "결제일별");
    passbook_ = cli.add_subcommand("passbook", "계좌 내역 조회: 계좌의 입출금과 그 뒤의 잔액");
    passbook_->add_option("ACCOUNT", account_, "계좌 이름")->required();
    // In the order of the loop below, and to be kept in step with the opening spans Run passes:
    // the current month for view and passbook, the months around it for cards.
    const char* opening[] = {"이번 달", "지난달과 다음 달", "이번 달"};
    int i = 0;
    // The three subcommands share one pair of month fields and the JSON flag, so Check and Span
    // need not know which was chosen.
    for (CLI::App* sub : {view_, cards_, passbook_}) {
        const std::string when = std::string(" (기본 ") + opening[i++];
        sub->add_option("--from", fromText_, "첫 달 YYYY-MM" + when + ")");
        sub->add_option("--to", toText_, "마지막 달 YYYY-MM" + when + ")");
        sub->add_flag("--json", options.json, "JSON으로 출력");
    }
}

bool ViewCommands::Chosen() const {
    return view_->parsed() || cards_->parsed() || passbook_->parsed();
}

void ViewCommands::Check() {
    if (fromText_) from_ = ParseIsoMonth(*fromText_);
    if (toText_) to_ = ParseIsoMonth(*toText_);
    // Without --kinds the mask keeps its initial kAllKinds.
    if (kindsText_) kinds_ = ParseKinds(*kindsText_);
    if (byCategory_ && detailed_) {
        // The screen offers 자세히 only in the basic view.
        throw CliError{"--detailed는 --by-category와 함께 쓸 수 없습니다"};
    }
}

// Each end is replaced on its own: an opening of 2024-05 to 2024-05 with only --from 2024-03 gives
// 2024-03 to 2024-05. The order of the ends is not checked here; the model's Run judges the
// period.
MonthSpan ViewCommands::Span(const MonthSpan& opening) const {
    MonthSpan span = opening;
    if (from_) {
        span.fromYear = from_->year;
        span.fromMonth = from_->month;
    }
    if (to_) {
        span.toYear = to_->year;
        span.toMonth = to_->month;
    }
    return span;
}

int ViewCommands::Run(Runner& runner) {
    const Date today = runner.app().Today();
    if (view_->parsed()) return View(runner, Span(CurrentMonthSpan(today)));
    if (cards_->parsed()) return Cards(runner, Span(AroundMonthSpan(today)));
    // Passbook is what remains after the other two, so this relies on Chosen having been true.
    return Passbook(runner, Span(CurrentMonthSpan(today)));
}

int ViewCommands::View(Runner& runner, const MonthSpan& span) {
    CLedgerApp& app = runner.app();
    BasicView view;
    BasicView::Query query;
    query.period = span;
    query.viewMode = byCategory_ ? BasicView::kByCategory : BasicView::kBasic;
    query.kindFilter = kinds_;
    if (view.Run(app, query) != 0) return runner.Fail(kBadPeriodMessage);
    // The widths follow the ledger's own icon setting as well as --detailed, and AppendLine leaves
    // out the columns whose width is 0.
    const std::vector<int> widths = view.Widths(detailed_, app.settings.viewIcon != 0);
    const bool totals = view.viewMode() == BasicView::kBasic;

    ChunkedOut chunks(runner.out());
    std::string& out = chunks.text();
    if (!runner.json()) {
        for (const BasicViewRow& row : view.rows()) {
            AppendLine(out, row.cells, widths);
            chunks.LineDone();
        }
        if (totals) {
            for (const auto& [label, amount] : view.TotalsRows()) {
                AppendShown(out, label);
                out += "  ";
                AppendShown(out, amount);
                out += '\n';
            }
        }
        return 0;
    }
    {
        JsonWriter json(out);
        json.Object().Key("rows").Array();
        for (const BasicViewRow& row : view.rows()) {
            json.Object();
            WriteNamesJson(json.Key("cells"), row.cells);
            json.Field("look", row.style.look)
                .Field("amountColour", row.style.amountColour)
                .Field("icon", row.icon)
                .Field("textIcon", row.textIcon)
                .End();
            chunks.LineDone();
        }
        json.End();
        // By category the document has no "totals" key at all, so a reader must allow for its
        // absence. The amounts come from the period sums, not from the label and amount texts that
        // the text output prints.
        if (totals) {
            json.Key("totals")
                .Object()
                .Field("income", view.periodIncome())
                .Field("expense", view.periodExpense())
                .End();
        }
        WriteWidths(json, widths);
        json.End();
    }
    out += '\n';
    return 0;
}

int ViewCommands::Cards(Runner& runner, const MonthSpan& span) {
    CardView view;
    // The same span selects by purchase date or by payment date, depending on --by-payment.
    if (view.Run(runner.app(), span, byPayment_ ? CardView::kByPayment : CardView::kByPurchase) !=
        0) {
        return runner.Fail(kBadPeriodMessage);
    }
    return WriteColourRows(runner, view.rows(), view.Widths());
}

int ViewCommands::Passbook(Runner& runner, const MonthSpan& span) {
    CLedgerApp& app = runner.app();
    PassbookView view;
    // The argument is converted once, for both the lookup and the UTF-16 message below.
    const std::u16string account = platform::FromUtf8(account_);
    switch (view.Run(app, account, span)) {
        case 0:
            break;
        case kBadPeriod:
            return runner.Fail(kBadPeriodMessage);
        default:
            // Any result other than 0 and kBadPeriod is reported as an account not found; with no
            // accounts registered, the message says that instead of blaming the name.
            if (app.accounts.empty()) return runner.Fail(u"등록된 계좌가 없습니다");
            return runner.Fail(u"계좌(" + account + u")가 존재하지 않습니다");
    }
    return WriteColourRows(runner, view.rows(), view.Widths());
}

}  // namespace kov::cli
