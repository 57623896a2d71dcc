/*
 * Exercises file saving, copying, appending, linking, mapping and folder creation on real files in
 * temporary folders. Most tests set up a folder, run one operation, then compare the bytes, the
 * permission bits and the complete list of names, so that a leftover temporary file shows up as
 * well as a wrong result. Failures are provoked with file size limits, paths below a regular file,
 * read-only files, fifos, link loops and a forked process that exits early. Umask, alarm and size
 * limits belong to the whole process, so each test that changes them confines the change to a
 * short stretch.
 */
#include "platform/FileOps.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "support/TestSupport.h"

namespace kov::platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using kov::test::FileSizeLimit;
using kov::test::ReadBytes;
using kov::test::TempDir;
using kov::test::WriteBytes;

// Fills the buffer from a 32-bit generator that wraps on overflow and takes the top byte of each
// state. Equal seeds give equal bytes, so a test can call it again instead of keeping a copy;
// different seeds make old and new contents distinguishable.
Bytes Pattern(std::size_t size, unsigned seed = 1) {
    Bytes bytes(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = std::uint8_t(x >> 24);
    }
    return bytes;
}

// Directory iteration skips just "." and "..", so temporaries whose names start with a dot are
// listed too.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Follows symbolic links, so for a link this is the mode of the file it leads to.
unsigned Mode(const fs::path& path) { return unsigned(fs::status(path).permissions()); }

// Takes a by value and extends that copy, so the caller's vector stays as it was.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AtomicFileWriterTest, StreamsPiecesAcrossBufferBoundariesInto0600File) {
    TempDir dir;
    const auto target = dir / "Money.Dat";
    // Small pieces, one bigger than the buffer, and small ones again.
    const Bytes big = Pattern(3 * 1024 * 1024 + 17, 2);
    // 5000 pieces of 260 bytes make 1,300,000 bytes, and 260 does not divide 1 MiB: piece 4033
    // covers bytes 1,048,320 to 1,048,580 and so straddles that mark.
    const Bytes small = Pattern(260, 3);
    Bytes expected;
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(target));
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(writer.Write(small.data(), small.size()));
        expected.insert(expected.end(), small.begin(), small.end());
    }
    ASSERT_TRUE(writer.Write(big.data(), big.size()));
    expected.insert(expected.end(), big.begin(), big.end());
    ASSERT_TRUE(writer.Write(small.data(), 1));
    expected.push_back(small[0]);
    // An empty write with a null pointer must succeed and add nothing, since expected is not
    // extended here.
    ASSERT_TRUE(writer.Write(nullptr, 0));
    EXPECT_FALSE(fs::exists(target));  // nothing visible before Commit
    ASSERT_TRUE(writer.Commit());

    EXPECT_EQ(ReadBytes(target), expected);
    EXPECT_EQ(Mode(target), 0600u);
    // The exact set of names proves that the temporary file became the target and that nothing
    // else remains.
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"Money.Dat"});
}

TEST(AtomicFileWriterTest, ReplacesExistingFileAndMakesItPrivate) {
    TempDir dir;
    const auto target = dir / "Money.Bak";
    WriteBytes(target, Pattern(5000, 4));
    // Starting from 0644 shows that the 0600 below comes from the save and is not the old file's
    // mode carried over.
    fs::permissions(target, fs::perms(0644));
    const Bytes data = Pattern(100, 5);
    ASSERT_TRUE(WriteFileAtomic(target, data.data(), data.size()));
    EXPECT_EQ(ReadBytes(target), data);
    EXPECT_EQ(Mode(target), 0600u);

    // Saving zero bytes is a valid save: it leaves an empty file, neither the old contents nor a
    // missing name.
    ASSERT_TRUE(WriteFileAtomic(target, nullptr, 0));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"Money.Bak"});
}

