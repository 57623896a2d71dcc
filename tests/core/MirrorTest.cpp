// The backup mirror after a crash: its appends are not waited for, so a power cut may leave it
// short, cut inside a record or with records that lost their tags. Whatever it was left as,
// the next save makes it the ledger again, in the next run (which knows nothing of its last
// write) and in the same one (a file changed behind our back).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/CLedgerApp.h"
#include "core/EntryKinds.h"
#include "platform/FileOps.h"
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

}  // namespace
}  // namespace kov
