/*
 * Answers three read-only questions about a ledger: where its files are and how much they hold,
 * which entries fall in a period, and what the stored settings are. Define registers the three
 * subcommands with one shared JSON flag, Check turns the period texts into dates, and Run picks
 * the method for the subcommand that was parsed. Info and Settings gather one JSON document and
 * print it at the end, while List writes line by line through a chunked buffer.
 */
#include "cli/InfoCommands.h"

#include <cstring>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/EntryJson.h"
#include "cli/JsonWriter.h"
#include "cli/TextOut.h"
#include "model/ViewRows.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using nlohmann::ordered_json;
using platform::ToUtf8;

// The labels by subKind, in the order of its values.
const char* KindLabel(const DatRecord& e) {
    // The position in each table is the subKind value, so a new label has to go where its value
    // points.
    static const char* const kCashLabels[] = {"현금 수입", "현금 지출"};
    static const char* const kAccountLabels[] = {"계좌 입금", "계좌 출금", "계좌 이체",
                                                 "계좌 정산"};
    static const char* const kLoanLabels[] = {"대차 대출", "대차 차입", "대차 회수", "대차 상환"};
    switch (e.kind) {
        case kCash:
            // A subKind beyond the table falls back to the plain name of the kind instead of
            // reading past the end; the account and loan cases do the same.
            if (e.subKind < std::size(kCashLabels)) return kCashLabels[e.subKind];
            return "현금";
        case kCard:
            return "카드";
        case kAccount:
            if (e.subKind < std::size(kAccountLabels)) return kAccountLabels[e.subKind];
            return "계좌";
        case kLoan:
            if (e.subKind < std::size(kLoanLabels)) return kLoanLabels[e.subKind];
            return "대차";
        default:
            return "?";
    }
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::ostringstream s;
    s << std::hex << std::setfill('0');
    // The width holds for one output only and is set again for every byte, while hex and the fill
    // persist. Without the int conversion a byte would print as a character. The bytes 10 and 255
    // give "0aff".
    for (std::uint8_t b : bytes) s << std::setw(2) << int(b);
    return s.str();
}

const char* TypeName(platform::RegType type) {
    switch (type) {
        case platform::RegType::String:
            return "string";
        case platform::RegType::Number:
            return "number";
        case platform::RegType::Binary:
            return "binary";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new type is missing from it.
    return "unknown";
}

// A registry value as text: strings decoded, numbers in decimal, binary as hex.
ordered_json ValueJson(const platform::RegistryKey::Value& v) {
    switch (v.type) {
        case platform::RegType::String:
            return ToUtf8(platform::StringValueText(v.bytes.data(), v.bytes.size()));
        case platform::RegType::Number:
            // Only four bytes make a number; any other length breaks out and is shown as hex, so
            // that odd data stays visible.
            if (v.bytes.size() == 4) {
                std::int32_t n;
                // The bytes are copied rather than cast, as they need not be aligned for an
                // integer. The number is signed: four bytes of 0xFF show as -1.
                std::memcpy(&n, v.bytes.data(), 4);
                return n;
            }
            break;
        case platform::RegType::Binary:
            break;
    }
    return Hex(v.bytes);
}

}  // namespace

void InfoCommands::Define(CLI::App& cli, Options& options) {
    info_ = cli.add_subcommand("info", "파일 경로와 각 파일의 자료 수");
    list_ = cli.add_subcommand("list", "기간의 내역을 장부 순서로");
    list_->add_option("--from", fromText_, "시작일 YYYY-MM-DD");
    list_->add_option("--to", toText_, "종료일 YYYY-MM-DD");
    settings_ = cli.add_subcommand("settings", "레지스트리 설정 값");
    for (CLI::App* sub : {info_, list_, settings_}) {
        // All three flags write to the same options.json, which runner.json() reflects whichever
        // subcommand was chosen.
        sub->add_flag("--json", options.json, "JSON으로 출력");
    }
}

bool InfoCommands::Chosen() const {
    return info_->parsed() || list_->parsed() || settings_->parsed();
}

void InfoCommands::Check() {
    // A bound that was not given stays empty, and List then leaves that side of the period open.
    if (fromText_) from_ = ParseIsoDate(*fromText_);
    if (toText_) to_ = ParseIsoDate(*toText_);
    // As the views refuse it, rather than an empty list that looks like no entries.
    if (from_ && to_ && *to_ < *from_) {
        throw CliError{platform::ToUtf8(kBadPeriodMessage), kExitLedger};
    }
}

