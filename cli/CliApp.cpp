#include "cli/CliApp.h"

#include <CLI/CLI.hpp>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/BackupCommands.h"
#include "cli/CliSupport.h"
#include "cli/CompletionCommands.h"
#include "cli/EntryCommands.h"
#include "cli/ExportCommands.h"
#include "cli/GraphCommands.h"
#include "cli/ImportCommands.h"
#include "cli/InfoCommands.h"
#include "cli/RegisterCommands.h"
#include "cli/ReportCommands.h"
#include "cli/ReportViewCommands.h"
#include "cli/Runner.h"
#include "cli/SettingsReset.h"
#include "cli/ViewCommands.h"

namespace kov::cli {
namespace {

// Where a command must follow (the program, card, graph, ...), the first word that is neither
// an option nor one of those commands: the words before it and it ("card frob"), with the
// command they name; CLI11 would only say that a command is required.
struct Unknown {
    std::string words;
    const CLI::App* within = nullptr;
};
Unknown UnknownCommand(const CLI::App& cli, int argc, const char* const* argv) {
    const CLI::App* at = &cli;
    std::string words;
    for (int i = 1; i < argc && at->get_require_subcommand_min() > 0; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data") {
            ++i;
            continue;
        }
        if (arg.starts_with("-")) continue;
        words += (words.empty() ? "" : " ") + arg;
        const CLI::App* next = nullptr;
        for (const CLI::App* sub : at->get_subcommands({})) {
            if (sub->get_name() == arg) next = sub;
        }
        if (next == nullptr) return {words, at};
        at = next;
    }
    return {};
}

// The help's own words in Korean, as the descriptions are; set before any option or command
// is added, which take them over.
void KoreanHelp(CLI::App& cli) {
    cli.option_defaults()->group("옵션");
    cli.set_help_flag("-h,--help", "이 도움말을 보이고 끝냄");
    // The value names (TEXT, INT) and REQUIRED stay: the option column is padded by bytes, and
    // a Korean word there would pull the descriptions out of line.
    const auto formatter = cli.get_formatter();
    const std::pair<const char*, const char*> labels[] = {
        {"Usage", "사용법"},     {"OPTIONS", "옵션"},     {"SUBCOMMAND", "명령"},
        {"SUBCOMMANDS", "명령"}, {"Positionals", "인자"},
    };
    for (const auto& [key, label] : labels) formatter->label(key, label);
}

// Every command's list heading, below app.
void NameCommandGroups(CLI::App& app) {
    for (CLI::App* sub : app.get_subcommands({})) {
        sub->group("명령");
        // A command's help flag is made before it takes the option group over.
        if (CLI::Option* help = sub->get_help_ptr()) help->group("옵션");
        NameCommandGroups(*sub);
    }
}

// The deepest command the command line chose (cli itself when none).
const CLI::App& ChosenCommand(const CLI::App& cli) {
    for (const CLI::App* sub : cli.get_subcommands({})) {
        if (sub->parsed()) return ChosenCommand(*sub);
    }
    return cli;
}

// "card add": the words that chose app after the program's name ("" for the program).
std::string CommandWords(const CLI::App& app) {
    std::string words;
    for (const CLI::App* at = &app; at->get_parent() != nullptr; at = at->get_parent()) {
        words = at->get_name() + (words.empty() ? "" : " " + words);
    }
    return words;
}

// What follows marker in text ("" when it is not there).
std::string After(const std::string& text, std::string_view marker) {
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

// CLI11's own error texts are English; said here in the words of the other errors, naming
// what it names.
std::string ParseErrorText(const CLI::App& cli, const CLI::ParseError& e) {
    const std::string what = e.what();
    const std::string name = what.substr(0, what.find(':'));
    const CLI::App& at = ChosenCommand(cli);
    const std::string words = CommandWords(at);
    std::string text;
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // CLI11 lists them last first.
        std::vector<std::string> extras;
        std::istringstream listed(After(what, "expected: "));
        for (std::string word; listed >> word;) extras.insert(extras.begin(), word);
        text = "알 수 없는 인자입니다:";
        for (const std::string& word : extras) text += " " + word;
    } else if (dynamic_cast<const CLI::RequiredError*>(&e)) {
        if (what.ends_with(" is required") && !what.starts_with("A subcommand")) {
            text =
                what.substr(0, what.size() - std::strlen(" is required")) + "을(를) 주어야 합니다";
        } else {
            std::string names;
            for (const CLI::App* sub : at.get_subcommands({})) {
                names += (names.empty() ? "" : ", ") + sub->get_name();
            }
            text = (words.empty() ? std::string() : words + " 다음에 ") +
                   "명령이 필요합니다: " + names;
        }
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        text = what.find(" required ") != std::string::npos && what.ends_with(" missing")
                   ? name + " 다음에 값이 필요합니다"
                   : "값의 수가 맞지 않습니다: " + After(what, "arguments to ");
    } else if (dynamic_cast<const CLI::ConversionError*>(&e)) {
        if (const std::string value = After(what, "Could not convert: "); !value.empty()) {
            text = "값을 읽을 수 없습니다: " + value;
        } else if (what.find(": too many inputs for a flag") != std::string::npos) {
            text = name + "은(는) 값을 받지 않습니다";
        } else {
            text = "값을 읽을 수 없습니다: " + name;
        }
    } else if (dynamic_cast<const CLI::ValidationError*>(&e)) {
        text = "잘못된 값입니다: " + name;
    } else {
        text = "명령줄을 읽을 수 없습니다";
    }
    return text + " (kovarin-cli " + (words.empty() ? "" : words + " ") + "--help)";
}

}  // namespace

