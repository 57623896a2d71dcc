/*
 * Imports one bank or card statement into the ledger, or lists the built-in layouts. Run decodes
 * the file, splits it into cells, recognises the layout and turns the cells into StatementRows;
 * each row then becomes a DatRecord that is registered into one batch. Rows are handled through an
 * index list, oldest first, while a RowResult per row keeps the file's order for printing. Card
 * cancellations are paired before the batch is built, and stored purchases are cancelled only
 * after it has been saved. Check must have passed first, since Run takes it that exactly one of
 * account and card is given.
 */
#include "cli/ImportCommands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>
#include "cli/EntryJson.h"
#include "cli/JsonWriter.h"
#include "core/CLedgerApp.h"
#include "core/EntryKinds.h"
#include "import/Delimited.h"
#include "import/Layouts.h"
#include "import/StatementRows.h"
#include "import/TextDecode.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using import::StatementRow;

// 64 * 2^20 = 67,108,864 bytes, for the statement and for rules.json alike. The message in Run
// spells the limit out as 64 MiB, so the two change together.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// What one source row comes to.
struct RowResult {
    // The row number the reader gave, as shown to the user, not the index into rows.
    std::size_t row = 0;
    // Skip is the starting value: blank rows, total rows and cancellations paired within the file
    // only set a reason and rely on it.
    enum class Action { Add, Skip, Invalid } action = Action::Skip;
    std::string reason;
    // Left empty for blank, total and invalid rows; the JSON output writes an "entry" key only
    // when this is set.
    std::optional<DatRecord> entry;
};

// Alike rows, for counting what a ledger already holds: the same day, amount, direction and
// account or card.
using AlikeKey = std::tuple<int, int, int, int, int, std::int32_t>;
// Neither place nor memo is part of the key, so an entry whose memo Run extended with " (2)" still
// counts as alike on the next import. For bank entries subKind is: a deposit and a withdrawal of
// 10,000 on one day are not alike. The account or card is not in the key either; callers filter
// with SameHolder first.
AlikeKey KeyOf(const DatRecord& e) {
    return {e.year, e.month, e.day, e.kind, e.kind == kAccount ? e.subKind : 0, e.amount};
}
// Looks at the kind of a only, so the caller must already know that both records are of the same
// kind.
bool SameHolder(const DatRecord& a, const DatRecord& b) {
    return a.kind == kCard ? FieldText(a.cardName) == FieldText(b.cardName)
                           : FieldText(a.account) == FieldText(b.account);
}

// The user's own rules: a category for a text in the description, and the defaults.
struct ImportRules {
    std::vector<std::pair<std::u16string, std::u16string>> rules;  // match, category
    std::u16string defaultOut, defaultIn, defaultCard;
};

// Reads $XDG_CONFIG_HOME/Kovarin/import/rules.json when there is one; "" or why not.
std::string LoadRules(ImportRules& rules) {
    // The import folder sits beside the registry file, so it moves with whatever
    // DefaultRegistryFile returns.
    const std::filesystem::path file =
        platform::DefaultRegistryFile().parent_path() / "import" / "rules.json";
    std::error_code ec;
    // No rules file is the normal case and not an error: the rules stay empty and CategoryFor goes
    // on to the history. The error_code overload keeps a failing lookup from throwing.
    if (!std::filesystem::exists(file, ec)) return {};
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) return file.string() + ": 읽을 수 없거나 너무 큽니다";
    std::ifstream in(file, std::ios::binary);
    // With exceptions turned off a syntax error yields a discarded value, which is not an object
    // and so ends in the message below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    // Anything but a string counts as empty text, so a number given as a default acts as no
    // default, and one given as "match" is refused below.
    const auto text = [&](const nlohmann::json& v) {
        return v.is_string() ? platform::FromUtf8(v.get<std::string>()) : std::u16string();
    };
    if (!doc.is_object()) return file.string() + ": 규칙 파일이 올바른 JSON 객체가 아닙니다";
    if (const auto it = doc.find("rules"); it != doc.end()) {
        if (!it->is_array()) return file.string() + ": \"rules\"는 배열이어야 합니다";
        for (const nlohmann::json& rule : *it) {
            // An empty match has to be refused: find() reports an empty text at position 0 of
            // every description, so such a rule would apply to all rows.
            if (!rule.is_object() || !rule.contains("match") || !rule.contains("category") ||
                text(rule["match"]).empty()) {
                return file.string() + ": 규칙마다 \"match\"와 \"category\"가 있어야 합니다";
            }
            // The order of the file is kept because CategoryFor takes the first rule that fits.
            rules.rules.emplace_back(text(rule["match"]), text(rule["category"]));
        }
    }
    if (doc.contains("defaultOut")) rules.defaultOut = text(doc["defaultOut"]);
    if (doc.contains("defaultIn")) rules.defaultIn = text(doc["defaultIn"]);
    if (doc.contains("defaultCard")) rules.defaultCard = text(doc["defaultCard"]);
    return {};
}

