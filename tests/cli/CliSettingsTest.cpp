// kovarin-cli over damaged settings: nothing damaged is replaced by a default behind the user's
// back, and `settings reset` is the way out of settings that lock the ledger for good.
#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::Lines;

const std::string kKey = "[Software\\Kovarin]\n";
const std::string kDefaultPassword = KOVARIN_DEFAULT_PASSWORD_FOR_TESTS;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CliSettingsTest : public test::CliFixture {
protected:
    // The folder lines of settings whose folders are the default ones.
    std::string FolderLines() const {
        return "\"DataPath\"=\"" + DataFolder().string() + "\"\n\"BackupPath\"=\"" +
               DataFolder().string() + "\"\n";
    }
    // A copy kept beside the registry file.
    fs::path Kept(const std::string& suffix = "") const {
        return RegistryFile().string() + ".bad" + suffix;
    }
};

// The file is kept and the lines are dropped in the same run, so the next run is quiet.
TEST_F(CliSettingsTest, UnreadableLinesAreKeptAsBadAndToldOnce) {
    ASSERT_EQ(Cli({"info"}).status, 0);  // a first start writes every setting
    const std::string damaged = test::ReadText(RegistryFile()) + "\x01garbled line\n";
    WriteRegistry(damaged);

    const CliRun first = Cli({"info"});
    EXPECT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(Lines(first.err).size(), 1u) << first.err;
    EXPECT_TRUE(Has(first.err, Kept().string())) << first.err;
    EXPECT_EQ(test::ReadText(Kept()), damaged);
    EXPECT_FALSE(Has(test::ReadText(RegistryFile()), "garbled"));

    const CliRun second = Cli({"info"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.err, "");
    EXPECT_FALSE(fs::exists(Kept(".1")));
}

// A stored folder that cannot be used: the run is refused with the value named, the default
// folder is not taken in its place (nothing is created there), and --data gets past it.
TEST_F(CliSettingsTest, ADamagedOrRelativeFolderIsRefusedUnlessDataIsGiven) {
    const std::string good = "\"" + DataFolder().string() + "\"";
    struct Case {
        const char* name;
        std::string dataPath, backupPath;  // the values as the file holds them
        std::string mention;               // in the error line
        std::size_t firstLines = 1;        // stderr lines of the first run
    };
    const Case cases[] = {
        {"relative DataPath", "\"rel/Kovarin\"", good, "DataPath \"rel/Kovarin\" (상대 경로)"},
        {"DataPath stored as a number", "dword:00000005", good, "DataPath (읽을 수 없는 값)"},
        {"DataPath line cut short", "\"/home/x", good, "DataPath (읽을 수 없는 값)", 2},
        {"relative BackupPath", good, "\"bak\"", "BackupPath \"bak\" (상대 경로)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_.path() / "config");
        fs::remove_all(home_.path() / "data");
        fs::remove_all(home_.path() / "rel");
        WriteRegistry(kKey + "\"DataPath\"=" + c.dataPath + "\n\"BackupPath\"=" + c.backupPath +
                      "\n");
        for (std::size_t run = 0; run < 2; ++run) {  // still so on the next run
            const CliRun r = Cli({"list"});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            ASSERT_EQ(Lines(r.err).size(), run == 0 ? c.firstLines : 1u) << r.err;
            const std::string line = Lines(r.err).back();
            EXPECT_TRUE(Has(line, c.mention)) << line;
            EXPECT_TRUE(Has(line, "--data")) << line;
        }
        EXPECT_FALSE(fs::exists(DataFolder()));
        EXPECT_FALSE(fs::exists(home_.path() / "rel"));

        const fs::path given = home_.path() / "given";
        const CliRun r = Cli({"--data", given.string(), "--create", "info"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists(given / "Money.Dat"));
        EXPECT_EQ(Cli({"list"}).status, 1);  // --data is for that run only
    }
}

// Password 1 damaged while the ledger is locked: no password opens it, the default least of
// all; the error names the way out. Password 2, when whole, still opens it.
TEST_F(CliSettingsTest, ADamagedPasswordKeepsTheLockOn) {
    struct Case {
        const char* name;
        std::string hashCode1;  // the value as the file holds it
    };
    const Case cases[] = {
        {"a string", "\"" + test::DigestHex(kDefaultPassword) + "\""},
        {"8 bytes", "hex:01,02,03,04,05,06,07,08"},
        {"a line cut short", "hex:4a,7d,0"},
        {"the line cut in its name", ""},
    };
    const std::string locked = kKey + FolderLines() + "\"StartUpMode\"=dword:00010100\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_.path() / "config");
        fs::remove_all(home_.path() / "data");
        const std::string line =
            c.hashCode1.empty() ? "\"HashCo\n" : "\"HashCode1\"=" + c.hashCode1 + "\n";
        WriteRegistry(locked + line);
        for (const std::string& password : {kDefaultPassword, std::string("1234")}) {
            const CliRun r = Cli({"--password-stdin", "info"},
                                 password + "\n" + password + "\n" + password + "\n");
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(r.out, "");
            ASSERT_FALSE(Lines(r.err).empty());
            EXPECT_TRUE(Has(Lines(r.err).back(), "kovarin-cli settings reset")) << r.err;
            EXPECT_FALSE(fs::exists(DataFolder()));
        }
    }

    const std::string password2 = "1UDLR";
    WriteRegistry(
        locked + "\"HashCode1\"=hex:01,02\n\"HashCode2\"=hex:" + test::DigestHex(password2) + "\n");
    EXPECT_EQ(Cli({"--password-stdin", "info"}, kDefaultPassword + "\n").status, 1);
    const CliRun opened = Cli({"--password-stdin", "info"}, password2 + "\n");
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_TRUE(Has(opened.err, "패스워드를 새로 설정해야 합니다")) << opened.err;
}

// Whether the ledger was locked cannot be told from a damaged StartUpMode: the password is asked.
TEST_F(CliSettingsTest, ADamagedStartUpModeAsksForThePassword) {
    WriteRegistry(kKey + FolderLines() + "\"StartUpMode\"=\"0\"\n");
    const CliRun refused = Cli({"info"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Has(refused.err, "StartUpMode")) << refused.err;
    EXPECT_TRUE(Has(refused.err, "--password-stdin")) << refused.err;
    const CliRun opened = Cli({"--password-stdin", "info"}, kDefaultPassword + "\n");
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.err, "");  // told once, when the lock was put on
}

// The way out: the settings go (kept as registry.reg.bad), the ledger stays, and the next run is
// a first start again, unlocked.
TEST_F(CliSettingsTest, SettingsResetRemovesTheSettingsAndKeepsTheOldFile) {
    WriteSampleLedger();
    const std::vector<std::uint8_t> ledger = test::ReadBytes(DataFile());
    const std::string lockedOut =
        kKey + FolderLines() + "\"StartUpMode\"=dword:00010100\n\"HashCode1\"=hex:01\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> answers;  // typed on a terminal; none: no terminal at all
        bool removed;
        std::string said;  // on stdout when removed, else in the error
    };
    const Case cases[] = {
        {"--yes", {"settings", "reset", "--yes"}, {}, true, ".bad"},
        {"no terminal to ask on", {"settings", "reset"}, {}, false, "--yes"},
        {"yes on the terminal", {"settings", "reset"}, {"y\n"}, true, ".bad"},
        {"no on the terminal", {"settings", "reset"}, {"n\n"}, false, "지우지 않았습니다"},
        {"just Enter", {"settings", "reset"}, {"\n"}, false, "지우지 않았습니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_.path() / "config");
        WriteRegistry(lockedOut);
        int status = -1;
        std::string out, err;
        if (c.answers.empty()) {
            const CliRun r = Cli(c.args);
            status = r.status, out = r.out, err = r.err;
        } else {
            const test::TerminalRun r = CliOnTerminal(c.args, "[y/N]: ", c.answers);
            EXPECT_EQ(r.answered, 1u) << r.screen;
            status = r.status, out = r.out, err = r.screen;
        }
        EXPECT_EQ(status, c.removed ? 0 : 1) << err;
        EXPECT_TRUE(Has(c.removed ? out : err, c.said)) << out << err;
        EXPECT_EQ(test::ReadBytes(DataFile()), ledger);
        if (!c.removed) {
            EXPECT_EQ(test::ReadText(RegistryFile()), lockedOut);
            EXPECT_FALSE(fs::exists(Kept()));
            continue;
        }
        EXPECT_EQ(test::ReadText(Kept()), lockedOut);
        const CliRun after = Cli({"list"});
        EXPECT_EQ(after.status, 0) << after.err;
        EXPECT_EQ(Lines(after.out).size(), 4u);
    }
}

// A settings file that is a link to nothing is no file without settings: the link is named,
// the run fails and the link stays for the user to mend.
TEST_F(CliSettingsTest, SettingsResetRefusesADanglingLink) {
    fs::create_directories(RegistryFile().parent_path());
    const fs::path target = home_ / "gone" / "registry.reg";
    fs::create_symlink(target, RegistryFile());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"settings", "reset", "--yes"},
          std::vector<std::string>{"settings", "reset"}}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Has(r.err, RegistryFile().string())) << r.err;
        EXPECT_TRUE(Has(r.err, target.string())) << r.err;
        EXPECT_TRUE(fs::is_symlink(RegistryFile()));
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(fs::exists(Kept()));
    }
}

TEST_F(CliSettingsTest, SettingsResetWithoutSettingsDoesNothing) {
    const CliRun r = Cli({"settings", "reset", "--yes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "지울 설정이 없습니다")) << r.out;
    EXPECT_FALSE(fs::exists(RegistryFile()));
    EXPECT_FALSE(fs::exists(Kept()));
}

}  // namespace
}  // namespace kov