int RunCli(int argc, const char* const* argv, const Environment& env) {
    Options options;
    CLI::App cli{"Kovarin 가계부의 명령줄 도구", "kovarin-cli"};
    KoreanHelp(cli);
    cli.require_subcommand(1);
    cli.set_version_flag("--version", std::string("kovarin-cli ") + KOVARIN_VERSION,
                         "판 번호를 보이고 끝냄");
    cli.add_option("--data", options.dataFolder,
                   "이번 실행에만 쓸 자료 및 백업 폴더 (설정에는 저장하지 않음)");
    cli.add_flag("--create", options.create,
                 "--data 폴더에 Money.Dat가 없으면 바꾸는 명령이 새 장부를 만듦");
    cli.add_flag("--password-stdin", options.passwordStdin,
                 "패스워드를 터미널 대신 표준 입력에서 한 줄씩 읽음 (세 번까지)");

    InfoCommands info;
    EntryCommands entries;
    ImportCommands imports;
    ReportCommands reports;
    ReportViewCommands reportViews;
    RegisterCommands registers;
    BackupCommands backups;
    ExportCommands exports;
    GraphCommands graphs;
    SettingsReset reset;
    ViewCommands views;
    CompletionCommands completion;
    // `settings reset` counts as `settings` too: reset, later in the list, is the one chosen.
    CommandGroup* const groups[] = {&info,        &entries,   &imports, &reports,
                                    &reportViews, &registers, &backups, &exports,
                                    &views,       &graphs,    &reset,   &completion};
    for (CommandGroup* group : groups) group->Define(cli, options);
    NameCommandGroups(cli);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e, *env.out, *env.err);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e, *env.out, *env.err);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e, *env.out, *env.err);
    } catch (const CLI::ParseError& e) {
        if (const Unknown unknown = UnknownCommand(cli, argc, argv); unknown.within) {
            const std::string within = CommandWords(*unknown.within);
            *env.err << "kovarin-cli: 알 수 없는 명령입니다: " << ShownText(unknown.words)
                     << " (kovarin-cli " << ShownText(within) << (within.empty() ? "" : " ")
                     << "--help)\n";
        } else {
            *env.err << "kovarin-cli: " << ShownText(ParseErrorText(cli, e)) << '\n';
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