TEST(AtomicFileWriterTest, FolderThatCannotHoldFilesFailsOpen) {
    TempDir dir;
    WriteBytes(dir / "afile", {1, 2, 3});
    AtomicFileWriter writer;
    // A regular file stands where a folder is needed, so the parent can neither be found nor
    // created. The writer must then refuse Write and Commit as well, without a crash or a stray
    // file.
    EXPECT_FALSE(writer.Open(dir / "afile" / "sub" / "Money.Dat"));
    EXPECT_FALSE(writer.Write("x", 1));
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(WriteFileAtomic(dir / "afile" / "Money.Dat", "x", 1));
    EXPECT_EQ(ReadBytes(dir / "afile"), (Bytes{1, 2, 3}));
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"afile"});
}

TEST(AtomicFileWriterTest, FailedRenameKeepsTargetAndRemovesTemporary) {
    TempDir dir;
    const auto target = dir / "Money.Dat";
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(target));
    ASSERT_TRUE(writer.Write("data", 4));
    // A non-empty folder that takes the name meanwhile cannot be renamed over.
    fs::create_directory(target);
    // The folder appears after Open has succeeded, so the failure falls on the rename inside
    // Commit and not on an earlier check.
    WriteBytes(target / "inside", {9});
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(ReadBytes(target / "inside"), Bytes{9});
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"Money.Dat"});
}

TEST(AtomicFileWriterTest, WriteFailureAtFileSizeLimitKeepsTargetByteIdentical) {
    struct Case {
        const char* name;
        std::size_t pieceSize;  // pieces of 1 MiB and more fail in Write itself, smaller at Commit
        int pieces;
    };
    // With a limit of 64 KiB, two pieces of 100 KiB stay below 1 MiB in total and reach the disk
    // at Commit, while a piece of 2 MiB is written out at once and fails in Write.
    const Case cases[] = {
        {"fails at commit", 100 * 1024, 2},
        {"fails in write", 2 * 1024 * 1024, 3},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto target = dir / "Money.Dat";
        const Bytes old = Pattern(10000, 6);
        WriteBytes(target, old);
        const Bytes piece = Pattern(c.pieceSize, 7);
        bool ok = true;
        int failedAt = -1;
        {
            // Declared before the writer, so the writer is destroyed first and has to clean up
            // while the limit still holds. The old target is written before this block because its
            // contents must not depend on the limit.
            FileSizeLimit limit(64 * 1024);
            ASSERT_TRUE(limit.ok());
            AtomicFileWriter writer;
            ASSERT_TRUE(writer.Open(target));
            for (int i = 0; i < c.pieces; ++i) {
                if (!writer.Write(piece.data(), piece.size())) {
                    if (failedAt < 0) failedAt = i;
                    ok = false;
                }
            }
            // Once failed, the writer stays failed and commits nothing.
            if (failedAt >= 0) {
                EXPECT_FALSE(writer.Write("x", 1)) << c.name;
            }
            // Commit stands on the left of && so that it runs even after a failed Write; the other
            // way round, the short circuit would skip the very call that must not replace the
            // target.
            ok = writer.Commit() && ok;
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(ReadBytes(target), old) << c.name;
        EXPECT_EQ(Names(dir.path()), std::set<std::string>{"Money.Dat"}) << c.name;
    }
}

TEST(AtomicFileWriterTest, DestroyingUncommittedWriterLeavesTargetAlone) {
    TempDir dir;
    const auto target = dir / "Money.Dat";
    WriteBytes(target, {1, 2, 3});
    {
        // Two ways to give up: this block relies on the destructor alone, the next calls Abort and
        // then checks that a later Commit is refused.
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        ASSERT_TRUE(writer.Write("new", 3));
    }
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        ASSERT_TRUE(writer.Write("new", 3));
        writer.Abort();
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(ReadBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"Money.Dat"});
}