int InfoCommands::Run(Runner& runner) {
    if (info_->parsed()) return Info(runner);
    if (list_->parsed()) return List(runner);
    // Needs no test of its own, since Chosen admits only these three subcommands.
    return Settings(runner);
}

int InfoCommands::Info(Runner& runner) {
    CLedgerApp& app = runner.app();
    std::ostream& out = runner.out();
    struct File {
        const char* key;
        std::filesystem::path path;
    };
    const File files[] = {{"dataFile", app.DataFilePath()}, {"backupFile", app.BackupFilePath()}};
    // The ordered type keeps the keys as they are inserted: dataFile, backupFile, then
    // registryFile.
    ordered_json doc;
    for (const File& f : files) {
        LedgerCounts counts;
        // The counts come from each file on disk, not from the entries in memory, so the data file
        // and its backup can be compared.
        const bool present = CountLedgerFile(f.path, counts) == 0;
        const std::string line = ToUtf8(CountLine(counts));
        if (runner.json()) {
            doc[f.key] = {{"path", f.path.string()},
                          {"exists", present},
                          {"categories", counts.categories},
                          {"accounts", counts.accounts},
                          {"cards", counts.cards},
                          {"entries", counts.entries},
                          {"countLine", line}};
        } else {
            out << ShownText(f.path.filename().string()) << ": " << ShownText(f.path.string())
                << (present ? "" : " (없음)") << "\n  " << line << '\n';
        }
    }
    const std::string registry = app.settingsStore().registryFile().string();
    if (runner.json()) {
        doc["registryFile"] = registry;
        out << Dump(doc) << '\n';
    } else {
        out << "registry: " << ShownText(registry) << '\n';
    }
    return 0;
}

int InfoCommands::List(Runner& runner) {
    // Written straight into large pieces of output: a million entries make no object or
    // string of their own.
    ChunkedOut out(runner.out());
    // A reference to the buffer inside out, and the JsonWriter appends to the same string, so both
    // output forms end up in one place.
    std::string& line = out.text();
    JsonWriter json(line);
    // Declared outside the loop so that its storage is used again for every entry.
    std::u16string text;
    for (const DatRecord& e : runner.app().entries) {
        const Date date = EntryDate(e);
        // Both bounds belong to the period: from 1 May to 31 May keeps the entries of either day.
        // The walk covers the whole ledger, so it does not depend on the entries being sorted by
        // date.
        if ((from_ && date < *from_) || (to_ && *to_ < date)) continue;
        if (runner.json()) {
            WriteEntryJson(json, e);
        } else {
            EntryListText(e, text);
            AppendIsoDate(line, date);
            line += '\t';
            line += KindLabel(e);
            line += '\t';
            AppendShown(line, FieldText(e.category));
            line += '\t';
            AppendShown(line, text);
            line += '\t';
            AppendSum(line, e.amount);
        }
        line += '\n';
        // Called only after the newline is in the buffer, so that the buffer is handed on at the
        // end of a line.
        out.LineDone();
    }
    return 0;
}

int InfoCommands::Settings(Runner& runner) {
    SettingsStore& store = runner.app().settingsStore();
    platform::RegistryKey* key = store.key();
    // Without a key there is nothing to list, and the status that Fail returns becomes the result
    // of the command.
    if (!key) return runner.Fail("설정 파일을 열 수 없습니다: " + store.registryFile().string());
    // Made an array from the start, so a store without values prints an empty list rather than
    // null.
    ordered_json doc = ordered_json::array();
    for (const auto& [name, value] : key->Values()) {
        const ordered_json shown = ValueJson(value);
        if (runner.json()) {
            doc.push_back(
                {{"name", ToUtf8(name)}, {"type", TypeName(value.type)}, {"value", shown}});
        } else {
            // A string is taken out of its JSON form and printed without quotes; a number goes
            // through Dump. Both pass through ShownText or are plain type names before they reach
            // the output.
            runner.out() << ShownText(name) << '\t' << TypeName(value.type) << '\t'
                         << ShownText(shown.is_string() ? shown.get<std::string>() : Dump(shown))
                         << '\n';
        }
    }
    if (runner.json()) runner.out() << Dump(doc) << '\n';
    return 0;
}

}  // namespace kov::cli