bool Offered(const std::vector<std::u16string>& offered, std::u16string_view category) {
    return std::find(offered.begin(), offered.end(), category) != offered.end();
}

// The user's first rule whose text is in the description, then the category last used with
// the same place or memo in entries of that kind, then the user's default, else the first of
// the list the entry screens offer. Only a category of that list is taken.
// The history of categories: for each kind (and bank direction) and description text, the
// categories used with it, the newest last. Built once, in one walk over the entries.
using HistoryKey = std::tuple<int, int, std::u16string>;
using CategoryHistory = std::map<HistoryKey, std::vector<std::u16string>>;
// Used both to build the history and to look a new row up in it, so the two sides cannot drift
// apart. Cards go by place, the other kinds by memo.
HistoryKey HistoryKeyOf(const DatRecord& e) {
    return {e.kind, e.kind == kAccount ? e.subKind : 0,
            std::u16string(e.kind == kCard ? FieldText(e.place) : FieldText(e.memo))};
}
CategoryHistory BuildHistory(const CLedgerApp& app, int kind) {
    CategoryHistory history;
    for (const DatRecord& e : app.entries) {
        if (e.kind != kind) continue;
        HistoryKey key = HistoryKeyOf(e);
        // Entries without a description would all share one key and teach rows that have nothing
        // in common.
        if (std::get<2>(key).empty()) continue;
        std::vector<std::u16string>& used = history[std::move(key)];
        const std::u16string category(FieldText(e.category));
        // Taking the category out before appending it keeps each one once, at its latest use: A,
        // B, A ends as B, A.
        std::erase(used, category);
        used.push_back(category);
    }
    return history;
}

std::u16string CategoryFor(const CategoryHistory& history, const DatRecord& e,
                           const std::vector<std::u16string>& offered, const ImportRules& rules,
                           const std::u16string& fallback) {
    // Must be the same field as in HistoryKeyOf: the rules search inside it, the history needs it
    // to be equal.
    const std::u16string_view text = e.kind == kCard ? FieldText(e.place) : FieldText(e.memo);
    for (const auto& [match, category] : rules.rules) {
        // A rule that fits but names a category not on offer does not end the search; later rules,
        // then the history, still get their turn.
        if (text.find(match) != std::u16string_view::npos && Offered(offered, category)) {
            return category;
        }
    }
    if (const auto it = history.find(HistoryKeyOf(e)); it != history.end()) {
        // Walked from the back, so the latest category wins, and an older one is taken when the
        // latest is no longer offered.
        for (auto used = it->second.rbegin(); used != it->second.rend(); ++used) {
            if (Offered(offered, *used)) return *used;
        }
    }
    if (Offered(offered, fallback)) return fallback;
    // An empty list leaves the category empty, and RegisterEntry then decides about the entry.
    return offered.empty() ? std::u16string() : offered.front();
}

// A row as the entry it adds, its category not yet chosen.
DatRecord EntryOf(const StatementRow& row, bool bank, const std::u16string& holder) {
    // Run also calls this with a blank StatementRow to get a record that carries just the kind and
    // the holder.
    DatRecord e = MakeDatRecord();
    e.year = row.year, e.month = row.month, e.day = row.day;
    e.amount = static_cast<std::int32_t>(row.amount);
    if (bank) {
        e.kind = kAccount;
        e.subKind = row.out ? account::kWithdrawal : account::kDeposit;
        SetText(e.account, holder);
        // A bank entry gets a single text, so place and memo are joined by a space, which is left
        // out when either is empty. This joined text is what the rules and the history see.
        std::string text = row.place;
        if (!row.memo.empty()) text += (text.empty() ? "" : " ") + row.memo;
        SetText(e.memo, platform::FromUtf8(text));
    } else {
        e.kind = kCard;
        SetText(e.cardName, holder);
        SetText(e.place, platform::FromUtf8(row.place));
        SetText(e.memo, platform::FromUtf8(row.memo));
        // The top bit marks an interest-free plan and the lower bits hold the months: 3
        // instalments give 0x03, interest-free 0x83.
        e.instalment = static_cast<std::uint8_t>(row.instalments | (row.interestFree ? 0x80 : 0));
        e.cancelled = row.cancelled ? 1 : 0;
    }
    return e;
}

