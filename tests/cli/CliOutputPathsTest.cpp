// Files written for the user (the export page, a graph's picture) never land on the ledger's
// own files, whatever path or link leads there, and never follow a link another account made
// in a folder it can write.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "CliFixture.h"
#include "tests/model/HtmlExportSample.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::CliRun;

// Every file under folder with its bytes (links as their target's text), but the run's own
// stdin, stdout and stderr.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path p = entry.path();
        if (p.parent_path() == folder &&
            (p.filename() == "stdin" || p.filename() == "stdout" || p.filename() == "stderr"))
            continue;
        if (entry.is_symlink())
            files[p.string()] = "-> " + fs::read_symlink(p).string();
        else if (entry.is_regular_file())
            files[p.string()] = test::ReadText(p);
        else
            files[p.string()] = "(folder)";
    }
    return files;
}

// The paths that differ between two snapshots.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : before) {
        const auto it = after.find(path);
        if (it == after.end() || it->second != bytes) changed.push_back(path);
    }
    for (const auto& [path, bytes] : after) {
        if (!before.count(path)) changed.push_back(path);
    }
    return changed;
}

class CliOutputPathsTest : public test::CliFixture {
protected:
    void SetUp() override {
        WriteLedger(test::HtmlExportSample());
        // The settings file and the lock come from a first run; the rest are the files the
        // ledger keeps beside Money.Dat.
        ASSERT_EQ(Cli({"info"}).status, 0);
        ASSERT_TRUE(fs::exists(RegistryFile()));
        fs::copy_file(DataFile(), BackupFile());
        test::WriteBytes(DataFolder() / "Money.Old", {'o'});
        test::WriteBytes(DataFolder() / "Money.Damaged.1", {'d'});
        test::WriteBytes(RegistryFile().string() + ".bad", {'b'});
        test::WriteBytes(home_ / "notes.txt", {'n'});
    }

    // The output arguments of each command for path.
    static std::vector<std::vector<std::string>> Commands(const std::string& path) {
        return {{"export", "--from", "2006-07-01", "--to", "2006-07-31", "-o", path},
                {"graph", "monthly", "--month", "2006-07", "--png", path}};
    }
};