TEST(AtomicFileWriterTest, StaleTemporariesOfAKilledWriterAreRemovedForTheirTargetOnly) {
    TempDir dir;
    const auto target = dir / "Money.Dat";
    const auto other = dir / "Money.Bak";
    WriteBytes(target, {1, 2, 3});
    // Writers whose process ends without committing or cleaning up, as after SIGKILL.
    for (const fs::path& file : {target, other}) {
        // A child process is needed because an ordinary writer would remove its temporary when
        // destroyed. Here the writer is never deleted and _exit runs no destructors or exit
        // handlers, so the file stays behind.
        const pid_t child = fork();
        if (child == 0) {
            AtomicFileWriter* writer = new AtomicFileWriter;
            _exit(writer->Open(file) && writer->Write("half", 4) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Exit status 0 means that Open and Write both worked in the child; otherwise there might
        // be no temporary to remove and the test would prove nothing.
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    // The three names are Money.Dat and one temporary for each target; Money.Bak itself was never
    // committed.
    ASSERT_EQ(Names(dir.path()).size(), 3u);

    RemoveStaleTemporaries(target);
    const std::set<std::string> left = Names(dir.path());
    // Money.Dat and the temporary of Money.Bak remain: cleaning up for one target must not touch
    // another's files in the same folder.
    EXPECT_EQ(left.size(), 2u);
    EXPECT_TRUE(left.count("Money.Dat"));
    EXPECT_EQ(ReadBytes(target), (Bytes{1, 2, 3}));
    // Works although Money.Bak does not exist, since the leftovers are found by the target's name.
    RemoveStaleTemporaries(other);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"Money.Dat"});
}

TEST(CopyFileSafeTest, CopiesLargeFileWhole) {
    TempDir dir;
    // The extra 333 bytes make the last read a partial one, so a copy that handles full blocks
    // alone would lose the tail.
    const Bytes data = Pattern(2 * 1024 * 1024 + 333, 8);
    WriteBytes(dir / "Money.Dat", data);
    WriteBytes(dir / "Money.Bak", {7, 7});
    ASSERT_TRUE(CopyFileSafe(dir / "Money.Dat", dir / "Money.Bak"));
    EXPECT_EQ(ReadBytes(dir / "Money.Bak"), data);
    EXPECT_EQ(Mode(dir / "Money.Bak"), 0600u);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"Money.Bak", "Money.Dat"}));
}

TEST(CopyFileSafeTest, FailureLeavesDestinationAlone) {
    TempDir dir;
    WriteBytes(dir / "Money.Bak", {7, 7});
    WriteBytes(dir / "afile", {1});
    fs::create_directory(dir / "folder");
    // Three separate failures: no source, a source that is a folder, and a destination below a
    // regular file. The first two aim at Money.Bak, which must keep its two bytes.
    EXPECT_FALSE(CopyFileSafe(dir / "missing", dir / "Money.Bak"));
    EXPECT_FALSE(CopyFileSafe(dir / "folder", dir / "Money.Bak"));  // read fails
    EXPECT_FALSE(CopyFileSafe(dir / "afile", dir / "afile" / "sub" / "Money.Bak"));
    EXPECT_EQ(ReadBytes(dir / "Money.Bak"), (Bytes{7, 7}));
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"Money.Bak", "afile", "folder"}));
}

