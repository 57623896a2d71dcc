// Which folders a command may take: a missing ledger is never made up, and reading goes on
// beside a program that holds the folder.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "core/CLedgerApp.h"
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::CliFixture;
using test::CliRun;
using test::Lines;
using test::ReadBytes;

class CliFolderTest : public CliFixture {
protected:
    // Every file and folder under root, relative to it.
    static std::vector<std::string> Tree(const fs::path& root) {
        std::vector<std::string> names;
        if (!fs::exists(root)) return names;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            names.push_back(fs::relative(item.path(), root).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CliFolderTest, AFolderWithoutALedgerGetsOneOnlyWhenAskedFor) {
    const fs::path missing = home_ / "mistyped";
    const fs::path empty = home_ / "empty";
    const std::string notThere = "에 Money.Dat가 없습니다";
    struct Case {
        const char* name;
        fs::path folder;  // "" for the default one
        std::vector<std::string> args;
        int status;
        bool created;  // Money.Dat is there afterwards; otherwise nothing was made at all
    } cases[] = {
        {"info in a missing folder", missing, {"info"}, 1, false},
        {"list in an empty folder", empty, {"list"}, 1, false},
        {"view --json in a missing folder", missing, {"view", "--json"}, 1, false},
        {"account add in an empty folder", empty, {"account", "add", "우리"}, 1, false},
        {"add in a missing folder", missing, {"add"}, 2, false},
        {"backup in an empty folder", empty, {"backup"}, 1, false},
        {"repair in a missing folder", missing, {"repair"}, 1, false},
        {"restore in an empty folder", empty, {"restore", "--yes"}, 1, false},
        {"account add --create", missing, {"--create", "account", "add", "우리"}, 0, true},
        {"add --create", empty, {"--create", "add"}, 0, true},
        {"info --create", missing, {"--create", "info"}, 0, true},
        {"first start, reading", {}, {"info"}, 0, true},
        {"first start, writing", {}, {"account", "add", "우리"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(missing);
        fs::remove_all(empty);
        fs::remove_all(DataFolder());
        fs::create_directories(empty);
        const fs::path folder = c.folder.empty() ? DataFolder() : c.folder;
        const std::vector<std::string> before = Tree(folder);

        std::vector<std::string> args = c.args;
        if (!c.folder.empty()) args.insert(args.begin(), {"--data", folder.string()});
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        if (c.created) {
            EXPECT_TRUE(fs::is_regular_file(folder / "Money.Dat"));
            continue;
        }
        EXPECT_EQ(Tree(folder), before);
        EXPECT_EQ(fs::exists(folder), folder == empty);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(folder.string() + notThere), std::string::npos) << r.err;
        // A writing command says how to make the ledger there after all.
        EXPECT_EQ(r.err.find("--create") != std::string::npos,
                  c.args[0] != "info" && c.args[0] != "list" && c.args[0] != "view")
            << r.err;
    }
}

// The window holds the folder while it runs: reading commands show what it last saved and say
// so; writing commands stay refused and change nothing.
TEST_F(CliFolderTest, ReadingCommandsShareTheFolderWithTheProgramHoldingIt) {
    WriteSampleLedger();
    const std::string shared =
        DataFolder().string() +
        " 폴더를 다른 Kovarin이 사용하고 있어 마지막으로 저장된 내용을 보여 줍니다";
    const std::string inUse = "폴더는 다른 Kovarin이 사용하고 있습니다";
    const std::string lunch =
        R"({"year":2026,"month":12,"day":2,"kind":0,"subKind":1,"category":"식비","memo":"점심","amount":6000})";
    struct Case {
        std::vector<std::string> args;
        int status;  // while held; a reading command as without the holder
        std::string input = {};
    } cases[] = {
        {{"info"}, 0},
        {{"list", "--json"}, 0},
        {{"balances"}, 0},
        {{"categories", "--from", "2026-01-01"}, 0},
        {{"view", "--from", "2026-11", "--to", "2026-12"}, 0},
        {{"export", "--from", "2026-11-01", "--to", "2026-12-31", "-o", "-"}, 0},
        {{"card", "list"}, 0},
        {{"account", "list", "--json"}, 0},
        {{"add"}, 2, lunch},
        {{"account", "add", "우리"}, 1},
        {{"category", "add", "--expense", "간식"}, 1},
        {{"backup"}, 1},
        {{"restore", "--yes"}, 1},
        {{"repair"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        WriteSampleLedger();
        const std::vector<std::uint8_t> before = ReadBytes(DataFile());
        const bool reading = c.status == 0;
        const CliRun alone = reading ? Cli(c.args, c.input) : CliRun{};

        platform::InstanceLock holder;  // in this process, as a running window holds it
        ASSERT_TRUE(holder.Acquire(DataFolder()));
        const CliRun r = Cli(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(ReadBytes(DataFile()), before);
        if (reading) {
            EXPECT_EQ(r.out, alone.out);
            EXPECT_EQ(r.err, shared + "\n");
        } else {
            EXPECT_NE(r.err.find(inUse), std::string::npos) << r.err;
        }
        // The reader left the holder's lock as it was.
        platform::InstanceLock second;
        EXPECT_EQ(second.Take(DataFolder()), platform::InstanceLock::Result::Held);
    }
}

// A program saving all the while: every read sees a whole ledger, never a damaged one, and
// sees the entries grow. The holder appends each entry and now and then rewrites the file.
TEST_F(CliFolderTest, AReadWhileTheHolderSavesSeesAWholeLedger) {
    WriteSampleLedger();
    int stop[2], ready[2];
    ASSERT_EQ(pipe(stop), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(stop[1]);
        close(ready[0]);
        fcntl(stop[0], F_SETFL, O_NONBLOCK);
        platform::FixedClock clock({2026, 12, 10, 12, 0, 0});
        platform::RecordingMessageSink sink;
        CLedgerApp app(
            {&clock, &sink, home_ / "writer.reg", platform::FromUtf8(home_.path().string())});
        const bool started = app.StartUp(platform::FromUtf8(DataFolder().string())) == 0;
        const char went = started ? 'y' : 'n';
        if (write(ready[1], &went, 1) != 1 || !started) _exit(1);
        char end;
        for (int i = 0; i < 20000 && read(stop[0], &end, 1) < 0; ++i) {
            DatRecord e = test::Entry(2026, 12, 1 + i % 28, kCash, 1, u"식비", u"", 100 + i);
            SetText(e.memo, u"메모 " + platform::FromUtf8(std::to_string(i)));
            if (app.AddEntry(e) != 0) _exit(2);
            if (i % 50 == 49 && app.SaveLedger(kSaveRewrite) != 0) _exit(3);
        }
        _exit(0);
    }
    close(stop[0]);
    close(ready[1]);
    char went = 0;
    ASSERT_EQ(read(ready[0], &went, 1), 1);
    ASSERT_EQ(went, 'y');

    std::size_t seen = 0;
    for (int run = 0; run < 25; ++run) {
        const CliRun r = Cli({"list"});
        ASSERT_EQ(r.status, 0) << run << ": " << r.err;
        EXPECT_NE(r.err.find("마지막으로 저장된 내용을 보여 줍니다"), std::string::npos) << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        const std::size_t lines = Lines(r.out).size();
        EXPECT_GE(lines, seen) << run;
        seen = lines;
    }
    close(stop[1]);
    int status = 0;
    waitpid(writer, &status, 0);
    close(ready[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_GT(seen, 4u);  // the sample's four, and what the holder added meanwhile
}

// A reader that found no holder makes no lock file either: nothing in the folder changes.
TEST_F(CliFolderTest, AReaderLeavesTheFolderAsItFoundIt) {
    WriteSampleLedger();
    const std::vector<std::string> before = Tree(DataFolder());
    const CliRun r = Cli({"info"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Tree(DataFolder()), before);
}

}  // namespace
}  // namespace kov
