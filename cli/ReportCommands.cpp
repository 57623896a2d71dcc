/*
 * Answers four reading commands with figures worked out from the opened ledger: balances, category
 * lists or sums, card billing by month, and card payments due. Define binds the options, Check
 * turns their text into dates and settles which form of `categories` is meant, and Run hands over
 * to one method that gets its figures and prints them as JSON or as text lines. Run relies on what
 * Check left in the members, so Check has to come first. `categories`, `billing` and `due` share
 * one pair of texts for --from and --to, which Check reads as months for `billing` and as days
 * otherwise.
 */
#include "cli/ReportCommands.h"

#include <list>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/JsonWriter.h"
#include "core/CLedgerApp.h"
#include "model/AssetBalances.h"
#include "model/CardStatements.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using platform::ToUtf8;

}  // namespace

void ReportCommands::Define(CLI::App& cli, Options& options) {
    balances_ = cli.add_subcommand("balances", "내지갑, 계좌별 잔고, 총 잔액과 총 자산");
    balances_->add_option("--at", atText_, "그날까지의 내역으로 다시 계산 YYYY-MM-DD");
    categories_ = cli.add_subcommand("categories",
                                     "분류 목록; --from/--to가 있으면 기간의 분류별 합계와 비율");
    categories_->add_option("--from", fromText_, "시작일 YYYY-MM-DD");
    categories_->add_option("--to", toText_, "종료일 YYYY-MM-DD");
    // The bits add up: 3 asks for cash and card entries together, 15 for all four kinds. Giving
    // --kinds alone is enough to get sums instead of the lists, because Check counts it like a
    // period.
    categories_->add_option("--kinds", kinds_,
                            "내역 종류 비트 (1 현금, 2 카드, 4 계좌, 8 대차), 기본 15");
    billing_ = cli.add_subcommand("billing", "신용카드별 결제 월의 이용 기간, 결제일과 청구 내역");
    billing_->add_option("--from", fromText_, "첫 결제 월 YYYY-MM");
    billing_->add_option("--to", toText_, "마지막 결제 월 YYYY-MM");
    due_ = cli.add_subcommand("due", "결제일이 FROM 다음 날부터 TO까지인 카드 결제 예정액");
    due_->add_option("--from", fromText_, "YYYY-MM-DD (그날 결제는 빠짐)");
    due_->add_option("--to", toText_, "YYYY-MM-DD (그날 결제는 들어감)");
    // The four flags are bound to the one shared option, so the methods can ask the runner which
    // form to print without knowing the subcommand.
    for (CLI::App* sub : {balances_, categories_, billing_, due_}) {
        sub->add_flag("--json", options.json, "JSON으로 출력");
    }
}

bool ReportCommands::Chosen() const {
    return balances_->parsed() || categories_->parsed() || billing_->parsed() || due_->parsed();
}

void ReportCommands::Check() {
    if (balances_->parsed()) {
        // Without --at the optional stays empty, and Balances then takes the current figures
        // instead of those of a given day.
        if (atText_) at_ = ParseIsoDate(*atText_);
        return;
    }
    if (categories_->parsed()) {
        // One of the three options is enough to choose the sums. With none of them Run prints the
        // plain lists, and the dates set below go unused.
        summary_ = fromText_ || toText_ || kinds_;
        // Both ends of the range pass, 0 as well as 15; -1 and 16 are refused.
        if (kinds_ && (*kinds_ < 0 || *kinds_ > kAllKinds)) {
            throw CliError{"--kinds는 0~15입니다: " + std::to_string(*kinds_)};
        }
        // An open end of the period reaches as far as dates go.
        from_ = fromText_ ? ParseIsoDate(*fromText_) : Date{1970, 1, 1};
        to_ = toText_ ? ParseIsoDate(*toText_) : Date{9999, 12, 31};
        return;
    }
    // Only `billing` and `due` get this far, as the cases above have returned. Neither has a
    // default period, so both ends must be given.
    if (!fromText_ || !toText_) throw CliError{"--from과 --to를 주십시오"};
    const bool months = billing_->parsed();
    from_ = months ? ParseIsoMonth(*fromText_) : ParseIsoDate(*fromText_);
    to_ = months ? ParseIsoMonth(*toText_) : ParseIsoDate(*toText_);
    // Equal ends pass. For `billing` that is a single month; for `due` it is a span with no day in
    // it, because payments on the first day are left out.
    if (to_ < from_) throw CliError{"--to가 --from보다 앞섭니다: " + *fromText_ + " " + *toText_};
}

int ReportCommands::Run(Runner& runner) {
    if (balances_->parsed()) return Balances(runner);
    if (categories_->parsed()) return summary_ ? CategorySummary(runner) : CategoryLists(runner);
    if (billing_->parsed()) return Billing(runner);
    // `due` is the case left over, so Run counts on one of the four commands having been parsed.
    return Due(runner);
}

