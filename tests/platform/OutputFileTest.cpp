/*
 * Checks which file names count as the ledger's own and what writing an output file does with the
 * path it is given. The name test is a table of strings. The write test builds one path per row in
 * a shared temporary folder, calls WriteOutputFile on it with the row's replace flag, then
 * compares the result, the file written and an older file that a refused or unrelated write must
 * leave alone.
 */
#include "platform/OutputFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace kov::platform {
namespace {

namespace fs = std::filesystem;
using kov::test::ReadText;
using kov::test::TempDir;
using kov::test::WriteBytes;

TEST(OutputFileTest, OwnNamesAreTheStemsTheirNumberedAndTemporaryCopies) {
    const std::vector<std::string> stems = {"Money.Dat", "Money.Old", "registry.reg"};
    const struct {
        const char* name;
        bool own;
    } cases[] = {
        {"Money.Dat", true},
        {"Money.Old.2", true},
        {"registry.reg.bad.1", true},
        {".Money.Dat.tmp-12-0-5", true},
        {"Money.Datx", false},  // another name that only begins alike
        {"xMoney.Dat", false},
        {"money.dat", false},  // names compare exactly, as the files are named
        {"Money.Bak", false},  // not among these stems
        {"kv2006712_0.html", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OwnFiles::NameMatches(c.name, stems), c.own) << c.name;
    }
}

// What WriteOutputFile does with the path it is given, apart from the ledger's own files
// (which the command-line tests go through path by path).
TEST(OutputFileTest, ReplacesOnlyWhenAllowedAndFollowsOnlyTrustedLinks) {
    TempDir dir;
    // With this folder closed to others, the links made directly in it may be followed; the open
    // folder below is the opposite case.
    fs::permissions(dir.path(), fs::perms::owner_all);
    const fs::path open = dir.path() / "open";  // a folder others may write, not sticky
    fs::create_directories(open);
    fs::permissions(open, fs::perms::all);
    struct Case {
        const char* name;
        std::function<fs::path()> make;  // returns the output path
        bool replace;
        OutputResult result;
        fs::path written;  // where "new" is then, if anywhere
    };
    const fs::path old = dir.path() / "old.html";
    const Case cases[] = {
        {"a new file", [&] { return dir.path() / "new.html"; }, false, OutputResult::Written,
         dir.path() / "new.html"},
        {"an existing file, not to be replaced",
         [&] { return old; },
         false,
         OutputResult::Exists,
         {}},
        {"an existing file, to be replaced", [&] { return old; }, true, OutputResult::Written, old},
        {"our dangling link: its target is made",
         [&] {
             // The target does not exist yet, so following the link creates target.html and no
             // leave to replace is needed.
             fs::create_symlink(dir.path() / "target.html", dir.path() / "link.html");
             return dir.path() / "link.html";
         },
         false, OutputResult::Written, dir.path() / "target.html"},
        {"a link in a folder others may write",
         [&] {
             // Replacing is allowed in this row, so the refusal comes from the folder the link
             // lies in and not from old.html being there.
             fs::create_symlink(old, open / "link.html");
             return open / "link.html";
         },
         true,
         OutputResult::UnsafeLink,
         {}},
        {"a loop of links",
         [&] {
             // Here a leads to b and b back to a, so following them never reaches a file.
             fs::create_symlink(dir.path() / "b", dir.path() / "a");
             fs::create_symlink(dir.path() / "a", dir.path() / "b");
             return dir.path() / "a";
         },
         true,
         OutputResult::Failed,
         {}},
        {"a folder", [&] { return open; }, true, OutputResult::NoFileName, {}},
        {"a link to a folder",
         [&] {
             fs::create_directory_symlink(open, dir.path() / "to-folder");
             return dir.path() / "to-folder";
         },
         true,
         OutputResult::NoFileName,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row that replaces this file leaves "new" in it, so it is put back before the next
        // path is made.
        WriteBytes(old, {'o', 'l', 'd'});
        const fs::path target = c.make();
        EXPECT_EQ(WriteOutputFile(target, "new", 3, {}, c.replace), c.result);
        if (!c.written.empty()) {
            EXPECT_EQ(ReadText(c.written), "new");
            struct stat st {};
            ASSERT_EQ(::stat(c.written.c_str(), &st), 0);
            // The mask takes in the set-id and sticky bits too, so a stray one of those would fail
            // the comparison.
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        }
        // Rows that write nothing have an empty path here, which differs from old, so refused
        // writes are covered as well.
        if (c.written != old) {
            EXPECT_EQ(ReadText(old), "old");
        }
    }
}

}  // namespace
}  // namespace kov::platform
