#include "cli/CliApp.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#include "cli/BackupCommands.h"
#include "cli/CliSupport.h"
#include "cli/EntryCommands.h"
#include "cli/ExportCommands.h"
#include "cli/GraphCommands.h"
#include "cli/InfoCommands.h"
#include "cli/RegisterCommands.h"
#include "cli/ReportCommands.h"
#include "cli/ReportViewCommands.h"
#include "cli/Runner.h"
#include "cli/SettingsReset.h"
#include "cli/ViewCommands.h"

namespace kov::cli {
namespace {

// The first word that is neither an option nor a known command, if it stands where the command
// belongs; CLI11 would only say that a command is required.
std::string UnknownCommand(const CLI::App& cli, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data") {
            ++i;
            continue;
        }
        if (arg.starts_with("-")) continue;
        bool known = false;
        for (const CLI::App* sub : cli.get_subcommands({})) known = known || sub->get_name() == arg;
        return known ? std::string() : arg;
    }
    return {};
}

}  // namespace

int RunCli(int argc, const char* const* argv, const Environment& env) {
    Options options;
    CLI::App cli{"Kovarin 가계부의 명령줄 도구", "kovarin-cli"};
    cli.require_subcommand(1);
    cli.add_option("--data", options.dataFolder,
                   "이번 실행에만 쓸 자료 및 백업 폴더 (설정에는 저장하지 않음)");
    cli.add_flag("--create", options.create,
                 "--data 폴더에 Money.Dat가 없으면 바꾸는 명령이 새 장부를 만듦");
    cli.add_flag("--password-stdin", options.passwordStdin,
                 "패스워드를 터미널 대신 표준 입력에서 한 줄씩 읽음 (세 번까지)");

    InfoCommands info;
    EntryCommands entries;
    ReportCommands reports;
    ReportViewCommands reportViews;
    RegisterCommands registers;
    BackupCommands backups;
    ExportCommands exports;
    GraphCommands graphs;
    SettingsReset reset;
    ViewCommands views;
    // `settings reset` counts as `settings` too: reset, later in the list, is the one chosen.
    CommandGroup* const groups[] = {&info,    &entries, &reports, &reportViews, &registers,
                                    &backups, &exports, &views,   &graphs,      &reset};
    for (CommandGroup* group : groups) group->Define(cli, options);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e, *env.out, *env.err);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e, *env.out, *env.err);
    } catch (const CLI::ParseError& e) {
        if (const std::string unknown = UnknownCommand(cli, argc, argv); !unknown.empty()) {
            *env.err << "kovarin-cli: 알 수 없는 명령입니다: " << ShownText(unknown)
                     << " (kovarin-cli --help)\n";
        } else {
            *env.err << "kovarin-cli: " << ShownText(e.what()) << " (kovarin-cli --help)\n";
        }
        return kExitUsage;
    }

    try {
        CommandGroup* chosen = nullptr;
        for (CommandGroup* group : groups) {
            if (group->Chosen()) chosen = group;
        }
        // The command line is checked whole before the ledger is opened.
        chosen->Check();
        Runner runner(env, options);
        if (chosen->OpensLedger()) {
            if (const int rc = runner.Open(chosen->access()); rc != 0) {
                // A read-only ledger refuses a writing command as a rule refuses a change.
                return runner.refusedReadOnly() ? rc : chosen->OpenFailedStatus();
            }
        }
        const int rc = chosen->Run(runner);
        if (rc != 0 || !chosen->OpensLedger()) return rc;
        // What a reading command printed stands on a damaged file: a script must know.
        if (runner.damaged() && chosen->access() == Access::Read) return kExitDamaged;
        // Saved, but the mirror could not be written (said on stderr).
        if (runner.app().BackupBehind()) return kExitBackup;
        return 0;
    } catch (const CliError& e) {
        // Errors quote what was given (names, paths), shown as the text output shows them.
        *env.err << "kovarin-cli: " << ShownText(e.message) << '\n';
        return e.status;
    }
}

}  // namespace kov::cli