const char* ActionName(RowResult::Action a) {
    switch (a) {
        case RowResult::Action::Add:
            return "add";
        case RowResult::Action::Skip:
            return "skip";
        case RowResult::Action::Invalid:
            return "invalid";
    }
    return "";
}

}  // namespace

void ImportCommands::Define(CLI::App& cli, Options& options) {
    import_ = cli.add_subcommand("import", "은행이나 카드사의 거래 내역 파일을 한 번에 등록");
    import_->add_option("FILE", fileName_, "거래 내역 파일 (CSV 또는 TSV)");
    import_->add_option("--account", account_, "은행 거래 내역의 계좌");
    import_->add_option("--card", card_, "카드 이용 내역의 카드");
    import_->add_option("--profile", profile_, "양식을 이름으로 정함");
    import_->add_flag("--dry-run", dryRun_, "아무것도 쓰지 않고 할 일만 보임");
    import_->add_flag("--profiles", listProfiles_, "양식 목록");
    import_->add_flag("--json", options.json, "줄마다 JSON으로 출력");
    import_->footer(
        "종료 상태:\n"
        "  0  모든 줄을 등록하거나 알맞게 건너뜀\n"
        "  1  잘못된 줄, 저장 실패 또는 잔액 불일치 (나머지는 등록함)\n"
        "  2  아무것도 하지 않음 (읽을 수 없는 파일, 잘못된 옵션, 없는 계좌나 카드)\n"
        "  3  저장했지만 백업 파일(Money.Bak)에 쓰지 못함");
}

void ImportCommands::Check() {
    // A listing needs neither a file nor a holder, so none of the checks below apply to it.
    if (listProfiles_) return;
    if (fileName_.empty()) throw CliError{"가져올 파일을 주십시오"};
    // Equal means both given or both missing. Run derives the kind of statement from account_
    // alone and depends on this.
    if (account_.empty() == card_.empty()) {
        throw CliError{"--account 또는 --card 중 하나를 주십시오"};
    }
    if (!profile_.empty()) {
        const auto& all = import::BuiltinLayouts();
        if (std::none_of(all.begin(), all.end(),
                         [&](const import::Layout& l) { return l.name == profile_; })) {
            throw CliError{"알 수 없는 양식입니다: " + profile_};
        }
    }
}