TEST(AppendCheckedTest, AppendsOnlyToFileOfExpectedSize) {
    struct Case {
        const char* name;
        bool exists;
        std::uint64_t expected;
        AppendResult result;
    };
    // The old file holds 520 bytes, two records of 260, so 780 expects one record too many and 260
    // one too few. A missing file counts as size 0: it is created when 0 is expected and refused
    // otherwise.
    const Case cases[] = {
        {"matching size", true, 520, AppendResult::Ok},
        {"file shorter than expected", true, 780, AppendResult::SizeMismatch},
        {"file longer than expected", true, 260, AppendResult::SizeMismatch},
        {"missing file expected empty", false, 0, AppendResult::Ok},
        {"missing file expected filled", false, 260, AppendResult::SizeMismatch},
    };
    const Bytes record = Pattern(260, 9);
    for (const auto& c : cases) {
        TempDir dir;
        const auto target = dir / "Money.Dat";
        const Bytes old = Pattern(520, 10);
        if (c.exists) WriteBytes(target, old);
        EXPECT_EQ(AppendChecked(target, c.expected, record.data(), record.size()), c.result)
            << c.name;
        Bytes expected = c.exists ? old : Bytes{};
        if (c.result == AppendResult::Ok)
            expected.insert(expected.end(), record.begin(), record.end());
        EXPECT_EQ(ReadBytes(target), expected) << c.name;
        // An empty read cannot tell a missing file from an empty one, so this checks that a
        // refused append did not create the file.
        EXPECT_EQ(fs::exists(target), c.exists || c.result == AppendResult::Ok) << c.name;
        // The mode is checked just for a file that the append itself created; an existing one was
        // made by the test's own helper.
        if (!c.exists && c.result == AppendResult::Ok) {
            EXPECT_EQ(Mode(target), 0600u) << c.name;
        }
    }
}

TEST(AppendCheckedTest, UnopenableTargetsAreReported) {
    TempDir dir;
    WriteBytes(dir / "afile", {1});
    fs::create_directory(dir / "folder");
    // The expected size 0 could suggest a new file, but a target that cannot be opened must be
    // told apart from a size mismatch.
    EXPECT_EQ(AppendChecked(dir / "afile" / "Money.Dat", 0, "x", 1), AppendResult::CannotOpen);
    EXPECT_EQ(AppendChecked(dir / "folder", 0, "x", 1), AppendResult::CannotOpen);
    EXPECT_EQ(ReadBytes(dir / "afile"), Bytes{1});
}

TEST(AppendCheckedTest, FailedWriteCutsFileBackToOldLength) {
    TempDir dir;
    const auto target = dir / "Money.Dat";
    const Bytes old = Pattern(2600, 11);
    WriteBytes(target, old);
    const Bytes records = Pattern(2600, 12);
    {
        // The file holds 2600 bytes, so 1400 of the 2600 new ones fit before the write fails.
        // Those 1400 must be cut off again, or the next append would find a size it does not
        // expect.
        FileSizeLimit limit(4000);  // room for part of the new records only
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(AppendChecked(target, old.size(), records.data(), records.size()),
                  AppendResult::WriteFailed);
    }
    EXPECT_EQ(ReadBytes(target), old);
    // The file is usable afterwards.
    EXPECT_EQ(AppendChecked(target, old.size(), records.data(), records.size()), AppendResult::Ok);
    // Both halves are there, 5200 bytes, which also shows that the 4000-byte limit ended with its
    // block.
    EXPECT_EQ(fs::file_size(target), old.size() + records.size());
}

// The three ways a file is written over: replaced whole, appended to, copied onto.
enum class Writer { Rewrite, Append, Copy };

// The return after the switch covers values outside the enumerators, which an enum variable can
// hold.
const char* NameOf(Writer writer) {
    switch (writer) {
        case Writer::Rewrite:
            return "rewrite";
        case Writer::Append:
            return "append";
        case Writer::Copy:
            return "copy";
    }
    return "?";
}

// Writes data into target, which holds `held` bytes now, the way writer does; a copy reads
// from source. True when the writer reports success.
bool WriteThrough(Writer writer, const fs::path& target, std::uint64_t held, const Bytes& data,
                  const fs::path& source) {
    // held matters to Append alone, as the size it expects. source matters to Copy alone and is
    // filled here first, so callers need not create it.
    switch (writer) {
        case Writer::Rewrite:
            return WriteFileAtomic(target, data.data(), data.size());
        case Writer::Append:
            return AppendChecked(target, held, data.data(), data.size()) == AppendResult::Ok;
        case Writer::Copy:
            WriteBytes(source, data);
            return CopyFileSafe(source, target);
    }
    return false;
}

