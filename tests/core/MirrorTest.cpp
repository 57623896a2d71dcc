// The backup mirror after a crash: its appends are not waited for, so a power cut may leave it
// short, cut inside a record or with records that lost their tags. Whatever it was left as,
// the next save makes it the ledger again, in the next run (which knows nothing of its last
// write) and in the same one (a file changed behind our back).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/CLedgerApp.h"
#include "core/EntryKinds.h"
#include "platform/FileOps.h"
#include "platform/Text.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::Bytes;

DatRecord Cash(int day, int amount) {
    return test::EntryMaker(kCash, 1, amount, {2006, 5, day}).Category(u"식비").Memo(u"점심");
}

// Overwrites the bytes of file from `from` with zeros, in place.
void ZeroFrom(const std::filesystem::path& file, std::size_t from) {
    const std::size_t size = std::filesystem::file_size(file);
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(std::streamoff(from));
    const std::string zeros(size - from, '\0');
    out.write(zeros.data(), std::streamsize(zeros.size()));
}

TEST(MirrorTest, AMirrorLeftShortOrDamagedIsWrittenWholeByTheNextSave) {
    enum class Left {
        AsWritten,
        LastEntryMissing,
        CutInsideLastEntry,
        TailZeroed,
        LastZeroed,
        TwoEntriesMissing
    };
    const struct {
        const char* name;
        Left left;
    } cases[] = {
        {"as written", Left::AsWritten},
        {"without its last entry", Left::LastEntryMissing},
        {"cut inside its last entry", Left::CutInsideLastEntry},
        // The record keeps its start tag and is still counted: only its end tag tells.
        {"its last entry's second part lost", Left::TailZeroed},
        {"its last entry all zeros", Left::LastZeroed},
        {"two entries behind", Left::TwoEntriesMissing},
    };
    constexpr std::size_t kEntry = sizeof(DatRecord);
    for (const bool nextRun : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (nextRun ? ", next run" : ", same run"));
            test::TestLedger ledger;
            ASSERT_EQ(ledger.Start(), 0);
            ledger->settings.backupOnTheFly = 1;
            // Written whole (no backup yet), then twice appended.
            for (int day = 1; day <= 3; ++day) ASSERT_EQ(ledger->AddEntry(Cash(day, 100 * day)), 0);
            const std::filesystem::path backup = ledger->BackupFilePath();
            ASSERT_EQ(test::ReadBytes(backup), test::ReadBytes(ledger.DataFile()));

            if (nextRun) {
                ledger->ShutDown();
                ledger.app.reset();
            }
            const std::size_t size = std::filesystem::file_size(backup);
            switch (c.left) {
                case Left::AsWritten:
                    break;
                case Left::LastEntryMissing:
                    std::filesystem::resize_file(backup, size - kEntry);
                    break;
                case Left::CutInsideLastEntry:
                    std::filesystem::resize_file(backup, size - 100);
                    break;
                case Left::TailZeroed:
                    ZeroFrom(backup, size - 100);
                    break;
                case Left::LastZeroed:
                    ZeroFrom(backup, size - kEntry);
                    break;
                case Left::TwoEntriesMissing:
                    std::filesystem::resize_file(backup, size - 2 * kEntry);
                    break;
            }
            if (nextRun) {
                ledger.app = std::make_unique<CLedgerApp>(CLedgerApp::Services{
                    &ledger.clock, &ledger.messages, ledger.tmp / "registry.reg",
                    platform::FromUtf8(ledger.Folder().string())});
                ASSERT_EQ(ledger.Start(), 0);
                ledger->settings.backupOnTheFly = 1;
            }
            platform::FileStamp before, after;
            ASSERT_TRUE(platform::StampOf(backup, before));
            ASSERT_EQ(ledger->AddEntry(Cash(4, 400)), 0);
            EXPECT_EQ(test::ReadBytes(backup), test::ReadBytes(ledger.DataFile()));
            // A whole write is a new file renamed over the old one; an append keeps the file.
            ASSERT_TRUE(platform::StampOf(backup, after));
            EXPECT_EQ(after.inode != before.inode, c.left != Left::AsWritten);
            EXPECT_TRUE(ledger.messages.shown.empty());
            EXPECT_FALSE(ledger->BackupBehind());
        }
    }
}

