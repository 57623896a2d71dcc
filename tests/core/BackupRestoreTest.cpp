/*
 * Checks, by the bytes on disk and in memory, what backup, restore, repair, a change of data
 * folder and start-up do to a ledger and to the files kept beside it. The fixture writes a small
 * ledger, starts the application on it, and each test then prepares files, calls an operation and
 * compares. Memory is compared by writing the collections to a scratch file. Failures are provoked
 * with a folder that cannot exist, a limit on file size, a folder in the file's place or a lock
 * held by someone else, and must leave the ledger as it was. The clean-up test uses a ledger of
 * its own, because its files must be in place before the first start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/LedgerBuilder.h"
#include "platform/FileSizeLimit.h"
#include "platform/InstanceLock.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::u16string U16(const fs::path& path) { return platform::FromUtf8(path.string()); }

// Two ledgers are compared by what they would put on disk. The scratch file is overwritten at each
// call. EXPECT is used because ASSERT cannot stand in a function that returns a value.
Bytes BytesOf(const LedgerCollections& ledger, const fs::path& scratch) {
    EXPECT_TRUE(WriteLedgerFile(scratch, ledger));
    return test::ReadBytes(scratch);
}

// A record is stored as its memory image, so a file after an appending save is the old bytes
// followed by sizeof(DatRecord) new ones. The first argument is a copy, and the caller's bytes
// stay as they are.
Bytes Append(Bytes a, const DatRecord& e) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&e);
    a.insert(a.end(), p, p + sizeof e);
    return a;
}

// A ledger that holds the built-in categories, so that loading it adds nothing and memory
// writes back byte for byte.
LedgerCollections Sample(std::u16string_view tag, int entries) {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여", u"정산수입", u"기타수입"};
    l.expenseCategories.names = {u"식비", u"정산지출", u"기타지출"};
    l.accounts = {test::MakeAccount(tag, 1000)};
    l.cards = {test::MakeCard(tag, 0, 25, 9, 8, 27, 26)};
    for (int i = 0; i < entries; ++i) {
        // The day runs from 1 to 28 and then starts again, so any number of entries gets a valid
        // date: entry 27 is on the 28th, entry 28 on the 1st.
        l.entries.push_back(test::EntryMaker(kCash, 1, 100 + i, {2006, 5, 1 + i % 28})
                                .Category(u"식비")
                                .Place(tag));
    }
    // One loan comes on top of the entries asked for, so Sample(tag, 3) holds four records. Its
    // counterpart is the tag, which lets a test see that the loans and the counterpart history
    // were rebuilt from the file.
    l.entries.push_back(test::EntryMaker(kLoan, 0, 5000, {2006, 5, 28}).Counterpart(tag));
    return l;
}

class BackupRestoreTest : public ::testing::Test {
protected:
    fs::path Data() const { return ledger.Folder(); }
    fs::path Bak() const { return ledger.tmp / "bak"; }
    // Apart from the data file and the backup, so that taking Memory() does not change the files a
    // test compares.
    fs::path Scratch() const { return ledger.tmp / "scratch.dat"; }
    fs::path DataFile() const { return Data() / "Money.Dat"; }
    fs::path OldFile() const { return Data() / "Money.Old"; }
    fs::path BakFile() const { return Bak() / "Money.Bak"; }
    // A folder that can never be created: its parent is a regular file.
    fs::path Unusable() const {
        // The file is written at each call, so the path is unusable from the moment it is
        // returned.
        test::WriteBytes(ledger.tmp / "afile", {1});
        return ledger.tmp / "afile" / "sub";
    }

    void SetUp() override {
        fs::create_directories(Data());
        fs::create_directories(Bak());
        // The file has to be there before Start, which reads it into memory. The backup folder
        // stays empty; a test that needs a backup writes its own.
        ASSERT_TRUE(WriteLedgerFile(DataFile(), Sample(u"원래", 3)));
        ASSERT_EQ(ledger.Start(), 0);
    }
    // A failed ASSERT here leaves this helper but not the test that called it, which goes on with
    // the failure recorded.
    void WriteBackup(const LedgerCollections& l) { ASSERT_TRUE(WriteLedgerFile(BakFile(), l)); }
    // 0 when restored, -1 when a copy failed, -2 when the backup itself is refused.
    int Restore() { return ledger->RestoreFromBackup(U16(Data()), U16(Bak())); }
    Bytes Memory() { return BytesOf(*ledger, Scratch()); }
    // DataPath as the next run reads it.
    std::u16string StoredDataPath() {
        // Loads the settings without StartUp, so the lock that the running ledger holds on its
        // folder does not get in the way.
        auto next = OtherApp();
        next->LoadSettings();
        return next->settings.dataPath;
    }
    // Shares the clock, the messages and the settings file with the fixture's ledger, so it must
    // not outlive that, and what it writes to the settings is seen by both.
    std::unique_ptr<CLedgerApp> OtherApp() {
        return std::make_unique<CLedgerApp>(CLedgerApp::Services{
            &ledger.clock, &ledger.messages, ledger.tmp / "registry.reg", U16(Data())});
    }

    // The dot reaches the test's own surroundings, such as the temporary folder and the recorded
    // messages; the arrow reaches the application under test.
    test::TestLedger ledger;
};

TEST_F(BackupRestoreTest, BackUpNowCopiesTheDataFileAndItCountsTheSame) {
    // The four totals all differ (3, 5, 10 and 63), so a count reported under the wrong heading
    // would show.
    LedgerCollections counted;
    counted.expenseCategories.names.assign(10, u"분류");
    for (int i = 0; i < 3; ++i) counted.accounts.push_back(test::MakeAccount(u"계좌", i));
    for (int i = 0; i < 5; ++i)
        counted.cards.push_back(test::MakeCard(u"카드", 0, 1, 15, 14, 3, 2));
    for (int i = 0; i < 63; ++i) counted.entries.push_back(test::EntryMaker(kCash, 1, i + 1));
    const fs::path source = ledger.tmp / "source";
    fs::create_directories(source);
    ASSERT_TRUE(WriteLedgerFile(source / "Money.Dat", counted));
    test::WriteBytes(BakFile(), {1, 2, 3});  // an older backup is replaced

    // BackUpNow is called without a ledger object and gets just the two folders, so the source
    // need not be the folder of the running ledger.
    ASSERT_EQ(CLedgerApp::BackUpNow(U16(source), U16(Bak())), 0);
    EXPECT_EQ(test::ReadBytes(BakFile()), test::ReadBytes(source / "Money.Dat"));
    LedgerCounts counts;
    ASSERT_EQ(CountLedgerFile(BakFile(), counts), 0);
    EXPECT_EQ(CountLine(counts), u"계 3, 카 5, 분 10, 자료 63");
}

TEST_F(BackupRestoreTest, BackUpNowFailsWithoutTouchingTheBackup) {
    test::WriteBytes(BakFile(), {1, 2, 3});
    const struct {
        const char* name;
        fs::path data, backup;
    } cases[] = {
        {"no data file", ledger.tmp / "empty", Bak()},
        {"backup folder unusable", Data(), Unusable()},
    };
    // The folder exists and just the data file is absent, so the failure comes from the file and
    // not from the folder.
    fs::create_directories(ledger.tmp / "empty");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CLedgerApp::BackUpNow(U16(c.data), U16(c.backup)), -1);
        EXPECT_EQ(test::ReadBytes(BakFile()), (Bytes{1, 2, 3}));
    }
}

TEST_F(BackupRestoreTest, RestoreKeepsEveryReplacedFileUnderItsOwnName) {
    const Bytes original = test::ReadBytes(DataFile());
    WriteBackup(Sample(u"첫째", 2));
    const Bytes first = test::ReadBytes(BakFile());
    ASSERT_EQ(Restore(), 0);
    EXPECT_EQ(test::ReadBytes(OldFile()), original);
    EXPECT_EQ(test::ReadBytes(DataFile()), first);

    // Each later restore keeps its replaced file under the next free number; none is replaced,
    // not even by a folder or a link in the way.
    fs::create_directory(Data() / "Money.Old.2");
    // The link's target does not exist. A check that follows links would take the name for free,
    // and writing through it would create "nowhere", which is looked for below.
    fs::create_symlink(ledger.tmp / "nowhere", Data() / "Money.Old.3");
    WriteBackup(Sample(u"둘째", 4));
    fs::path keptAs;
    ASSERT_EQ(ledger->RestoreFromBackup(U16(Data()), U16(Bak()), &keptAs), 0);
    EXPECT_EQ(keptAs, Data() / "Money.Old.1");
    const Bytes second = test::ReadBytes(BakFile());
    WriteBackup(Sample(u"셋째", 1));
    ASSERT_EQ(ledger->RestoreFromBackup(U16(Data()), U16(Bak()), &keptAs), 0);
    // Money.Old and number 1 are taken by earlier restores, 2 by the folder and 3 by the link, so
    // 4 is the first free number.
    EXPECT_EQ(keptAs, Data() / "Money.Old.4");
    EXPECT_EQ(test::ReadBytes(OldFile()), original);
    EXPECT_EQ(test::ReadBytes(Data() / "Money.Old.1"), first);
    EXPECT_EQ(test::ReadBytes(Data() / "Money.Old.4"), second);
    EXPECT_TRUE(fs::is_directory(Data() / "Money.Old.2"));
    EXPECT_FALSE(fs::exists(ledger.tmp / "nowhere"));
    EXPECT_EQ(test::ReadBytes(DataFile()), test::ReadBytes(BakFile()));
    EXPECT_TRUE(ledger.messages.shown.empty());
}

TEST_F(BackupRestoreTest, AnEmptyOrMissingBackupIsRefused) {
    const Bytes original = test::ReadBytes(DataFile());
    const Bytes memory = Memory();
    const struct {
        const char* name;
        bool present;
        Bytes bytes;
    } cases[] = {
        {"missing", false, {}},
        {"empty file", true, {}},
        {"shorter than any record", true, Bytes(40, 0x41)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before wrote; removing a file that is not there is no error.
        fs::remove(BakFile());
        if (c.present) test::WriteBytes(BakFile(), c.bytes);
        EXPECT_EQ(Restore(), -2);
        EXPECT_EQ(test::ReadBytes(DataFile()), original);
        // The refusal comes before the data file is set aside, so no kept copy appears.
        EXPECT_FALSE(fs::exists(OldFile()));
        EXPECT_EQ(Memory(), memory);
    }
}

TEST_F(BackupRestoreTest, ABackupOfCategoriesAloneIsRestored) {
    LedgerCollections categories;
    // The backup has no entries, accounts or cards, yet it is not an empty one: a single category
    // is enough for a restore.
    categories.incomeCategories.names = {u"용돈"};
    WriteBackup(categories);
    ASSERT_EQ(Restore(), 0);
    EXPECT_EQ(test::ReadBytes(DataFile()), test::ReadBytes(BakFile()));
    // Loading adds the two built-in names behind the restored one, in memory alone; the data file
    // still equals the backup.
    EXPECT_EQ(ledger->incomeCategories.names,
              (std::vector<std::u16string>{u"용돈", u"정산수입", u"기타수입"}));
    EXPECT_TRUE(ledger->entries.empty());
    EXPECT_TRUE(ledger->accounts.empty());
    EXPECT_TRUE(ledger->lentLoans.empty());
}

TEST_F(BackupRestoreTest, TheLedgerIsReloadedSoThatLaterSavesKeepTheRestore) {
    // An item that is in no file, so that a reload which forgets to clear this list is noticed.
    ledger->billing.emplace_back();
    WriteBackup(Sample(u"복구", 5));
    const Bytes restored = test::ReadBytes(BakFile());
    ASSERT_EQ(Restore(), 0);

    EXPECT_EQ(Memory(), restored);
    EXPECT_TRUE(ledger->billing.empty());
    ASSERT_EQ(ledger->lentLoans.size(), 1u);
    EXPECT_EQ(GetText(ledger->lentLoans.front().counterpart), u"복구");
    // All five cash entries carry this place, and the history holds it once.
    EXPECT_EQ(ledger->placeHistory, std::list<std::u16string>{u"복구"});
    EXPECT_EQ(ledger->counterpartHistory, std::list<std::u16string>{u"복구"});
    EXPECT_EQ(ledger->cardCategories.back(), u"현금서비스");

    // The next entry is appended to the restored file, not written over it from old memory.
    const DatRecord next = test::EntryMaker(kCash, 1, 777, {2006, 5, 29}).Category(u"식비");
    // The entry goes straight into the collection, so that the save alone is tested: the file must
    // grow by this one record and keep the restored bytes before it.
    ledger->entries.push_back(next);
    ASSERT_EQ(ledger->SaveLedger(kov::kSaveAppend), 0);
    EXPECT_EQ(test::ReadBytes(DataFile()), Append(restored, next));
}

TEST_F(BackupRestoreTest, RestoringAnotherFolderLeavesTheLedgerAlone) {
    const fs::path other = ledger.tmp / "other";
    fs::create_directories(other);
    const Bytes memory = Memory();
    WriteBackup(Sample(u"복구", 1));
    // The folder is not the ledger's own, so the file is written there but nothing is reloaded.
    ASSERT_EQ(ledger->RestoreFromBackup(U16(other), U16(Bak())), 0);
    EXPECT_EQ(test::ReadBytes(other / "Money.Dat"), test::ReadBytes(BakFile()));
    EXPECT_FALSE(fs::exists(other / "Money.Old"));  // there was nothing to keep
    EXPECT_EQ(Memory(), memory);

    // The same folder spelled with a trailing "/" is the ledger's own.
    ASSERT_EQ(ledger->RestoreFromBackup(U16(Data()) + u"/", U16(Bak())), 0);
    EXPECT_EQ(Memory(), test::ReadBytes(BakFile()));
}

TEST_F(BackupRestoreTest, AFailedCopyLeavesTheDataFile) {
    WriteBackup(Sample(u"복구", 1));
    const Bytes original = test::ReadBytes(DataFile());
    const Bytes memory = Memory();

    // Money.Old cannot be written (the disk takes no file that large): the data file would be
    // lost for good, so nothing happens.
    {
        // The limit ends with the block. Memory() writes a whole ledger to the scratch file and
        // would fail under it, so the checks that need it come after.
        const test::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(Restore(), -1);
    }
    EXPECT_EQ(test::ReadBytes(DataFile()), original);
    EXPECT_EQ(Memory(), memory);
    EXPECT_FALSE(fs::exists(OldFile()));

    // The data folder cannot take the copy.
    EXPECT_EQ(ledger->RestoreFromBackup(U16(Unusable()), U16(Bak())), -1);
    EXPECT_EQ(Memory(), memory);
}

TEST_F(BackupRestoreTest, ReloadLedgerKeepsTheCollectionsWhenTheFileCannotBeRead) {
    const Bytes memory = Memory();
    fs::remove(DataFile());
    EXPECT_EQ(ledger->ReloadLedger(), -1);
    EXPECT_EQ(Memory(), memory);
    // A folder now stands in the file's place: the name exists but cannot be read as a file.
    fs::create_directories(DataFile());
    EXPECT_EQ(ledger->ReloadLedger(), -1);
    EXPECT_EQ(Memory(), memory);
}

TEST_F(BackupRestoreTest, ADamagedLedgerSpreadsNowhereAndARestoreEndsIt) {
    WriteBackup(Sample(u"백업", 2));
    const Bytes backup = test::ReadBytes(BakFile());
    Bytes damaged = test::ReadBytes(DataFile());
    // Flips the lowest bit of the very first byte, so the damage message is expected to name
    // position 0.
    damaged[0] ^= 0x01;  // the first category's start tag
    test::WriteBytes(DataFile(), damaged);
    // Damage is not a failed reload: the call returns 0, and the read-only state and the one
    // message tell of it.
    ASSERT_EQ(ledger->ReloadLedger(), 0);
    ASSERT_EQ(ledger->readOnly(), CLedgerApp::ReadOnly::Damaged);
    ASSERT_EQ(ledger.messages.shown.size(), 1u);
    EXPECT_EQ(ledger.messages.shown[0].text, ledger->DamageMessage());
    EXPECT_NE(ledger->DamageMessage().find(u"0 바이트 위치"), std::u16string::npos);

    // Neither a copy over the backup, nor the ledger as read into another folder, nor an entry.
    EXPECT_EQ(CLedgerApp::BackUpNow(U16(Data()), U16(Bak())), -1);
    EXPECT_EQ(test::ReadBytes(BakFile()), backup);
    const fs::path other = ledger.tmp / "other";
    EXPECT_EQ(ledger->ChangeDataFolder(U16(other)), -1);
    EXPECT_FALSE(fs::exists(other / "Money.Dat"));
    // The count is taken first because a refused entry must not stay in memory either, where a
    // later save would write it out.
    const std::size_t entries = ledger->entries.size();
    EXPECT_EQ(ledger->AddEntry(test::PlainEntry(20, kCash, 1, 10)), -1);
    EXPECT_EQ(ledger->entries.size(), entries);
    EXPECT_EQ(test::ReadBytes(DataFile()), damaged);

    // The restore is a way out: the damaged file is kept as Money.Old.
    ASSERT_EQ(Restore(), 0);
    EXPECT_EQ(ledger->readOnly(), CLedgerApp::ReadOnly::No);
    EXPECT_EQ(test::ReadBytes(DataFile()), backup);
    EXPECT_EQ(test::ReadBytes(OldFile()), damaged);
    // The same entry that was refused above is accepted once the restore has ended the read-only
    // state.
    EXPECT_EQ(ledger->AddEntry(test::PlainEntry(20, kCash, 1, 10)), 0);
}

// A repair lets the ledger read at the start go before it salvages; one that fails half way
// reads the damaged file back, so that the screens show what they showed, still read-only.
TEST_F(BackupRestoreTest, AFailedRepairLeavesTheDamagedLedgerAsItWasRead) {
    Bytes damaged = test::ReadBytes(DataFile());
    // The file ends with its entries, the loan last, so two records back from the end is the first
    // byte of the third cash entry.
    damaged[damaged.size() - 2 * sizeof(DatRecord)] ^= 0x01;  // an entry's start tag
    test::WriteBytes(DataFile(), damaged);
    ASSERT_EQ(ledger->ReloadLedger(), 0);
    ASSERT_EQ(ledger->readOnly(), CLedgerApp::ReadOnly::Damaged);
    // Taken after the reload, so it is the ledger as read from the damaged file, which the failed
    // repair has to bring back.
    const Bytes memory = Memory();
    const fs::path kept = Data() / "Money.Damaged";

    SalvageReport report;
    fs::path keptAs;
    {
        // The new file cannot be written; the kept name takes no bytes.
        const test::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(ledger->RepairLedger(report, keptAs), -1);
    }
    EXPECT_EQ(test::ReadBytes(DataFile()), damaged);
    EXPECT_EQ(test::ReadBytes(kept), damaged);
    EXPECT_EQ(ledger->readOnly(), CLedgerApp::ReadOnly::Damaged);
    EXPECT_EQ(Memory(), memory);

    // Tried again, the earlier kept file stays, and the new one holds the damaged bytes alone.
    ASSERT_EQ(ledger->RepairLedger(report, keptAs), 0);
    // The failed attempt already took the plain name, so the second one gets number 1.
    EXPECT_EQ(keptAs, Data() / "Money.Damaged.1");
    EXPECT_EQ(report.recovered.entries, int(ledger->entries.size()));
    EXPECT_EQ(test::ReadBytes(keptAs), damaged);
    EXPECT_EQ(test::ReadBytes(kept), damaged);
    // What the repair wrote and what it left in memory are the same ledger.
    EXPECT_EQ(test::ReadBytes(DataFile()), Memory());
    EXPECT_EQ(ledger->readOnly(), CLedgerApp::ReadOnly::No);
}

TEST_F(BackupRestoreTest, ChangeDataFolderWritesTheWholeLedgerAndMovesTheLock) {
    const fs::path target = ledger.tmp / "new" / "deeper";
    fs::create_directories(target);
    // Another ledger is already there, with other contents and more entries, so a merge or a file
    // left in place would show.
    ASSERT_TRUE(WriteLedgerFile(target / "Money.Dat", Sample(u"남의것", 9)));  // replaced

    ASSERT_EQ(ledger->ChangeDataFolder(U16(target)), 0);
    EXPECT_TRUE(ledger.messages.shown.empty());
    EXPECT_EQ(test::ReadBytes(target / "Money.Dat"), Memory());
    EXPECT_EQ(ledger->settings.dataPath, U16(target));
    EXPECT_EQ(ledger->DataFilePath(), target / "Money.Dat");
    EXPECT_EQ(StoredDataPath(), U16(target));

    // The old folder is free, the new one is taken.
    auto second = OtherApp();
    // Starting on the old folder succeeds only if its lock was released by the change.
    EXPECT_EQ(second->StartUp(U16(Data())), 0);
    second->ShutDown();
    auto third = OtherApp();
    EXPECT_EQ(third->StartUp(U16(target)), CLedgerApp::kFolderInUse);

    // Later appends land in the new file.
    const DatRecord next = test::EntryMaker(kCash, 1, 777, {2006, 5, 29}).Category(u"식비");
    const Bytes before = test::ReadBytes(target / "Money.Dat");
    // Appending relies on the new file already holding everything before this entry, which is why
    // the change has to write the whole ledger and not just switch the path.
    ledger->entries.push_back(next);
    ASSERT_EQ(ledger->SaveLedger(kov::kSaveAppend), 0);
    EXPECT_EQ(test::ReadBytes(target / "Money.Dat"), Append(before, next));
}

TEST_F(BackupRestoreTest, ChangeDataFolderToTheSameFolderKeepsTheLock) {
    ASSERT_EQ(ledger->ChangeDataFolder(U16(Data()) + u"/"), 0);
    EXPECT_TRUE(ledger.messages.shown.empty());
    platform::InstanceLock probe;
    // A second lock on the folder fails even within the same process, so a probe can tell whether
    // the ledger still holds its own.
    EXPECT_FALSE(probe.Acquire(Data()));
}

TEST_F(BackupRestoreTest, AFailedChangeOfDataFolderChangesNothing) {
    const fs::path busy = ledger.tmp / "busy";
    const fs::path blocked = ledger.tmp / "blocked";
    fs::create_directories(busy);
    // Money.Dat is a folder with something in it, so it can neither be opened for writing nor be
    // removed as an empty folder.
    fs::create_directories(blocked / "Money.Dat" / "in-the-way");
    platform::InstanceLock other;
    // Held until the test ends, so the busy folder stays taken through the whole loop.
    ASSERT_TRUE(other.Acquire(busy));
    const fs::path unusable = Unusable();

    const struct {
        const char* name;
        fs::path folder;
        std::u16string message;
    } cases[] = {
        {"folder under a regular file", unusable, U16(unusable) + u" 폴더를 만들 수 없습니다"},
        {"folder of another instance", busy,
         U16(busy) + u" 폴더는 다른 Kovarin이 사용하고 있습니다. 그 프로그램을 닫은 뒤 다시 시작해 "
                     u"주십시오"},
        {"data file cannot be written", blocked,
         U16(blocked / "Money.Dat") + u"에 저장할 수 없습니다"},
    };
    // The stored path is compared as well as the one in memory, because a setting saved before the
    // move succeeded would send the next start to the wrong folder.
    const std::u16string stored = StoredDataPath();
    const Bytes memory = Memory();
    const std::u16string dataPath = ledger->settings.dataPath;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must show exactly one message, so those of the case before are dropped.
        ledger.messages.shown.clear();
        EXPECT_EQ(ledger->ChangeDataFolder(U16(c.folder)), -1);
        ASSERT_EQ(ledger.messages.shown.size(), 1u);
        EXPECT_EQ(ledger.messages.shown[0].text, c.message);
        EXPECT_EQ(ledger->settings.dataPath, dataPath);
        EXPECT_EQ(StoredDataPath(), stored);
        EXPECT_EQ(Memory(), memory);
        platform::InstanceLock probe;
        EXPECT_FALSE(probe.Acquire(Data()));  // still ours
    }
    // The folder whose file could not be written was let go again.
    platform::InstanceLock probe;
    EXPECT_TRUE(probe.Acquire(blocked));
}

// A repair or restore killed half way leaves its whole temporary copy behind. The next start
// that owns the folder removes every such file of ours, and nothing else; one that finds the
// folder in use touches nothing.
TEST(StartUpCleanUpTest, AStartThatOwnsTheFolderRemovesOurStaleTemporariesOnly) {
    test::TestLedger ledger;
    const fs::path folder = ledger.Folder();
    fs::create_directories(folder);
    ASSERT_TRUE(WriteLedgerFile(ledger.DataFile(), Sample(u"원래", 1)));
    // A temporary's name is a dot, the final name with or without a number, then ".tmp-" and three
    // numbers joined by dashes. The names in the second list break this pattern, or use a base
    // name that is not ours.
    const char* stale[] = {".Money.Damaged.tmp-812-0-5531", ".Money.Damaged.3.tmp-1-2-3",
                           ".Money.Old.tmp-99-1-2",         ".Money.Old.12.tmp-5-6-7",
                           ".Money.Bak.1.tmp-1-1-1",        ".Money.Dat.tmp-4-0-9"};
    const char* others[] = {"Money.Old",
                            "Money.Damaged.1",
                            ".Money.Old.tmp-mine",     // not a name a writer gives
                            ".Money.Old.tmp-1-2",      // nor this
                            ".Money.Old.x.tmp-1-2-3",  // not numbered
                            ".Money.Oldest.tmp-1-2-3",
                            ".Money.Old.1.tmp-1-2-3-4",
                            ".notes.tmp-1-2-3",
                            "Money.Old.tmp-1-2-3"};
    for (const char* name : stale) test::WriteBytes(folder / name, {1, 2, 3});
    for (const char* name : others) test::WriteBytes(folder / name, {4});
    // Only files: a folder or a link of such a name is left alone.
    fs::create_directory(folder / ".Money.Old.2.tmp-1-2-3");
    // The link points at a file that must stay. Its contents are checked at the end, in case a
    // removal went through the link.
    fs::create_symlink(folder / "Money.Old", folder / ".Money.Old.3.tmp-1-2-3");

    const auto present = [&folder](const char* name) {
        // Asks about the name itself and does not follow a link.
        return fs::exists(fs::symlink_status(folder / name));
    };
    {
        // While another holder has the folder, the temporaries may be files it is still writing.
        // The lock ends with the block, and the same ledger can then start.
        platform::InstanceLock other;
        ASSERT_TRUE(other.Acquire(folder));
        EXPECT_EQ(ledger.Start(), CLedgerApp::kFolderInUse);
        for (const char* name : stale) EXPECT_TRUE(present(name)) << name;
    }
    ASSERT_EQ(ledger.Start(), 0);
    for (const char* name : stale) EXPECT_FALSE(present(name)) << name;
    for (const char* name : others) EXPECT_EQ(test::ReadBytes(folder / name), Bytes{4}) << name;
    EXPECT_TRUE(fs::is_directory(folder / ".Money.Old.2.tmp-1-2-3"));
    EXPECT_TRUE(fs::is_symlink(folder / ".Money.Old.3.tmp-1-2-3"));
    EXPECT_EQ(test::ReadBytes(folder / "Money.Old"), Bytes{4});
}

}  // namespace
}  // namespace kov
