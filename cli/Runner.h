#pragma once
// One run of a kovarin-cli command: the options every command shares and the ledger opened
// the way the program opens it.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/CliApp.h"
#include "cli/CliMessageSink.h"
#include "core/CLedgerApp.h"

namespace kov::cli {

struct Options {
    std::string dataFolder;
    bool passwordStdin = false;
    bool json = false;
};

class Runner {
public:
    Runner(const Environment& env, const Options& options) : env_(env), options_(options) {}

    // Reads the settings, asks for the password when they want one, then takes the data folder
    // and loads the ledger. 0, or the exit status the command must stop with.
    int Open();

    CLedgerApp& app() { return *app_; }
    CliMessageSink& messages() { return messages_; }
    std::istream& in() { return *env_.in; }
    std::ostream& out() { return *env_.out; }
    const std::filesystem::path& registryFile() const { return env_.registryFile; }
    bool json() const { return options_.json; }

    // One error line on stderr; returns kExitLedger.
    int Fail(std::string_view text);
    int Fail(std::u16string_view text);
    // Writes the whole ledger after a change made in memory, as the register pages have it
    // written when their sheet closes. 0, or kExitLedger (the core has said why).
    int SaveAll();

private:
    // The --data folder as an absolute path without a trailing "/"; refused when it exists
    // but is no usable folder.
    static std::string DataFolder(const std::string& given);

    const Environment& env_;
    const Options& options_;
    CliMessageSink messages_;
    std::unique_ptr<CLedgerApp> app_;
};

}  // namespace kov::cli