// A backup that may hold records the ledger lacks (after a repair, or when Money.Dat was lost
// and started anew) is kept under a number before the next mirror replaces it, and the user is
// told; a backup in step with the ledger is not. Each run is a program of its own, as the repair
// and the next add are.
TEST(MirrorTest, ABackupThatMayHoldWhatTheLedgerLacksIsKeptBeforeTheMirror) {
    namespace fs = std::filesystem;
    constexpr std::size_t kEntries = 5, kEntry = sizeof(DatRecord);
    enum class Then { Nothing, RepairLosingEntries, RepairMendingATag, DataFileLost };
    const struct {
        const char* name;
        Then then;
        bool earlierKept;  // a Money.Bak.1 from before
        const char* keptAs;
    } cases[] = {
        {"the ledger in step", Then::Nothing, false, nullptr},
        {"a repair that lost entries", Then::RepairLosingEntries, false, "Money.Bak.1"},
        {"a repair that only mended a tag", Then::RepairMendingATag, false, "Money.Bak.1"},
        {"an earlier kept backup stays", Then::RepairLosingEntries, true, "Money.Bak.2"},
        {"Money.Dat lost and made anew", Then::DataFileLost, false, "Money.Bak.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestLedger ledger;
        const auto restart = [&ledger] {
            ledger->ShutDown();
            ledger.app = std::make_unique<CLedgerApp>(
                CLedgerApp::Services{&ledger.clock, &ledger.messages, ledger.tmp / "registry.reg",
                                     platform::FromUtf8(ledger.Folder().string())});
            ASSERT_EQ(ledger.Start(), 0);
            ledger->settings.backupOnTheFly = 1;
        };
        ASSERT_EQ(ledger.Start(), 0);
        ledger->settings.backupOnTheFly = 1;
        for (std::size_t day = 1; day <= kEntries; ++day) {
            ASSERT_EQ(ledger->AddEntry(Cash(int(day), int(100 * day))), 0);
        }
        const fs::path data = ledger.DataFile(), backup = ledger->BackupFilePath();
        const Bytes backedUp = test::ReadBytes(backup);
        ASSERT_EQ(backedUp, test::ReadBytes(data));
        if (c.earlierKept) test::WriteBytes(backup.string() + ".1", {7});

        Bytes damaged = backedUp;
        const std::size_t entriesAt = damaged.size() - kEntries * kEntry;
        switch (c.then) {
            case Then::Nothing:
                break;
            case Then::RepairLosingEntries:  // the second and third entries
                std::fill_n(damaged.begin() + std::ptrdiff_t(entriesAt + kEntry), 2 * kEntry, 0);
                break;
            case Then::RepairMendingATag:
                damaged[entriesAt + offsetof(DatRecord, endTag)] ^= 1;
                break;
            case Then::DataFileLost:
                damaged.clear();
                break;
        }
        if (damaged.empty()) {
            fs::remove(data);
        } else {
            test::WriteBytes(data, damaged);
        }
        restart();
        if (c.then == Then::RepairLosingEntries || c.then == Then::RepairMendingATag) {
            SalvageReport report;
            fs::path damagedCopy;
            ASSERT_EQ(ledger->RepairLedger(report, damagedCopy), 0);
            EXPECT_EQ(report.recovered.entries,
                      c.then == Then::RepairMendingATag ? int(kEntries) : int(kEntries) - 2);
            restart();
        }
        ledger.messages.shown.clear();
        ASSERT_EQ(ledger->AddEntry(Cash(20, 2000)), 0);

        EXPECT_EQ(test::ReadBytes(backup), test::ReadBytes(data));
        if (c.earlierKept) {
            EXPECT_EQ(test::ReadBytes(backup.string() + ".1"), Bytes{7});
        }
        if (c.keptAs == nullptr) {
            EXPECT_FALSE(fs::exists(backup.string() + ".1"));
            EXPECT_TRUE(ledger.messages.shown.empty());
            continue;
        }
        const fs::path kept = backup.parent_path() / c.keptAs;
        EXPECT_EQ(test::ReadBytes(kept), backedUp);
        ASSERT_EQ(ledger.messages.shown.size(), 1u);
        EXPECT_NE(ledger.messages.shown[0].text.find(platform::FromUtf8(kept.string())),
                  std::u16string::npos);

        // Said once: the next save mirrors onto a backup this run wrote.
        ASSERT_EQ(ledger->AddEntry(Cash(21, 2100)), 0);
        EXPECT_EQ(ledger.messages.shown.size(), 1u);
        restart();
        ASSERT_EQ(ledger->AddEntry(Cash(22, 2200)), 0);
        EXPECT_EQ(ledger.messages.shown.size(), 1u);
        EXPECT_EQ(test::ReadBytes(kept), backedUp);
    }
}

}  // namespace
}  // namespace kov
