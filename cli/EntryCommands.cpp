#include "cli/EntryCommands.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/EntryJson.h"
#include "cli/JsonWriter.h"
#include "core/BuiltinData.h"
#include "core/EntryKinds.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

constexpr char kDuplicateText[] = "동일한 데이터가 존재합니다";
// The duplicate rule stays; what tells two such entries apart is the memo (a transfer's is not
// compared).
constexpr char kDuplicateHint[] =
    " (같은 날 같은 내용을 둘 다 기록하려면 메모를 다르게 적어 주십시오)";

bool Listed(const std::vector<std::u16string>& names, std::u16string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

template <typename Record>
bool Registered(const std::list<Record>& records, std::u16string_view name) {
    return std::any_of(records.begin(), records.end(),
                       [name](const Record& r) { return FieldText(r.name) == name; });
}

// The categories the entry screens offer for an entry of this kind and subKind; nullptr for a
// loan, whose category is fixed (none).
const std::vector<std::u16string>* OfferedCategories(const CLedgerApp& app, const DatRecord& e) {
    static const std::vector<std::u16string> reset{std::u16string(kAccountSettle)};
    switch (e.kind) {
        case kCash:
            return e.subKind == cash::kIncome ? &app.incomeCategories.names
                                              : &app.expenseCategories.names;
        case kCard:
            return &app.cardCategories;
        case kAccount:
            switch (e.subKind) {
                case account::kDeposit:
                case account::kKeptDeposit:
                    return &app.depositCategories;
                case account::kTransfer:
                    return &app.transferCategories;
                case account::kReset:
                    return &reset;
                default:
                    return &app.withdrawCategories;
            }
        default:
            return nullptr;
    }
}

std::string Unregistered(const char* what, std::u16string_view name) {
    return std::string("등록되지 않은 ") + what + ": " +
           (name.empty() ? std::string("(빈 이름)") : platform::ToUtf8(name));
}

// Why the entry names an account, card or category that the screens could not have chosen:
// such an entry would count in the sums but move no balance. "" when every name is registered.
std::string UnregisteredReason(const CLedgerApp& app, const DatRecord& e) {
    if (MovesByAccount(e) && !Registered(app.accounts, FieldText(e.account))) {
        return Unregistered("계좌", FieldText(e.account));
    }
    if (e.kind == kAccount && e.subKind == account::kTransfer &&
        !Registered(app.accounts, FieldText(e.toAccount))) {
        return Unregistered("계좌", FieldText(e.toAccount));
    }
    if (e.kind == kCard && !Registered(app.cards, FieldText(e.cardName))) {
        return Unregistered("카드", FieldText(e.cardName));
    }
    const std::u16string_view category = FieldText(e.category);
    const std::vector<std::u16string>* offered = OfferedCategories(app, e);
    if (offered ? !Listed(*offered, category) : !category.empty()) {
        return Unregistered("분류", category);
    }
    return {};
}

}  // namespace

void EntryCommands::Define(CLI::App& cli, Options& options) {
    add_ =
        cli.add_subcommand("add", "JSON 줄의 내역을 하나씩 등록 (FILE이 없거나 -이면 표준 입력)");
    add_->add_option("FILE", fileName_, "한 줄에 내역 하나인 JSON 파일");
    add_->add_flag("--json", options.json, "결과를 줄마다 JSON으로 출력");
    add_->add_flag("--allow-unregistered", allowUnregistered_,
                   "등록되지 않은 계좌, 카드, 분류를 쓴 내역도 등록");
    add_->footer(
        "종료 상태:\n"
        "  0  모든 줄을 등록하고 저장함 (등록할 줄이 없을 때도)\n"
        "  1  등록하지 못한 줄이 있음: 중복, 잘못됨, 저장하지 못함 (마지막 줄에 각각의 수)\n"
        "  2  명령줄이 잘못되었거나 자료를 열 수 없어 아무것도 하지 않음\n"
        "  3  모든 줄을 등록하고 저장했지만 백업 파일(Money.Bak)에 쓰지 못함");
}

void EntryCommands::Check() {
    if (fileName_ == "-") fileName_.clear();  // standard input, as without FILE
    if (fileName_.empty()) return;
    std::error_code ec;
    if (std::filesystem::is_directory(fileName_, ec)) {
        throw CliError{"파일이 아니라 폴더입니다: " + fileName_};
    }
    file_.open(fileName_, std::ios::binary);
    if (!file_) throw CliError{"파일을 열 수 없습니다: " + fileName_};
}

bool EntryCommands::NextLine(std::istream& in, bool& overlong) {
    // Room for the longest line, a '\r' before its '\n' and getline's closing zero: a longer
    // line fills it and getline stops there instead of holding the rest.
    buffer_.resize(kMaxEntryLine + 2);
    in.getline(buffer_.data(), std::streamsize(buffer_.size()));
    const auto got = std::size_t(in.gcount());
    overlong = false;
    if (in.bad()) return false;
    if (in.fail() && !in.eof() && got == buffer_.size() - 1) {
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        overlong = true;
        return !in.bad();
    }
    if (got == 0 && in.eof()) return false;
    // gcount counts the '\n' that getline took, not stored; at the end of the input there is
    // none. Counting keeps a zero byte inside the line in it.
    line_.assign(buffer_.data(), in.eof() ? got : got - 1);
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    overlong = line_.size() > kMaxEntryLine;
    return true;
}