int ReportCommands::Balances(Runner& runner) {
    const CLedgerApp& app = runner.app();
    const AssetBalances balances = at_ ? BalancesAt(app, *at_) : CurrentBalances(app);
    const std::int64_t wallet = balances.wallet;
    const std::list<PbkRecord>& accounts = balances.accounts;
    const std::int64_t totalBalance = balances.totalBalance;
    const std::int64_t totalAssets = balances.totalAssets;

    std::ostream& out = runner.out();
    if (runner.json()) {
        ChunkedOut chunks(out);
        JsonWriter json(chunks.text());
        json.Object().Field("wallet", wallet).Key("accounts").Array();
        // The accounts are a list and their balances a separate indexed sequence, so a counter
        // runs beside the loop. The two must keep the same order and length, or an account would
        // be shown with another one's balance.
        std::size_t p = 0;
        for (const PbkRecord& a : accounts) WriteAccountJson(json, a, balances.balances[p++]);
        json.End().Field("totalBalance", totalBalance).Field("totalAssets", totalAssets);
        // The key appears only when a day was asked for; a reader of the JSON can tell current
        // figures by its absence.
        if (at_) json.Field("at", IsoDate(*at_));
        json.End();
        chunks.text() += '\n';
        return 0;
    }
    if (at_) out << IsoDate(*at_) << " 현재\n";
    out << "내지갑\t" << SumText(wallet) << '\n';
    std::size_t p = 0;
    for (const PbkRecord& a : accounts) out << AccountLine(a, balances.balances[p++]) << '\n';
    out << "총 잔액\t" << SumText(totalBalance) << '\n';
    out << "총 자산\t" << SumText(totalAssets) << '\n';
    return 0;
}

int ReportCommands::CategoryLists(Runner& runner) {
    CLedgerApp& app = runner.app();
    struct Array {
        const char* key;
        const char16_t* title;
        const std::vector<std::u16string>* names;
    };
    // One table drives both forms, so a category list added here shows up in the JSON and in the
    // text. The rows hold pointers to the ledger's own vectors, not copies, and their order is the
    // order of the output.
    const Array arrays[] = {
        {"income", u"수입 분류", &app.incomeCategories.names},
        {"expense", u"지출 분류", &app.expenseCategories.names},
        {"cardCategories", u"카드 분류", &app.cardCategories},
        {"withdrawCategories", u"출금 분류", &app.withdrawCategories},
        {"depositCategories", u"입금 분류", &app.depositCategories},
        {"transferCategories", u"이체 분류", &app.transferCategories},
    };
    if (runner.json()) {
        ChunkedOut chunks(runner.out());
        JsonWriter json(chunks.text());
        json.Object();
        for (const Array& a : arrays) WriteNamesJson(json.Key(a.key), *a.names);
        json.End();
        chunks.text() += '\n';
        return 0;
    }
    for (const Array& a : arrays) {
        runner.out() << '[' << ToUtf8(a.title) << "]\n";
        for (const std::u16string& n : *a.names) runner.out() << "  " << ShownText(n) << '\n';
    }
    return 0;
}

int ReportCommands::CategorySummary(Runner& runner) {
    CLedgerApp& app = runner.app();
    std::vector<CategoryShare> income, expense;
    // The shares arrive in the two vectors, while the sums printed below are read from
    // app.categorySums, so keep this call ahead of both loops. Without --kinds the entries of all
    // kinds are asked for.
    app.CategoryShares(from_, to_, kinds_.value_or(kAllKinds), income, expense);

    std::ostream& out = runner.out();
    if (runner.json()) {
        ChunkedOut chunks(out);
        JsonWriter json(chunks.text());
        // These are the dates Check filled in, not the words typed: with --kinds 2 alone the
        // document says 1970-01-01 and 9999-12-31.
        json.Object().Field("from", IsoDate(from_)).Field("to", IsoDate(to_)).Key("nodes").Array();
        for (const CategorySum& node : app.categorySums) {
            json.Object()
                .Field("isExpense", node.isExpense != 0)
                .Field("name", node.name)
                .Field("sum", node.Sum())
                .Field("count", node.count)
                .End();
        }
        json.End();
        // The first pair spells out its type so that the list's element type can be deduced; the
        // second, in bare braces, is converted to it.
        for (const auto& [key, list] : {std::pair{"income", &income}, {"expense", &expense}}) {
            json.Key(key).Array();
            for (const CategoryShare& s : *list) {
                json.Object()
                    .Field("name", s.name)
                    .Field("sum", s.sum)
                    .Field("percent", s.percent)
                    .End();
            }
            json.End();
        }
        json.End();
        chunks.text() += '\n';
        return 0;
    }
    out << "[분류별 합계]\n";
    for (const CategorySum& node : app.categorySums) {
        out << (node.isExpense ? "지출" : "수입") << '\t' << ShownText(node.name) << '\t'
            << SumText(node.Sum()) << '\t' << node.count << "건\n";
    }
    const std::pair<const char*, const std::vector<CategoryShare>*> groups[] = {
        {"[수입 비율]", &income}, {"[지출 비율]", &expense}};
    for (const auto& [title, list] : groups) {
        out << title << '\n';
        for (const CategoryShare& s : *list) {
            out << ShownText(s.name) << '\t' << SumText(s.sum) << '\t' << s.percent << "%\n";
        }
    }
    return 0;
}