TEST(SaveThroughLinksTest, TheLinksStayAndTheFileAtTheEndOfTheChainTakesTheSave) {
    struct Case {
        Writer writer;
        bool realExists;  // false: the chain ends at a name with no file yet
    };
    // Each case runs in a fresh folder. With no real file yet, the save has to create it at the
    // end of the chain and must not put a file in place of the dangling link.
    const Case cases[] = {
        {Writer::Rewrite, true},  {Writer::Append, true},  {Writer::Copy, true},
        {Writer::Rewrite, false}, {Writer::Append, false},
    };
    const Bytes old = Pattern(520, 20);
    const Bytes data = Pattern(260, 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.writer)) + (c.realExists ? "" : ", no file yet"));
        TempDir dir;
        fs::create_directory(dir / "data");
        fs::create_directory(dir / "real");
        const fs::path real = dir / "real" / "ledger.dat";
        if (c.realExists) WriteBytes(real, old);
        // Money.Dat -> hop (relative, same folder) -> the real file (absolute, another folder).
        const fs::path link = dir / "data" / "Money.Dat";
        const fs::path hop = dir / "data" / "hop";
        // A relative link target is resolved from the folder that holds the link, so "hop" means
        // data/hop whatever the working directory is.
        fs::create_symlink("hop", link);
        fs::create_symlink(real, hop);

        const std::uint64_t held = c.realExists ? old.size() : 0;
        ASSERT_TRUE(WriteThrough(c.writer, link, held, data, dir / "source"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), fs::path("hop"));
        EXPECT_TRUE(fs::is_symlink(hop));
        EXPECT_EQ(fs::read_symlink(hop), real);
        // An append to a file that did not exist leaves just the new data, the same as a rewrite,
        // so it is not counted as appended.
        const bool appended = c.writer == Writer::Append && c.realExists;
        EXPECT_EQ(ReadBytes(real), appended ? Concat(old, data) : data);
        // Skipped for a real append, which goes on using the existing file and the mode the test
        // helper gave it.
        if (!appended) {
            EXPECT_EQ(Mode(real), 0600u);
        }
        // A temporary made beside the link would show here, one made beside the real file in the
        // next check.
        EXPECT_EQ(Names(dir / "data"), (std::set<std::string>{"Money.Dat", "hop"}));
        EXPECT_EQ(Names(dir / "real"), std::set<std::string>{"ledger.dat"});
    }
}

TEST(SaveThroughLinksTest, StaleTemporariesAreFoundBesideTheRealFile) {
    TempDir dir;
    fs::create_directory(dir / "real");
    const fs::path real = dir / "real" / "ledger.dat";
    WriteBytes(real, {1, 2, 3});
    // The leftover is made by hand, named after ledger.dat and not after the link Money.Dat. It
    // has to match the pattern that RemoveStaleTemporaries looks for, so a change of the naming
    // scheme needs a change here.
    WriteBytes(dir / "real" / ".ledger.dat.tmp-1-2-3", {4});
    fs::create_symlink(real, dir / "Money.Dat");

    RemoveStaleTemporaries(dir / "Money.Dat");
    EXPECT_EQ(Names(dir / "real"), std::set<std::string>{"ledger.dat"});
    EXPECT_TRUE(fs::is_symlink(dir / "Money.Dat"));
}

// Gives up on a test that would otherwise wait for ever (a fifo opened for writing without a
// reader): the test program is killed instead, which fails it.
class Deadline {
public:
    // When the time is up SIGALRM arrives, and its default action ends the process. A process has
    // one alarm, so a second Deadline inside the first would replace it.
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    // An argument of 0 cancels the pending alarm, so later tests are not killed by it.
    ~Deadline() { ::alarm(0); }
};

