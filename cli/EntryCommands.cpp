#include "cli/EntryCommands.h"

#include <filesystem>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/EntryJson.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

void EntryCommands::Define(CLI::App& cli, Options& options) {
    add_ = cli.add_subcommand("add", "JSON 줄의 내역을 하나씩 등록 (FILE이 없으면 표준 입력)");
    add_->add_option("FILE", fileName_, "한 줄에 내역 하나인 JSON 파일");
    add_->add_flag("--json", options.json, "결과를 줄마다 JSON으로 출력");
}

void EntryCommands::Check() {
    if (fileName_.empty()) return;
    std::error_code ec;
    if (std::filesystem::is_directory(fileName_, ec)) {
        throw CliError{"파일이 아니라 폴더입니다: " + fileName_};
    }
    file_.open(fileName_, std::ios::binary);
    if (!file_) throw CliError{"파일을 열 수 없습니다: " + fileName_};
}

int EntryCommands::Run(Runner& runner) {
    std::istream& in = fileName_.empty() ? runner.in() : file_;
    int counts[3] = {};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Blank(line)) continue;
        ++counts[AddLine(runner, number, line)];
    }
    if (!runner.json()) {
        runner.out() << "등록 " << counts[kAdded] << ", 중복 " << counts[kDuplicate] << ", 잘못됨 "
                     << counts[kInvalid] << '\n';
    }
    if (in.bad()) return runner.Fail("입력을 끝까지 읽지 못했습니다");
    return saveFailed_ ? kExitLedger : backupFailed_ ? kExitBackup : 0;
}

EntryCommands::Result EntryCommands::AddLine(Runner& runner, int number, const std::string& line) {
    DatRecord entry;
    std::string reason = EntryFromJson(line, entry);
    Result result = kInvalid;
    bool saved = true;
    bool backedUp = true;
    if (reason.empty()) {
        // The core's messages become this line's result; only what is not the refusal of a
        // duplicate (a failed save) still goes to stderr.
        runner.messages().Hold();
        const int rc = runner.app().RegisterEntry(entry);
        std::vector<std::u16string> shown = runner.messages().Release();
        if (rc == 0) {
            result = kAdded;
            // AddEntry keeps its result when the save fails: the core knows what was written.
            saved = !runner.app().RewritePending();
            backedUp = !saved || !runner.app().BackupBehind();
        } else {
            result = kDuplicate;
            reason = "동일한 데이터가 존재합니다";
            if (!shown.empty()) {
                reason = platform::ToUtf8(shown.front());
                shown.erase(shown.begin());
            }
        }
        // What is left reports a failed save, or a saved entry whose backup was not written.
        for (const std::u16string& text : shown) runner.messages().Print(text);
        if (!shown.empty() && runner.app().RewritePending()) {
            saveFailed_ = true;
        } else if (!shown.empty()) {
            backupFailed_ = true;
        }
    }

    static const char* const kNames[] = {"added", "duplicate", "invalid"};
    std::ostream& out = runner.out();
    if (runner.json()) {
        nlohmann::ordered_json doc{{"line", number}, {"result", kNames[result]}};
        if (result == kInvalid) doc["reason"] = reason;
        if (!saved || !backedUp) doc["saved"] = saved;
        if (!backedUp) doc["backup"] = false;
        out << Dump(doc) << '\n';
    } else if (result == kAdded) {
        out << "줄 " << number
            << (!saved      ? ": 등록했지만 저장하지 못했습니다\n"
                : !backedUp ? ": 등록해 저장했지만 백업 파일에 쓰지 못했습니다\n"
                            : ": 등록했습니다\n");
    } else if (result == kDuplicate) {
        out << "줄 " << number << ": " << reason << '\n';
    } else {
        out << "줄 " << number << ": 잘못된 내역입니다: " << reason << '\n';
    }
    out.flush();
    return result;
}

}  // namespace kov::cli