int EntryCommands::Run(Runner& runner) {
    std::istream& in = fileName_.empty() ? runner.in() : file_;
    std::vector<LineResult> lines;
    int number = 0;
    bool overlong = false;
    while (NextLine(in, overlong)) {
        ++number;
        if (overlong) {
            lines.push_back(AddLine(runner, number, {}, OverlongLineReason()));
            continue;
        }
        if (number == 1 && line_.starts_with("\xEF\xBB\xBF")) line_.erase(0, 3);
        if (Blank(line_)) continue;
        lines.push_back(AddLine(runner, number, line_, {}));
    }
    // One save for every line: a failed one (told by the core on stderr) leaves each added
    // line not saved, as Money.Dat holds none of them.
    CLedgerApp& app = runner.app();
    app.SaveBatch(batch_);
    const bool saved = !app.RewritePending();
    const bool backedUp = !saved || !app.BackupBehind();
    int counts[4] = {};
    for (LineResult& line : lines) {
        if (line.result == kAdded && !saved) line.result = kNotSaved;
        ++counts[line.result];
        PrintLine(runner, line, backedUp);
    }
    if (!runner.json()) {
        runner.out() << "등록 " << counts[kAdded] << ", 중복 " << counts[kDuplicate] << ", 잘못됨 "
                     << counts[kInvalid] << ", 저장하지 못함 " << counts[kNotSaved] << '\n';
    }
    if (in.bad()) {
        runner.Fail("입력을 끝까지 읽지 못했습니다");
        return kAddSomeRefused;
    }
    const int refused = counts[kDuplicate] + counts[kInvalid] + counts[kNotSaved];
    if (refused > 0) return kAddSomeRefused;
    return counts[kAdded] > 0 && !backedUp ? kAddBackupNotWritten : kAddAllAdded;
}

EntryCommands::LineResult EntryCommands::AddLine(Runner& runner, int number,
                                                 const std::string& line, std::string reason) {
    DatRecord entry;
    if (reason.empty()) reason = EntryFromJson(line, entry);
    if (reason.empty() && !allowUnregistered_) reason = UnregisteredReason(runner.app(), entry);
    Result result = kInvalid;
    if (reason.empty()) {
        // The core's messages become this line's result; what is not the refusal of a
        // duplicate still goes to stderr.
        runner.messages().Hold();
        const int rc = runner.app().RegisterEntry(entry, batch_).result;
        std::vector<std::u16string> shown = runner.messages().Release();
        if (rc == 0) {
            result = kAdded;  // saved or not is known at the end
        } else if (rc == kBalanceOutOfRange) {
            // Not a duplicate: the line cannot be taken as it stands.
            result = kInvalid;
            reason = platform::ToUtf8(std::u16string(kBalanceRangeMessage));
            std::erase(shown, std::u16string(kBalanceRangeMessage));
        } else {
            result = kDuplicate;
            reason = kDuplicateText;
            if (!shown.empty()) {
                reason = platform::ToUtf8(shown.front());
                shown.erase(shown.begin());
            }
            if (reason == kDuplicateText &&
                !(entry.kind == kAccount && entry.subKind == account::kTransfer)) {
                reason += kDuplicateHint;
            }
        }
        for (const std::u16string& text : shown) runner.messages().Print(text);
    }
    return {number, result, std::move(reason)};
}

void EntryCommands::PrintLine(Runner& runner, const LineResult& line, bool backedUp) const {
    static const char* const kNames[] = {"added", "duplicate", "invalid", "added"};
    const Result result = line.result;
    backedUp = backedUp || result != kAdded;
    std::ostream& out = runner.out();
    if (runner.json()) {
        std::string doc;
        JsonWriter json(doc);
        json.Object().Field("line", line.number).Field("result", kNames[result]);
        if (result == kInvalid) json.Field("reason", line.reason);
        if (result == kNotSaved) json.Field("saved", false);
        if (!backedUp) json.Field("saved", true).Field("backup", false);
        json.End();
        out << doc << '\n';
    } else if (result == kAdded) {
        out << "줄 " << line.number
            << (backedUp ? ": 등록했습니다\n"
                         : ": 등록해 저장했지만 백업 파일에 쓰지 못했습니다\n");
    } else if (result == kNotSaved) {
        out << "줄 " << line.number << ": 등록했지만 저장하지 못했습니다\n";
    } else if (result == kDuplicate) {
        out << "줄 " << line.number << ": " << ShownText(line.reason) << '\n';
    } else {
        // The reason may quote the line (an unknown key).
        out << "줄 " << line.number << ": 잘못된 내역입니다: " << ShownText(line.reason) << '\n';
    }
    out.flush();
}

}  // namespace kov::cli