// Runs every writer against every kind of target, 15 combinations, each in its own folder. A
// rename could replace several of these targets without ever opening them, so the rewrite and the
// copy must check the target first to agree with the append.
TEST(SaveRefusalTest, WhatAnAppendRefusesARewriteAndACopyRefuseToo) {
    enum class Kind { ReadOnly, LinkToReadOnly, Folder, Fifo, LinkLoop };
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {
        {"read-only file (0444)", Kind::ReadOnly},
        {"link to a read-only file", Kind::LinkToReadOnly},
        {"folder", Kind::Folder},
        {"fifo", Kind::Fifo},
        {"links in a loop", Kind::LinkLoop},
    };
    const Bytes old = Pattern(520, 22);
    const Bytes data = Pattern(260, 23);
    for (const auto& k : kinds) {
        for (const Writer writer : {Writer::Rewrite, Writer::Append, Writer::Copy}) {
            SCOPED_TRACE(std::string(k.name) + ", " + NameOf(writer));
            TempDir dir;
            fs::create_directory(dir / "data");
            const fs::path target = dir / "data" / "Money.Dat";
            fs::path file = target;  // what must stay as it was
            switch (k.kind) {
                // Renaming over a file needs write permission on the folder, not on the file, so
                // the 0444 alone would not stop a rewrite.
                case Kind::ReadOnly:
                    WriteBytes(target, old);
                    fs::permissions(target, fs::perms(0444));
                    break;
                case Kind::LinkToReadOnly:
                    file = dir / "real.dat";
                    WriteBytes(file, old);
                    fs::permissions(file, fs::perms(0444));
                    fs::create_symlink(file, target);
                    break;
                case Kind::Folder:
                    fs::create_directory(target);
                    break;
                // Opening a fifo for writing blocks until a reader comes, hence the deadline
                // around the save below.
                case Kind::Fifo:
                    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
                    break;
                // Money.Dat leads to other and other back to Money.Dat, so following the links
                // never reaches a file.
                case Kind::LinkLoop:
                    fs::create_symlink("other", target);
                    fs::create_symlink("Money.Dat", dir / "data" / "other");
                    break;
            }
            // symlink_status does not follow links, so a link replaced by a regular file is
            // noticed, and a link loop can be examined without an error.
            const fs::file_type type = fs::symlink_status(target).type();
            const bool regular = k.kind == Kind::ReadOnly || k.kind == Kind::LinkToReadOnly;
            {
                const Deadline deadline(10);
                // The true old size is passed so that, for the regular files, the append is
                // refused because of the file itself and not because of a size mismatch.
                EXPECT_FALSE(WriteThrough(writer, target, old.size(), data, dir / "source"));
            }
            EXPECT_EQ(fs::symlink_status(target).type(), type);
            if (regular) {
                EXPECT_EQ(ReadBytes(file), old);
                EXPECT_EQ(Mode(file), 0444u);
            }
            if (k.kind == Kind::Folder) {
                EXPECT_TRUE(fs::is_empty(target));
            }
            const std::set<std::string> left = Names(dir / "data");
            // The loop consists of two links; the other kinds have one name in data. real.dat and
            // source lie one level up, so they do not disturb the count.
            EXPECT_EQ(left.size(), k.kind == Kind::LinkLoop ? 2u : 1u)
                << "a temporary file was left: " << ::testing::PrintToString(left);
        }
    }
}

TEST(AtomicFileWriterTest, FilesAre0600WhateverTheUmask) {
    TempDir dir;
    // A umask that takes the owner's write bit would otherwise make the next save refuse the
    // file it has just written.
    const mode_t saved = ::umask(0277);
    const Bytes data = Pattern(260, 24);
    // EXPECT and not ASSERT up to the umask call below: an early return would leave the changed
    // mask to all later tests. Each kind of save runs twice, so the second meets the file made by
    // the first.
    EXPECT_TRUE(WriteFileAtomic(dir / "Money.Dat", data.data(), data.size()));
    EXPECT_TRUE(WriteFileAtomic(dir / "Money.Dat", data.data(), data.size()));
    EXPECT_EQ(AppendChecked(dir / "Money.Bak", 0, data.data(), data.size()), AppendResult::Ok);
    EXPECT_EQ(AppendChecked(dir / "Money.Bak", data.size(), data.data(), data.size()),
              AppendResult::Ok);
    ::umask(saved);
    EXPECT_EQ(Mode(dir / "Money.Dat"), 0600u);
    EXPECT_EQ(Mode(dir / "Money.Bak"), 0600u);
}

