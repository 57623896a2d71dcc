// kovarin-cli in this process, over a file system that cannot lock (the lock call put in).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "core/DataFile.h"
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "support/TestSupport.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

// Replaces the file-lock call with one that fails, then runs CLI commands in this process to check
// that reading still works and that writing is refused with a reason. lockErrno is the shared
// state: the test sets it before installing NoLocks, which hands it back through errno to the lock
// code under each Cli run. Cli joins two error channels, the stream given in the environment and
// the process's descriptor 2. The ledger is written directly beforehand, so its bytes can be
// compared after each run.
int lockErrno = 0;
int NoLocks(int, int, struct ::flock*) {
    errno = lockErrno;
    return -1;
}

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

class CliLocklessTest : public ::testing::Test {
protected:
    // The lock call is set for the whole process, not for one fixture, so it is put back here. A
    // destructor also runs after a failed ASSERT has left the test body early.
    ~CliLocklessTest() override { platform::InstanceLock::SetLockCall(nullptr); }

    fs::path Folder() const { return home_ / "data"; }

    CliResult Cli(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), "kovarin-cli");
        std::vector<const char*> argv;
        // argv only borrows the characters held by args, so args must be complete before this loop
        // and untouched until RunCli returns.
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        std::istringstream in(input);
        const cli::Environment env{home_ / "registry.reg", Folder(), &clock_, &out, &err, &in};
        // The core's messages go to the process's stderr: caught in a file for the run.
        const fs::path caught = home_ / "stderr";
        // Text already buffered has to leave before descriptor 2 is redirected, or it would be
        // counted as this run's output. The saved duplicate is what brings the real stderr back
        // afterwards.
        std::fflush(stderr);
        const int saved = ::dup(2);
        const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
        CliResult run;
        run.status = cli::RunCli(int(argv.size()), argv.data(), env);
        // Both flushes must precede the switch back; anything still buffered would go to the real
        // stderr and be missing from err.
        std::cerr.flush();
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        run.out = out.str();
        run.err = test::ReadText(caught) + err.str();
        return run;
    }

    test::TempDir home_;
    platform::FixedClock clock_{{2026, 12, 10, 12, 0, 0}};
};

// Reading commands work and say why the ledger is read-only; writing ones are refused for
// that reason, never because the folder were "in use".
TEST_F(CliLocklessTest, ReadingWorksAndWritingIsRefusedWithTheReason) {
    LedgerCollections ledger;
    ledger.expenseCategories.names = {u"식비"};
    ledger.accounts.push_back(test::MakeAccount(u"국민", 1000, 1));
    ledger.entries.push_back(test::PlainEntry(3, kCash, 1, 4500, u"식비", u"", u"점심"));
    fs::create_directories(Folder());
    ASSERT_TRUE(WriteLedgerFile(Folder() / "Money.Dat", ledger));
    test::WriteBytes(Folder() / "Kovarin.lock", {});  // as an earlier start left it
    const std::vector<std::uint8_t> before = test::ReadBytes(Folder() / "Money.Dat");
    const std::string why = "파일 시스템이 파일 잠금을 지원하지 않아";
    const std::string lunch =
        R"({"year":2026,"month":12,"day":4,"kind":0,"subKind":1,"category":"식비","memo":"점심","amount":6000})";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string shown;  // in stdout
        std::string input = {};
    } cases[] = {
        {{"info"}, 0, "자료 1"},
        {{"list"}, 0, "점심"},
        {{"balances"}, 0, "국민"},
        {{"account", "add", "우리"}, 1, ""},
        {{"category", "add", "--expense", "간식"}, 1, ""},
        {{"add"}, 1, "", lunch},
        {{"backup"}, 1, ""},
    };
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        lockErrno = error;
        platform::InstanceLock::SetLockCall(NoLocks);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args[0] + " " + std::to_string(error));
            const CliResult r = Cli(c.args, c.input);
            EXPECT_EQ(r.status, c.status) << r.out << r.err;
            EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
            // Checked for the reading commands too: they end with status 0 and still have to say
            // why the ledger is read-only.
            EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("다른 Kovarin이 사용하고"), std::string::npos) << r.err;
            if (c.status != 0) {
                EXPECT_NE(r.err.find("바꾸지 않습니다"), std::string::npos) << r.err;
            }
            EXPECT_EQ(test::ReadBytes(Folder() / "Money.Dat"), before);
        }
    }
}

}  // namespace
}  // namespace kov
