#include "cli/CompletionCommands.h"

#include <ostream>
#include <vector>

namespace kov::cli {
namespace {

constexpr const char* kShells[] = {"bash", "zsh"};

// One command of the tree: its words after the program's name and what may follow them.
struct Node {
    std::string words;     // "graph monthly"; "" for the program itself
    std::string commands;  // the subcommands, and fixed words a positional takes
    std::string options;   // every spelling of every option
    std::string valued;    // the options whose next word is their value
};

void Append(std::string& list, const std::string& word) {
    list += (list.empty() ? "" : " ") + word;
}

void Collect(const CLI::App& app, const std::string& words, std::vector<Node>& nodes) {
    Node node{words, {}, {}, {}};
    const std::vector<const CLI::App*> subs = app.get_subcommands({});
    for (const CLI::App* sub : subs) Append(node.commands, sub->get_name());
    if (words == "completion") {
        for (const char* shell : kShells) Append(node.commands, shell);
    }
    for (const CLI::Option* opt : app.get_options()) {
        // Hidden options have no group; positionals have no name to offer.
        if (opt->get_group().empty()) continue;
        std::vector<std::string> names;
        for (const std::string& name : opt->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : opt->get_snames()) names.push_back("-" + name);
        for (const std::string& name : names) {
            Append(node.options, name);
            if (opt->get_type_size_max() > 0) Append(node.valued, name);
        }
    }
    nodes.push_back(node);
    for (const CLI::App* sub : subs) {
        Collect(*sub, words.empty() ? sub->get_name() : words + " " + sub->get_name(), nodes);
    }
}

// A shell function, the same in bash and zsh: sets commands, options and valued for the words
// given, or fails when they name no command.
std::string NodeFunction(const std::vector<Node>& nodes) {
    std::string text = "_kovarin_cli_node() {\n  case \"$1\" in\n";
    for (const Node& node : nodes) {
        text += "    \"" + node.words + "\")\n      commands=\"" + node.commands +
                "\"\n      options=\"" + node.options + "\"\n      valued=\"" + node.valued +
                "\" ;;\n";
    }
    return text + "    *) return 1 ;;\n  esac\n}\n";
}

// Walks the words before the cursor down the tree (a valued option's value is skipped);
// first is the index of the first word after the program's name.
std::string WalkWords(const char* array, const char* count, int first) {
    const std::string a = array;
    return std::string("  local cmdpath=\"\" next i commands=\"\" options=\"\" valued=\"\"\n") +
           "  _kovarin_cli_node \"\"\n" + "  for ((i = " + std::to_string(first) + "; i < " +
           count + "; i++)); do\n" + "    if [[ \" $valued \" == *\" ${" + a +
           "[i]} \"* ]]; then\n" + "      ((i++))\n      continue\n    fi\n" +
           "    next=\"${cmdpath:+$cmdpath }${" + a + "[i]}\"\n" +
           "    if _kovarin_cli_node \"$next\"; then cmdpath=\"$next\"; else " +
           "_kovarin_cli_node \"$cmdpath\"; fi\n  done\n";
}

std::string BashScript(const std::vector<Node>& nodes) {
    return "# bash completion for kovarin-cli (made by `kovarin-cli completion bash`)\n" +
           NodeFunction(nodes) + "_kovarin_cli() {\n" +
           "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n" +
           WalkWords("COMP_WORDS", "COMP_CWORD", 1) +
           "  if ((COMP_CWORD > 1)) && [[ \" $valued \" == *\" $prev \"* ]]; then\n"
           "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "  elif [[ \"$cur\" == -* ]]; then\n"
           "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "  else\n"
           "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
           "  fi\n"
           "  return 0\n}\n"
           "complete -o default -F _kovarin_cli kovarin-cli\n";
}

std::string ZshScript(const std::vector<Node>& nodes) {
    return "#compdef kovarin-cli\n"
           "# zsh completion for kovarin-cli (made by `kovarin-cli completion zsh`)\n" +
           NodeFunction(nodes) + "_kovarin_cli() {\n" +
           "  local cur=\"${words[CURRENT]}\" prev=\"${words[CURRENT-1]}\"\n" +
           WalkWords("words", "CURRENT", 2) +
           "  if ((CURRENT > 2)) && [[ \" $valued \" == *\" $prev \"* ]]; then\n"
           "    _files\n"
           "  elif [[ \"$cur\" == -* ]]; then\n"
           "    compadd -- ${=options}\n"
           "  elif [[ -n \"$commands\" ]]; then\n"
           "    compadd -- ${=commands}\n"
           "  else\n"
           "    _files\n"
           "  fi\n}\n"
           "if [[ \"${zsh_eval_context[-1]}\" == loadautofunc ]]; then\n"
           "  _kovarin_cli \"$@\"\nelse\n  compdef _kovarin_cli kovarin-cli\nfi\n";
}

}  // namespace

std::string CompletionScript(const CLI::App& app, std::string_view shell) {
    std::vector<Node> nodes;
    Collect(app, "", nodes);
    return shell == "zsh" ? ZshScript(nodes) : BashScript(nodes);
}

void CompletionCommands::Define(CLI::App& cli, Options&) {
    root_ = &cli;
    completion_ = cli.add_subcommand("completion", "셸 자동 완성 스크립트를 출력 (bash 또는 zsh)");
    completion_->add_option("shell", shell_, "bash 또는 zsh")
        ->required()
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(kShells), std::end(kShells))));
}

int CompletionCommands::Run(Runner& runner) {
    runner.out() << CompletionScript(*root_, shell_);
    return 0;
}

}  // namespace kov::cli