int ImportCommands::Run(Runner& runner) {
    std::ostream& out = runner.out();
    // Has to come before runner.app(), because OpensLedger tells the runner not to open a ledger
    // for a listing.
    if (listProfiles_) {
        for (const import::Layout& l : import::BuiltinLayouts()) {
            out << l.name << '\t' << (l.kind == import::StatementKind::Bank ? "bank" : "card")
                << '\t' << "built-in\n";
        }
        return 0;
    }
    CLedgerApp& app = runner.app();
    const bool bank = !account_.empty();
    const std::u16string holder = platform::FromUtf8(bank ? account_ : card_);
    // The name must equal a registered one exactly. This is settled before the file is touched, so
    // a mistyped holder adds nothing.
    const bool registered =
        bank ? std::any_of(app.accounts.begin(), app.accounts.end(),
                           [&](const PbkRecord& a) { return FieldText(a.name) == holder; })
             : std::any_of(app.cards.begin(), app.cards.end(),
                           [&](const CrdRecord& c) { return FieldText(c.name) == holder; });
    if (!registered) {
        runner.Fail((bank ? "등록되지 않은 계좌: " : "등록되지 않은 카드: ") +
                    (bank ? account_ : card_));
        return kExitUsage;
    }

    // The file whole, within its cap: a statement is some kilobytes.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(fileName_, ec);
    // ec is tested first, since is_directory then overwrites it. A directory is asked about
    // separately because the standard leaves its file_size to the implementation.
    if (ec || std::filesystem::is_directory(fileName_, ec)) {
        runner.Fail("파일을 읽을 수 없습니다: " + fileName_);
        return kExitUsage;
    }
    if (size > kMaxFileBytes) {
        runner.Fail("파일이 너무 큽니다 (64 MiB까지): " + fileName_);
        return kExitUsage;
    }
    std::ifstream in(fileName_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // A file that could not be opened leaves the fail state set with neither good nor eof, and is
    // told apart here from an empty file.
    if (!in.good() && !in.eof()) {
        runner.Fail("파일을 읽을 수 없습니다: " + fileName_);
        return kExitUsage;
    }
    // Goes by the leading bytes and not the file name, and before decoding, so that a spreadsheet
    // gets its own advice instead of a complaint about unreadable characters on some line.
    if (bytes.starts_with("PK\x03\x04") || bytes.starts_with("\xD0\xCF\x11\xE0")) {
        runner.Fail("이 파일 형식(스프레드시트)은 아직 읽을 수 없습니다. CSV로 저장해 주십시오: " +
                    fileName_);
        return kExitUsage;
    }
    const import::DecodedText text = import::DecodeText(bytes);
    if (text.badLine != 0) {
        runner.Fail(fileName_ + ": " + std::to_string(text.badLine) +
                    "번째 줄에 읽을 수 없는 글자가 있습니다");
        return kExitUsage;
    }
    const import::DelimitedResult sheet = import::ReadDelimited(text.text);
    if (!sheet.error.empty()) {
        runner.Fail(fileName_ + ": " + std::to_string(sheet.badRow) + "번째 줄: " + sheet.error);
        return kExitUsage;
    }
    // Stays null without --profile, which leaves the choice to Recognise; Check has already
    // refused a name that fits no layout.
    const import::Layout* forced = nullptr;
    for (const import::Layout& l : import::BuiltinLayouts()) {
        if (l.name == profile_) forced = &l;
    }
    const import::Recognised recognised =
        import::Recognise(sheet.sheet, import::BuiltinLayouts(), forced);
    if (!recognised.layout) {
        runner.Fail(fileName_ + ": 알아볼 수 있는 거래 내역 양식이 아닙니다");
        return kExitUsage;
    }
    // Compares the recognised kind with the option given, so that a card statement is never booked
    // as bank entries or the reverse.
    if ((recognised.layout->kind == import::StatementKind::Bank) != bank) {
        runner.Fail(fileName_ + ": " +
                    (bank ? "카드 이용 내역입니다 (--card)" : "은행 거래 내역입니다 (--account)"));
        return kExitUsage;
    }
    std::vector<StatementRow> rows = import::ReadStatementRows(sheet.sheet, recognised);
    ImportRules rules;
    // The last of the usage exits: the ledger is still unchanged here. From now on trouble is
    // recorded per row or in the exit status and the other rows go on.
    if (const std::string why = LoadRules(rules); !why.empty()) {
        runner.Fail(why);
        return kExitUsage;
    }

    // Oldest first, as the ledger takes them and the balances follow.
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only the indices turn round: for three rows they become 2, 1, 0, while rows and results stay
    // in file order.
    if (recognised.layout->newestFirst) std::reverse(order.begin(), order.end());

    // What the ledger holds already, alike rows counted: so many of a file's alike rows are
    // there (imported before, or typed by hand) and skipped.
    std::map<AlikeKey, int> held;
    const DatRecord probe = EntryOf(StatementRow{}, bank, holder);
    for (const DatRecord& e : app.entries) {
        // The kind is compared first, as SameHolder requires.
        if (e.kind == probe.kind && SameHolder(e, probe)) ++held[KeyOf(e)];
    }

    std::vector<RowResult> results(rows.size());
    // A cancellation row takes back a purchase: one of this file (same amount and place, on
    // or before its day) is stored cancelled and the row itself adds nothing; else an active
    // purchase of the ledger is cancelled after the batch; else the row is added cancelled.
    std::vector<bool> paired(rows.size(), false);
    // The purchases are only noted here and are changed after SaveBatch, so a failed save leaves
    // them active.
    std::vector<std::pair<std::size_t, EntryNode>> toCancel;  // row, stored purchase
    // Keeps two equal cancellations from claiming the same purchase.
    std::vector<bool> taken(app.entries.size(), false);       // stored purchases claimed
    // The active stored purchase a cancelled row of the file takes back; entries.end() if none.
    const auto storedPurchase = [&](const DatRecord& e) {
        std::size_t index = 0;
        // Takes the first match in the order of the ledger. A purchase that is already cancelled
        // is passed over, and so is one dated after the cancellation.
        for (EntryNode it = app.entries.begin(); it != app.entries.end(); ++it, ++index) {
            if (!taken[index] && it->kind == kCard && it->cancelled == 0 && SameHolder(*it, e) &&
                it->amount == e.amount && FieldText(it->place) == FieldText(e.place) &&
                EntryDate(*it) <= EntryDate(e)) {
                taken[index] = true;
                return it;
            }
        }
        return app.entries.end();
    };
    if (!bank) {
        const auto purchase = [&](const StatementRow& p, const StatementRow& c) {
            return p.what == StatementRow::What::Entry && !p.cancelled && p.amount == c.amount &&
                   p.place == c.place &&
                   std::tie(p.year, p.month, p.day) <= std::tie(c.year, c.month, c.day);
        };
        for (const std::size_t c : order) {
            if (rows[c].what != StatementRow::What::Entry || !rows[c].cancelled) continue;
            // With 12,000 paid on 3 May and cancelled at the same place on 5 May, the row of 3 May
            // is marked cancelled and the row of 5 May stays a skip that names the other's number.
            // Because order runs oldest first, the earliest fitting purchase is taken.
            const auto inFile = std::find_if(order.begin(), order.end(), [&](std::size_t p) {
                return !paired[p] && p != c && purchase(rows[p], rows[c]);
            });
            if (inFile != order.end()) {
                // This also takes the purchase out of later searches, since purchase() accepts
                // only rows that are not cancelled.
                rows[*inFile].cancelled = true;
                paired[c] = true;
                results[c].reason = std::to_string(rows[*inFile].row) + "번째 줄의 결제 취소";
                continue;
            }
            // Tried only when the file has no purchase to pair. If the ledger has none either, the
            // row stays unpaired and goes through the batch below as a cancelled entry.
            if (const EntryNode stored = storedPurchase(EntryOf(rows[c], bank, holder));
                stored != app.entries.end()) {
                toCancel.emplace_back(c, stored);
                paired[c] = true;
            }
        }
    }
    // Rows of one statement do not teach each other: the history is the ledger's as it was.
    const CategoryHistory history = BuildHistory(app, bank ? kAccount : kCard);
    CLedgerApp::EntryBatch batch;
    std::map<AlikeKey, int> seen;  // alike rows of this file so far
    bool invalid = false;
    for (const std::size_t i : order) {
        const StatementRow& row = rows[i];
        RowResult& r = results[i];
        r.row = row.row;
        switch (row.what) {
            case StatementRow::What::Blank:
                r.reason = "빈 줄";
                continue;
            case StatementRow::What::Total:
                r.reason = "합계 줄";
                continue;
            case StatementRow::What::Invalid:
                r.action = RowResult::Action::Invalid;
                r.reason = row.reason;
                invalid = true;
                continue;
            case StatementRow::What::Entry:
                break;
        }
        if (paired[i]) continue;  // said by the cancellation above, or after the batch
        DatRecord e = EntryOf(row, bank, holder);
        const AlikeKey key = KeyOf(e);
        // With two alike entries in the ledger and three in the file, the counts run 1, 2, 3
        // against 2: the first two are skipped and the third is added. Skipped rows must be
        // counted too, so the increment belongs in the test. A key the ledger lacks reads as 0.
        if (++seen[key] <= held[key]) {
            r.reason = "이미 있음";
            r.entry = e;
            // Its cancellation in this file reaches the stored purchase.
            if (row.cancelled && !bank) {
                if (const EntryNode stored = storedPurchase(e); stored != app.entries.end()) {
                    toCancel.emplace_back(i, stored);
                }
            }
            continue;
        }
        const std::vector<std::u16string>& offered =
            !bank ? app.cardCategories : (row.out ? app.withdrawCategories : app.depositCategories);
        const std::u16string& fallback =
            !bank ? rules.defaultCard : (row.out ? rules.defaultOut : rules.defaultIn);
        // The category comes after the alike test and before RegisterEntry, which needs the
        // complete record.
        SetText(e.category, CategoryFor(history, e, offered, rules, fallback));
        // Alike rows of one file are separate: the second and later carry their number in the
        // memo, so that the duplicate rule tells them apart.
        runner.messages().Hold();
        // A dry run registers as well: dryRun_ is first looked at when the batch would be saved,
        // so duplicates and the balance come out as in a real import.
        AddedEntry added = app.RegisterEntry(e, batch);
        // The suffix is always put on this first memo, so a third alike row reads "text (3)" and
        // not "text (2) (3)".
        const std::u16string memo(FieldText(e.memo));
        // Only the result -1 is tried again; any other refusal ends the loop at once, and after 99
        // the row is reported as invalid.
        for (int n = 2; added == -1 && n <= 99; ++n) {
            SetText(e.memo, memo + u" (" + platform::FromUtf8(std::to_string(n)) + u")");
            added = app.RegisterEntry(e, batch);
        }
        // Each refused attempt may leave a message, and only the last one is used as the reason.
        // Release must follow Hold on the way to the next row.
        std::vector<std::u16string> shown = runner.messages().Release();
        if (added == 0) {
            r.action = RowResult::Action::Add;
            r.entry = e;
        } else {
            r.action = RowResult::Action::Invalid;
            r.reason = shown.empty() ? "등록할 수 없습니다" : platform::ToUtf8(shown.back());
            invalid = true;
        }
    }

    // The bank's own balance: each row's must follow from the one before it, and the last
    // must be the account's after the import.
    bool checked = false, ok = true;
    std::optional<std::size_t> badRow;
    std::optional<std::int64_t> statement, ledger;
    if (bank && recognised.column.count(import::Role::Balance)) {
        std::optional<std::int64_t> previous;
        for (const std::size_t i : order) {
            const StatementRow& row = rows[i];
            if (row.what != StatementRow::What::Entry || !row.balance) continue;
            checked = true;
            const std::int64_t moved = row.out ? -row.amount : row.amount;
            // After 50,000 a withdrawal of 12,000 must show 38,000; if the row shows 37,000, it
            // becomes badRow and 37,000 is the statement figure. The first row with a balance has
            // nothing to be compared with, and only the first break is kept.
            if (previous && *previous + moved != *row.balance && !badRow) {
                badRow = row.row;
                statement = *row.balance;
            }
            // Goes on from the bank's own figure, so that one break does not make the rows after
            // it look wrong.
            previous = row.balance;
        }
        // The account as it stood at the last row: what later entries did is taken out.
        std::vector<std::int64_t> balances;
        // The figures are copied in the order of app.accounts, so that later entries can be taken
        // out without altering the accounts themselves.
        for (const PbkRecord& a : app.accounts) balances.push_back(a.balance);
        Date last{};
        for (const std::size_t i : order) {
            if (rows[i].what == StatementRow::What::Entry)
                last = {rows[i].year, rows[i].month, rows[i].day};
        }
        for (const DatRecord& e : app.entries) {
            // Works by whole days: entries dated on the day of the last row stay counted, even
            // those that are not in the statement.
            if (EntryDate(e) <= last) continue;
            CLedgerApp::ApplyAccountEffect(e, 1, app.accounts, balances);
            app.ApplyCheckCardEffect(e, 1, app.accounts, balances);
        }
        std::size_t position = 0;
        for (const PbkRecord& a : app.accounts) {
            // balances has no names of its own, so the position has to advance with every account.
            if (FieldText(a.name) == holder) ledger = balances[position];
            ++position;
        }
        if (checked && !badRow) {
            statement = previous;
            if (ledger != previous) {
                // The account holds more or less than the statement: said at its last row.
                for (const std::size_t i : order) {
                    // Each hit overwrites the one before, which leaves the last row that carries a
                    // balance.
                    if (rows[i].what == StatementRow::What::Entry && rows[i].balance)
                        badRow = rows[i].row;
                }
            }
        }
        // A balance column without a single value gives ok = false with checked = false; the exit
        // status ignores that case.
        ok = checked && !badRow;
    }

    // Both start true because having nothing to save is not a failure.
    bool saved = true, backedUp = true;
    // Looked at before the stored purchases are cancelled below, since those rows also end as Add
    // but are not part of the batch.
    const bool anyAdded = std::any_of(results.begin(), results.end(), [](const RowResult& r) {
        return r.action == RowResult::Action::Add;
    });
    if (!dryRun_ && anyAdded) {
        saved = app.SaveBatch(batch) == 0 && !app.RewritePending();
        // A lagging backup is asked about only after a good save; otherwise the failed save is the
        // news.
        backedUp = !saved || !app.BackupBehind();
    }
    // Stored purchases cancelled by this statement: each through core's own cancel.
    for (const auto& [row, node] : toCancel) {
        RowResult& r = results[row];
        r.reason = "저장된 결제를 취소함";
        if (dryRun_) {
            r.action = RowResult::Action::Add;
            continue;
        }
        // After a failed save no purchase is touched: the default EntryChange only fills the
        // variable, and the row ends as invalid.
        const EntryChange change = saved ? app.ToggleCancelled(node) : EntryChange{};
        if (saved && change == 0 && change.saved) {
            r.action = RowResult::Action::Add;
            r.entry = *node;
            // Once a backup has fallen behind, a later cancellation that goes well does not clear
            // it.
            backedUp = backedUp && !app.BackupBehind();
        } else {
            r.action = RowResult::Action::Invalid;
            r.reason = "저장된 결제를 취소하지 못했습니다";
            invalid = true;
        }
    }
    int added = 0, skipped = 0, bad = 0;
    for (const RowResult& r : results) {
        // A cancelled stored purchase counts as added, because its row ended as Add.
        added += r.action == RowResult::Action::Add;
        skipped += r.action == RowResult::Action::Skip;
        bad += r.action == RowResult::Action::Invalid;
    }

    for (const RowResult& r : results) {
        if (runner.json()) {
            // A fresh document for each row makes the output one JSON object per line, with the
            // summary as the last line.
            std::string doc;
            JsonWriter json(doc);
            json.Object()
                .Field("row", static_cast<int>(r.row))
                .Field("action", ActionName(r.action));
            json.Field("reason", r.reason);
            if (r.entry) {
                json.Key("entry");
                WriteEntryJson(json, *r.entry);
            }
            json.End();
            out << doc << '\n';
        } else {
            // An entry registered in memory but not saved is still an Add, so the wording has to
            // tell the three outcomes apart; the summary then gives 0 as the number added.
            out << r.row << "번째 줄: "
                << (r.action == RowResult::Action::Add    ? (dryRun_ ? "추가할 것"
                                                             : saved ? "추가함"
                                                                     : "추가했지만 저장하지 못함")
                    : r.action == RowResult::Action::Skip ? "건너뜀"
                                                          : "잘못됨");
            if (!r.reason.empty()) out << " (" << ShownText(r.reason) << ')';
            out << '\n';
        }
    }
    if (runner.json()) {
        std::string doc;
        JsonWriter json(doc);
        json.Object()
            .Key("summary")
            .Object()
            .Field("added", saved ? added : 0)
            .Field("skipped", skipped)
            .Field("invalid", bad)
            .Key("balance")
            .Object()
            .Field("checked", checked)
            .Field("ok", ok);
        // The keys row, statement and ledger are always written, as null when there is no figure,
        // so a reader can count on them.
        if (badRow) {
            json.Field("row", static_cast<int>(*badRow));
        } else {
            json.Key("row").Null();
        }
        if (statement) {
            json.Field("statement", *statement);
        } else {
            json.Key("statement").Null();
        }
        // The ledger figure may have been worked out even though no row carried a balance; it is
        // shown only beside a real check.
        if (checked && ledger) {
            json.Field("ledger", *ledger);
        } else {
            json.Key("ledger").Null();
        }
        json.End().End().End();
        out << doc << '\n';
    } else {
        out << (dryRun_ ? "추가할 것 " : "추가 ") << (saved ? added : 0) << ", 건너뜀 " << skipped
            << ", 잘못됨 " << bad;
        if (checked) {
            out << ", 잔액 " << (ok ? "맞음" : "틀림");
            if (badRow) out << " (" << *badRow << "번째 줄)";
        }
        out << '\n';
    }
    // Status 1 goes before 3: a lagging backup is reported only when the rows, the save and the
    // balance are all in order. A dry run can end with 1 too.
    if (invalid || !saved || (checked && !ok)) return kExitLedger;
    return backedUp ? 0 : kExitBackup;
}

}  // namespace kov::cli