TEST_F(CliOutputPathsTest, LedgerFilesAndForeignLinksAreRefused) {
    const fs::path shared = home_ / "shared";  // a sticky folder anyone may write, like /tmp
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const bool root = geteuid() == 0;

    const std::string own = "가계부 자신의 파일(자료, 백업, 설정)에는 쓰지 않습니다: ";
    const std::string foreign = "다른 사용자가 바꿀 수 있는 폴더의 링크는 따라가지 않습니다: ";
    struct Case {
        const char* name;
        std::function<fs::path()> make;  // sets the case up, returns the output path
        std::string message;             // the start of the error after "kovarin-cli: "
        bool needsRoot = false;
    };
    const auto linkTo = [&](const fs::path& target, const char* name) {
        const fs::path link = home_ / name;
        fs::create_symlink(target, link);
        return link;
    };
    // A link uid 1002 made in the shared folder.
    const auto foreignLink = [&](const fs::path& target, const char* name) {
        const fs::path link = shared / name;
        fs::create_symlink(target, link);
        EXPECT_EQ(lchown(link.c_str(), 1002, 1002), 0);
        return link;
    };
    const Case cases[] = {
        {"link to Money.Dat", [&] { return linkTo(DataFile(), "a.html"); }, own},
        {"link to Money.Bak", [&] { return linkTo(BackupFile(), "b.html"); }, own},
        {"link to Money.Old", [&] { return linkTo(DataFolder() / "Money.Old", "c.html"); }, own},
        {"link to Money.Damaged.1",
         [&] { return linkTo(DataFolder() / "Money.Damaged.1", "d.html"); }, own},
        {"link to the settings", [&] { return linkTo(RegistryFile(), "e.html"); }, own},
        {"link to the settings' kept copy",
         [&] { return linkTo(RegistryFile().string() + ".bad", "f.html"); }, own},
        {"link to the lock", [&] { return linkTo(DataFolder() / "Kovarin.lock", "g.html"); }, own},
        {"chain of two links to Money.Dat",
         [&] { return linkTo(linkTo(DataFile(), "h1.html"), "h2.html"); }, own},
        {"dangling link to a Money.Old not yet made",
         [&] { return linkTo(DataFolder() / "Money.Old.2", "i.html"); }, own},
        {"Money.Dat by its absolute path", [&] { return DataFile(); }, own},
        {"Money.Bak by a relative path", [&] { return fs::path("data/Kovarin/Money.Bak"); }, own},
        {"Money.Dat through a detour",
         [&] { return DataFolder() / ".." / "Kovarin" / "Money.Dat"; }, own},
        {"Money.Dat through a linked folder",
         [&] { return linkTo(DataFolder(), "folder-link") / "Money.Dat"; }, own},
        {"a hard link to Money.Dat",
         [&] {
             fs::create_hard_link(DataFile(), home_ / "hard.html");
             return home_ / "hard.html";
         },
         own},
        {"the settings' kept copy not yet made",
         [&] { return fs::path(RegistryFile().string() + ".bad.3"); }, own},
        {"another account's link in a sticky shared folder",
         [&] { return foreignLink(home_ / "notes.txt", "report.html"); }, foreign, true},
        {"another account's dangling link there",
         [&] { return foreignLink(home_ / "planted.html", "new.html"); }, foreign, true},
        {"a folder", [&] { return DataFolder(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) continue;  // only root can give a link away
        const std::string path = c.make().string();
        for (const std::vector<std::string>& args : Commands(path)) {
            SCOPED_TRACE(args.front());
            const std::map<std::string, std::string> before = Snapshot(home_.path());
            const CliRun run = Cli(args);
            EXPECT_EQ(run.status, 1) << run.out;
            const std::string message =
                c.message.empty() ? (args.front() == "export" ? "HTML 파일을 작성할 수 없습니다: "
                                                              : "그림을 저장할 수 없습니다: ")
                                  : c.message;
            EXPECT_EQ(run.err.rfind("kovarin-cli: " + message, 0), 0u) << run.err;
            EXPECT_EQ(run.out, "");
            // Nothing written anywhere: not the ledger's files, not a link's target.
            const std::vector<std::string> changed = Changed(before, Snapshot(home_.path()));
            EXPECT_EQ(changed, std::vector<std::string>{});
            // Put back what a faulty write changed, so that each case stands on its own.
            for (const std::string& file : changed) {
                const auto was = before.find(file);
                if (was == before.end()) {
                    fs::remove(file);
                } else if (fs::is_regular_file(fs::symlink_status(file))) {
                    test::WriteBytes(
                        file, std::vector<std::uint8_t>(was->second.begin(), was->second.end()));
                }
            }
        }
    }
}

// A run on another folder (--data) keeps off the ledger the settings name as well.
TEST_F(CliOutputPathsTest, ARunOnAnotherFolderKeepsOffTheStoredLedger) {
    const fs::path other = home_ / "other";
    fs::create_directories(other);
    fs::copy_file(DataFile(), other / "Money.Dat");
    ASSERT_EQ(Cli({"--data", other.string(), "info"}).status, 0);  // makes its lock file
    for (const fs::path& target : {DataFile(), BackupFile()}) {
        for (std::vector<std::string> args : Commands(target.string())) {
            SCOPED_TRACE(target.string() + " " + args.front());
            args.insert(args.begin(), {"--data", other.string()});
            const std::map<std::string, std::string> before = Snapshot(home_.path());
            const CliRun run = Cli(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err.rfind("kovarin-cli: 가계부 자신의 파일", 0), 0u) << run.err;
            EXPECT_EQ(Changed(before, Snapshot(home_.path())), std::vector<std::string>{});
        }
    }
}

// A Money.Dat that is a link into another folder has its lock there: that lock is the
// ledger's own file too.
TEST_F(CliOutputPathsTest, TheLockBesideALinkedLedgersRealFileIsRefused) {
    const fs::path real = home_ / "real";
    fs::create_directories(real);
    fs::rename(DataFile(), real / "Money.Dat");
    fs::create_symlink(real / "Money.Dat", DataFile());
    ASSERT_EQ(Cli({"account", "add", "우리"}).status, 0);  // a writer: takes the lock in real/
    ASSERT_TRUE(fs::exists(real / "Kovarin.lock"));
    for (std::vector<std::string> args : Commands((real / "Kovarin.lock").string())) {
        SCOPED_TRACE(args.front());
        const std::map<std::string, std::string> before = Snapshot(home_.path());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("kovarin-cli: 가계부 자신의 파일", 0), 0u) << run.err;
        EXPECT_EQ(Changed(before, Snapshot(home_.path())), std::vector<std::string>{});
    }
}

TEST_F(CliOutputPathsTest, OwnLinksAndHarmlessNamesAreWritten) {
    const fs::path shared = home_ / "shared";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directories(home_ / "out");
    struct Case {
        const char* name;
        fs::path path;
        fs::path lands;  // where the file is then
        std::function<void()> make;
    } cases[] = {
        // Names that only resemble the ledger's, or sit beside them.
        {"a page in the data folder", DataFolder() / "kv2006712_0.html",
         DataFolder() / "kv2006712_0.html", [] {}},
        {"Money.Dat in another folder", home_ / "out" / "Money.Dat", home_ / "out" / "Money.Dat",
         [] {}},
        {"our own link in our folder", home_ / "mine.html", home_ / "out" / "mine-real.html",
         [&] { fs::create_symlink(home_ / "out" / "mine-real.html", home_ / "mine.html"); }},
        {"our own link in the sticky folder", shared / "ours.html", home_ / "out" / "ours.html",
         [&] { fs::create_symlink(home_ / "out" / "ours.html", shared / "ours.html"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        for (const std::vector<std::string>& args : Commands(c.path.string())) {
            SCOPED_TRACE(args.front());
            fs::remove(c.lands);
            const CliRun run = Cli(args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(fs::is_regular_file(c.lands));
            EXPECT_GT(fs::file_size(c.lands), 0u);
        }
        EXPECT_EQ(fs::is_symlink(c.path), c.path != c.lands);  // a link stays a link
    }
}

}  // namespace
}  // namespace kov
