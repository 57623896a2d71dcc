#pragma once
// A group of kovarin-cli commands: it declares its commands and options, checks what the
// command line says before the ledger is opened, then runs the chosen command.
#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Runner.h"

namespace kov::cli {

class CommandGroup {
public:
    virtual ~CommandGroup() = default;
    // Adds the group's commands to cli; their --json flags set options.json.
    virtual void Define(CLI::App& cli, Options& options) = 0;
    // True when the command line chose one of the group's commands.
    virtual bool Chosen() const = 0;
    // Throws CliError for what the command line gets wrong; nothing has been opened yet.
    virtual void Check() {}
    // What the chosen command does to the ledger's files; a writing one is refused on a ledger
    // opened read-only.
    virtual Access access() const { return Access::Write; }
    // False for a command that works without the ledger (nor its password): Run gets a runner
    // that was not opened.
    virtual bool OpensLedger() const { return true; }
    // Runs the chosen command on the opened ledger: the exit status.
    virtual int Run(Runner& runner) = 0;
    // The exit status when the ledger could not be opened (the reason is already on stderr).
    virtual int OpenFailedStatus() const { return kExitLedger; }
};

}  // namespace kov::cli