TEST(AtomicFileWriterTest, ARewriteByRootLeavesTheFileItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can write a file that another user owns";
    TempDir dir;
    const fs::path target = dir / "Money.Dat";
    WriteBytes(target, {1, 2, 3});
    constexpr uid_t kOwner = 65534;
    constexpr gid_t kGroup = 65534;
    ASSERT_EQ(::chown(target.c_str(), kOwner, kGroup), 0);
    // The replacement is a new file, which root would own by default. Owner and group must be
    // carried over, or the user could no longer open a file of mode 0600.
    ASSERT_TRUE(WriteFileAtomic(target, "new", 3));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(Mode(target), 0600u);
}

TEST(WriteNewFileTest, NeverReplacesAFileAndLeavesNothingWhenItFails) {
    TempDir dir;
    const auto target = dir / "registry.reg.bad";
    const Bytes first = Pattern(300, 1), second = Pattern(300, 2);
    ASSERT_EQ(WriteNewFile(target, first.data(), first.size()), NewFileResult::Written);
    EXPECT_EQ(ReadBytes(target), first);
    EXPECT_EQ(Mode(target), 0600u);
    // second differs from first, so an overwrite would show in the bytes even if the result were
    // reported correctly.
    EXPECT_EQ(WriteNewFile(target, second.data(), second.size()), NewFileResult::NameTaken);
    EXPECT_EQ(ReadBytes(target), first);

    const auto other = dir / "other.bad";
    {
        // 100 of the 300 bytes fit, so the file has already been created when the write fails and
        // has to be removed again.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(WriteNewFile(other, second.data(), second.size()), NewFileResult::Failed);
    }
    EXPECT_FALSE(fs::exists(other));
    // The missing parent folder is not created; the call fails.
    EXPECT_EQ(WriteNewFile(dir / "none" / "x.bad", first.data(), 1), NewFileResult::Failed);
}

TEST(LinkNewNameTest, ANewNameSharesTheFileAndNoNameInUseIsTaken) {
    TempDir dir;
    const Bytes old = Pattern(4000, 5);
    const fs::path real = dir / "real" / "Money.Dat";
    fs::create_directories(real.parent_path());
    WriteBytes(real, old);
    fs::create_symlink(real, dir / "Money.Dat");
    WriteBytes(dir / "Money.Damaged", Pattern(10, 6));
    // A dangling link counts as missing when its target is looked up, yet its name is in use and
    // must not be taken.
    fs::create_symlink(dir / "nowhere", dir / "Money.Damaged.1");
    struct Case {
        const char* from;
        const char* name;
        LinkResult want;
    };
    const Case cases[] = {
        {"Money.Dat", "Money.Damaged", LinkResult::NameTaken},    // a file
        {"Money.Dat", "Money.Damaged.1", LinkResult::NameTaken},  // a dangling link
        {"missing", "Money.Damaged.3", LinkResult::Failed},
        {"Money.Dat", "no-folder/Money.Damaged", LinkResult::Failed},
        {"Money.Dat", "Money.Damaged.2", LinkResult::Linked},  // through the link to the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Just the last case adds a name, so the checks after the loop can tell which names were
        // left alone.
        EXPECT_EQ(LinkNewName(dir / c.from, dir / c.name), c.want);
    }
    EXPECT_EQ(ReadBytes(dir / "Money.Damaged"), Pattern(10, 6));
    EXPECT_TRUE(fs::is_symlink(dir / "Money.Damaged.1"));
    EXPECT_FALSE(fs::exists(dir / "Money.Damaged.3"));
    // The new name must be the file itself. A hard link to the symbolic link would pass the
    // equivalence check below but would follow later rewrites instead of keeping the old bytes.
    ASSERT_FALSE(fs::is_symlink(dir / "Money.Damaged.2"));
    EXPECT_TRUE(fs::equivalent(dir / "Money.Damaged.2", real));
    // A rewrite renames a new file over the old name: the second name keeps the old bytes.
    ASSERT_TRUE(WriteFileAtomic(dir / "Money.Dat", "new", 3));
    // The old file lives on under its second name, while the link Money.Dat now leads to the new
    // one.
    EXPECT_EQ(ReadBytes(dir / "Money.Damaged.2"), old);
    EXPECT_EQ(ReadBytes(real), (Bytes{'n', 'e', 'w'}));
}