int ReportCommands::Billing(Runner& runner) {
    // The result stays in a local for the whole method because the loops below hold references
    // into it. The card, period and entry are reached through pointers that are followed without a
    // check, so each must be set.
    const std::vector<CardStatement> cards = BillingStatements(runner.app(), from_, to_);

    std::ostream& out = runner.out();
    // JSON goes through chunks, the text lines straight to out; a run writes only one of them.
    ChunkedOut chunks(out);
    JsonWriter json(chunks.text());
    // The writer exists in a text run too, but every call on it is guarded, so nothing is added to
    // the chunks then. Each opening call here needs its matching End further down under the same
    // condition.
    if (runner.json()) json.Array();
    for (const CardStatement& statement : cards) {
        const CardBilling& card = *statement.card;
        if (runner.json()) {
            json.Object().Field("card", card.name).Field("payDay", card.payDay).Key("months");
            json.Array();
        } else {
            out << ShownText(card.name) << " (결제일 " << card.payDay << ")\n";
        }
        for (const MonthStatement& month : statement.months) {
            const BillingPeriod& p = *month.period;
            if (runner.json()) {
                json.Object()
                    .Field("payDate", IsoDate(p.payDate))
                    .Field("useStart", IsoDate(p.useStart))
                    .Field("useEnd", IsoDate(p.useEnd))
                    .Field("cashStart", IsoDate(p.cashStart))
                    .Field("cashEnd", IsoDate(p.cashEnd))
                    .Key("instalments")
                    .Array();
            } else {
                out << "  " << IsoDate(p.payDate) << " 결제\t일시불·할부 " << IsoDate(p.useStart)
                    << "~" << IsoDate(p.useEnd) << "\t현금서비스 " << IsoDate(p.cashStart) << "~"
                    << IsoDate(p.cashEnd) << '\n';
            }
            for (const StatementLine& line : month.lines) {
                const DatRecord& e = *line.copy;
                if (runner.json()) {
                    // JSON gives the stored year, month and day as three numbers, whereas the text
                    // line shows the single date that EntryDate makes of them. The amount belongs
                    // to the entry and the share to the statement line.
                    json.Object()
                        .Field("year", e.year)
                        .Field("month", e.month)
                        .Field("day", e.day)
                        .Field("memo", FieldText(e.memo))
                        .Field("amount", e.amount)
                        .Field("instalment", InstalmentCount(e))
                        .Field("share", line.share)
                        .End();
                    // Called once the line's object is closed, so the text built so far ends with
                    // a whole entry.
                    chunks.LineDone();
                } else {
                    out << "    " << IsoDate(EntryDate(e)) << '\t' << ShownText(GetText(e.memo))
                        << '\t' << SumText(e.amount) << '\t' << InstalmentCount(e) << "개월\t"
                        << SumText(line.share) << '\n';
                }
            }
            if (runner.json()) {
                // The first End closes the instalments array, which puts the total beside it in
                // the month's object; the second closes that object. The total comes from the
                // statement and is not added up here.
                json.End().Field("total", month.total).End();
            } else {
                out << "    합계\t" << SumText(month.total) << '\n';
            }
        }
        // Closes the months array, then the card's object.
        if (runner.json()) json.End().End();
    }
    if (runner.json()) {
        json.End();
        chunks.text() += '\n';
    }
    return 0;
}

int ReportCommands::Due(Runner& runner) {
    // The first day is excluded and the last included. Asking from the 10th to the 20th and then
    // from the 20th to the 30th therefore counts a payment on the 20th once, in the first span.
    const std::int64_t due = CardPaymentsDue(runner.app(), from_, to_);
    if (runner.json()) {
        std::string doc;
        JsonWriter(doc)
            .Object()
            .Field("from", IsoDate(from_))
            .Field("to", IsoDate(to_))
            .Field("due", due)
            .End();
        runner.out() << doc << '\n';
    } else {
        runner.out() << "카드 결제 예정액 (" << IsoDate(from_) << " 다음 날 ~ " << IsoDate(to_)
                     << ")\t" << SumText(due) << '\n';
    }
    return 0;
}

}  // namespace kov::cli
