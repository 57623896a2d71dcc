/*
 * Registers three subcommands that copy or salvage Money.Dat, and reports what each one changed.
 * Define must run first, because the later steps ask the stored subcommand pointers which one was
 * parsed; Check then guards restoring, and Run picks the handler. Backing up and restoring count
 * the target file before and after the core's copy, while repairing reports from the salvage
 * result instead. Text goes out as it is made, but JSON is gathered into one document and written
 * once at the end.
 */
#include "cli/BackupCommands.h"

#include <filesystem>

#include "cli/CliSupport.h"
#include "core/CLedgerApp.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using nlohmann::ordered_json;

LedgerCounts Count(const std::filesystem::path& file) {
    LedgerCounts counts;
    CountLedgerFile(file, counts);  // a missing file counts 0
    return counts;
}

ordered_json CountsJson(const LedgerCounts& c) {
    return {{"accounts", c.accounts},
            {"cards", c.cards},
            {"categories", c.categories},
            {"entries", c.entries},
            {"countLine", platform::ToUtf8(CountLine(c))}};
}

// What a copy did to a file: its counts before and after.
void PrintChange(Runner& runner, const char* done, const std::filesystem::path& file,
                 const LedgerCounts& before, const LedgerCounts& after, ordered_json& doc,
                 const char* key) {
    // In JSON mode nothing is printed here and done is dropped: the caller may still add keys to
    // doc, and must write it itself. In text mode doc stays untouched.
    if (runner.json()) {
        doc[key] = {
            {"path", file.string()}, {"before", CountsJson(before)}, {"after", CountsJson(after)}};
        return;
    }
    runner.out() << done << '\n'
                 << file.filename().string() << ": " << platform::ToUtf8(CountLine(before))
                 << " -> " << platform::ToUtf8(CountLine(after)) << '\n';
}

}  // namespace

void BackupCommands::Define(CLI::App& cli, Options& options) {
    backup_ = cli.add_subcommand("backup", "지금 백업: Money.Dat을 Money.Bak으로 복사");
    restore_ = cli.add_subcommand(
        "restore",
        "백업파일로 복구: Money.Dat은 Money.Old(있으면 Money.Old.1, ...)로 남기고 Money.Bak을 "
        "Money.Dat으로");
    restore_->add_flag("--yes", yes_, "정말 복구함 (없으면 아무것도 하지 않음)");
    repair_ = cli.add_subcommand(
        "repair",
        "손상된 Money.Dat 살리기: 기록을 제 태그로 찾아 다시 쓰고, 손상된 파일은 Money.Damaged로 "
        "남김");
    for (CLI::App* sub : {backup_, restore_, repair_}) {
        sub->add_flag("--json", options.json, "JSON으로 출력");
    }
}

// RunCli calls this before it opens the ledger, so a restore without --yes ends in an error with
// no file touched.
void BackupCommands::Check() {
    if (restore_->parsed() && !yes_) {
        throw CliError{
            "복구하면 Money.Dat이 Money.Bak의 내용으로 바뀝니다 (지금 것은 Money.Old 또는 "
            "Money.Old.1, ...로 남음). 복구하려면 --yes를 붙이십시오"};
    }
}

int BackupCommands::Run(Runner& runner) {
    if (repair_->parsed()) return Repair(runner);
    // Restore is what remains once the other two are ruled out, which relies on Run being called
    // only when Chosen() holds. A further subcommand would need its own test before this line.
    return backup_->parsed() ? Backup(runner) : Restore(runner);
}

int BackupCommands::Backup(Runner& runner) {
    CLedgerApp& app = runner.app();
    // Has to be counted before the copy, which replaces the contents of this same file.
    const LedgerCounts before = Count(app.BackupFilePath());
    if (CLedgerApp::BackUpNow(app.settings.dataPath, app.settings.backupPath) != 0) {
        return runner.Fail("백업에 실패하였습니다");
    }
    ordered_json doc;
    PrintChange(runner, "백업을 성공적으로 마쳤습니다", app.BackupFilePath(), before,
                Count(app.BackupFilePath()), doc, "backupFile");
    if (runner.json()) runner.out() << Dump(doc) << '\n';
    return 0;
}

int BackupCommands::Restore(Runner& runner) {
    CLedgerApp& app = runner.app();
    // Both files are counted ahead of the restore, since afterwards Money.Dat no longer holds the
    // old entries that the "before" figures describe.
    const LedgerCounts before = Count(app.DataFilePath());
    const LedgerCounts backup = Count(app.BackupFilePath());
    std::filesystem::path keptAs;
    // The core's result -2 gets its own message, a backup without data; every other nonzero result
    // is reported as a general failure.
    switch (app.RestoreFromBackup(app.settings.dataPath, app.settings.backupPath, &keptAs)) {
        case 0:
            break;
        case -2:
            return runner.Fail("백업 파일에 데이터가 존재하지 않습니다");
        default:
            return runner.Fail("복구에 실패하였습니다");
    }
    ordered_json doc;
    PrintChange(runner, "복구를 성공적으로 마쳤습니다", app.DataFilePath(), before,
                Count(app.DataFilePath()), doc, "dataFile");
    if (runner.json()) {
        doc["backupFile"] = {{"path", app.BackupFilePath().string()},
                             {"counts", CountsJson(backup)}};
        // With no file kept, the key is still written, as null, so a script can rely on its
        // presence.
        doc["keptAs"] = keptAs.empty() ? ordered_json() : ordered_json(keptAs.string());
        runner.out() << Dump(doc) << '\n';
    } else if (!keptAs.empty()) {
        runner.out() << "바뀌기 전의 Money.Dat은 " << keptAs.string() << "에 남겼습니다\n";
    }
    return 0;
}

int BackupCommands::Repair(Runner& runner) {
    CLedgerApp& app = runner.app();
    // An undamaged ledger counts as success: status 0, and the core's repair is not called.
    if (!runner.damaged()) {
        if (runner.json()) {
            runner.out() << Dump({{"repaired", false}}) << '\n';
        } else {
            runner.out() << "Money.Dat에 손상된 곳이 없어 아무것도 바꾸지 않았습니다\n";
        }
        return 0;
    }
    SalvageReport report;
    std::filesystem::path keptAs;
    if (app.RepairLedger(report, keptAs) != 0) return kExitLedger;  // the core has said why

    if (runner.json()) {
        ordered_json lost = ordered_json::array();
        // Each lost range becomes a two-number array [from, to], where to is the first byte after
        // the gap.
        for (const auto& [from, to] : report.lost) lost.push_back({from, to});
        runner.out() << Dump({{"repaired", true},
                              {"dataFile", app.DataFilePath().string()},
                              {"damagedCopy", keptAs.string()},
                              {"recovered", CountsJson(report.recovered)},
                              {"mendedTags", report.mended},
                              {"lost", lost},
                              {"lostBytes", report.LostBytes()}})
                     << '\n';
        return 0;
    }
    std::ostream& out = runner.out();
    out << "Money.Dat을 복구했습니다. 손상된 파일은 " << keptAs.string() << "에 남겼습니다\n"
        << platform::ToUtf8(SalvageSummary(report)) << '\n';
    for (const auto& [from, to] : report.lost) {
        // The end is exclusive in the report but shown inclusive: from 100 and to 140 print as
        // "100-139", with 40 bytes.
        out << "  " << from << "-" << to - 1 << " 바이트 (" << to - from << ")\n";
    }
    return 0;
}

}  // namespace kov::cli
