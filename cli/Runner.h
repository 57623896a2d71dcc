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

enum class Access {
    Read,   // reads only: works on a damaged file (with a warning) and on read-only media
    Write,  // changes the ledger or the backup: refused while the ledger is read-only
    Mend,   // puts a damaged Money.Dat right (restore, repair): needs the folder, not the file
};

struct Options {
    std::string dataFolder;
    bool create = false;  // --create: a writing command may make a new ledger in --data
    bool passwordStdin = false;
    bool json = false;
};

class Runner {
public:
    Runner(const Environment& env, const Options& options) : env_(env), options_(options) {}
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Reads the settings, asks for the password when they want one, then takes the data folder
    // and loads the ledger; says on stderr when it opened read-only. 0, or the exit status the
    // command must stop with.
    int Open(Access access);
    // True when Money.Dat did not read cleanly: a reading command then ends with kExitDamaged.
    bool damaged() const { return damaged_; }
    // True when Open refused the command because the ledger is read-only.
    bool refusedReadOnly() const { return refusedReadOnly_; }

    CLedgerApp& app() { return *app_; }
    CliMessageSink& messages() { return messages_; }
    std::istream& in() { return *env_.in; }
    std::ostream& out() { return *env_.out; }
    const std::filesystem::path& registryFile() const { return env_.registryFile; }
    bool json() const { return options_.json; }

    // One error line on stderr; returns kExitLedger.
    int Fail(std::string_view text);
    int Fail(std::u16string_view text);

private:
    // The --data folder as an absolute path without a trailing "/"; refused when it exists
    // but is no usable folder.
    static std::string DataFolder(const std::string& given);

    const Environment& env_;
    const Options& options_;
    CliMessageSink messages_;
    std::unique_ptr<CLedgerApp> app_;
    bool damaged_ = false;
    bool refusedReadOnly_ = false;
};

}  // namespace kov::cli