TEST(MappedFileTest, GivesTheBytesAndReadsReleasedPagesAgain) {
    TempDir dir;
    // 86,139 bytes: 21 pages of 4096 and 123 bytes more, so the mapping ends inside a page.
    const Bytes content = Pattern(3 * 4096 * 7 + 123, 7);
    WriteBytes(dir / "big", content);
    WriteBytes(dir / "empty", {});
    fs::create_directories(dir / "folder");
    struct Case {
        const char* name;
        ReadStatus want;
        std::size_t size;
    };
    // An empty file must be Ok with no bytes, although mmap refuses a length of 0, and a missing
    // file is told apart from one that cannot be read.
    const Case cases[] = {
        {"big", ReadStatus::Ok, content.size()},
        {"empty", ReadStatus::Ok, 0},
        {"missing", ReadStatus::Missing, 0},
        {"folder", ReadStatus::Failed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MappedFile map;
        EXPECT_EQ(map.Open(dir / c.name), c.want);
        EXPECT_EQ(map.bytes().size(), c.size);
        map.Release(c.size);  // nothing to give back is no fault
    }
    MappedFile map;
    ASSERT_EQ(map.Open(dir / "big"), ReadStatus::Ok);
    // 5000 and 30000 lie inside pages of 4096 bytes, and the last position is 9 bytes past the
    // end. After each release the whole content is compared, so pages given back must be readable
    // again.
    for (const std::size_t at : {std::size_t{5000}, std::size_t{30000}, content.size() + 9}) {
        map.Release(at);
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // negative and never equal its original.
        ASSERT_TRUE(std::equal(content.begin(), content.end(), map.bytes().begin(),
                               [](std::uint8_t a, char b) { return a == std::uint8_t(b); }))
            << "after a release before " << at;
    }
}

TEST(EnsureFolderTest, CreatesMissingParentsPrivateAndLeavesExistingOnes) {
    TempDir dir;
    fs::create_directory(dir / "shared");
    // 0755 differs from the 0700 expected of new folders, so a change to an existing parent would
    // be noticed.
    fs::permissions(dir / "shared", fs::perms(0755));
    const auto folder = dir.path() / "shared" / "a" / "b" / "c";
    ASSERT_TRUE(EnsureFolder(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Mode(dir / "shared"), 0755u);
    for (const auto& created :
         {dir.path() / "shared" / "a", dir.path() / "shared" / "a" / "b", folder}) {
        EXPECT_EQ(Mode(created), 0700u) << created;
    }
    EXPECT_TRUE(EnsureFolder(folder));  // already there
    // With the trailing slash the last path component is empty, which must not make the creation
    // fail.
    EXPECT_TRUE(EnsureFolder(dir.path() / "shared" / "d/"));
}

TEST(EnsureFolderTest, FailsWhereNoFolderCanBe) {
    TempDir dir;
    WriteBytes(dir / "afile", {1});
    // The name exists, but as a regular file, so existence alone is not success.
    EXPECT_FALSE(EnsureFolder(dir / "afile"));
    EXPECT_FALSE(EnsureFolder(dir / "afile" / "sub"));
    // An empty path names no folder and is refused; it does not stand for the current one.
    EXPECT_FALSE(EnsureFolder(""));
}

}  // namespace
}  // namespace kov::platform
