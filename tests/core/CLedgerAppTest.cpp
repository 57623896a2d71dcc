/*
 * Runs the ledger program object against real files in a temporary folder, with a fixed clock and
 * a message sink that records what the user would be told. A typical test writes Money.Dat or the
 * registry file, starts the program, changes the collections in memory, saves, and then compares
 * the files byte for byte and the recorded messages word for word. The first tests cover
 * categories, the middle ones saving, mirroring into Money.Bak, start-up and the input histories.
 * The last ones cover locks, read-only starts and saves refused because the path leads to another
 * ledger. Rows that need a clean start get a site of their own, with separate registry and program
 * folder.
 */
#include "core/CLedgerApp.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BuiltinData.h"
#include "core/LedgerBuilder.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "settings/Password.h"
#include "settings/SettingNames.h"
#include "support/TestSupport.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::AmountsOf;
using test::Bytes;
using test::BytesOf;
using test::Concat;
using test::DefaultExpense;
using test::DefaultIncome;
using test::Names;
using test::NamesOf;
using test::PlainEntry;

std::u16string U16(const fs::path& path) { return platform::FromUtf8(path.string()); }

// Spelled out here in full, so that a test fails if the text, the path in it or the number of
// messages changes. The second text is for a save that succeeded while its mirror did not.
std::u16string CannotSave(const fs::path& file) { return U16(file) + u"에 저장할 수 없습니다"; }
std::u16string BackupNotWritten(const fs::path& file) {
    return u"저장했지만 백업 파일 " + U16(file) + u"에 쓸 수 없습니다";
}

DatRecord Loan(std::uint8_t subKind, std::int32_t amount, std::u16string_view counterpart,
               std::u16string_view memo = u"") {
    DatRecord e = PlainEntry(10, kLoan, subKind, amount, u"", u"", memo);
    SetText(e.counterpart, counterpart);
    return e;
}

// A ledger that already holds the four built-in categories, so that start-up adds nothing and
// memory matches the file.
LedgerCollections SampleLedger() {
    // Six categories, one account, one card and two entries. Tests count on this shape: the
    // amounts 1000 and 2000 identify the ledger after a start, and a third entry is what they add.
    LedgerCollections ledger;
    ledger.incomeCategories.names = {u"급여", u"정산수입", u"기타수입"};
    ledger.expenseCategories.names = {u"식비", u"정산지출", u"기타지출"};
    PbkRecord& account = ledger.accounts.emplace_back(MakePbkRecord());
    SetText(account.name, u"월급");
    account.balance = 50000;
    account.inTotal = 1;
    CrdRecord& card = ledger.cards.emplace_back(MakeCrdRecord());
    SetText(card.name, u"생활");
    SetText(card.account, u"월급");
    card.payDay = 25;
    ledger.entries = {PlainEntry(1, kCash, 1, 1000, u"식비", u"시장", u"점심"),
                      PlainEntry(2, kCash, 0, 2000, u"급여", u"", u"월급")};
    return ledger;
}

class LedgerAppTest : public ::testing::Test {
protected:
    // Works because members are set up in the order they are declared: tmp comes before base_, so
    // its path exists by now. Without UseSite a test works directly in the temporary folder.
    LedgerAppTest() : base_(tmp.path()) {}

    // Each site has its own registry file and program folder, so that a table row starts fresh.
    void UseSite(const std::string& name) {
        base_ = tmp / name;
        fs::create_directories(base_);
        sink.shown.clear();
    }
    const fs::path& base() const { return base_; }
    fs::path Folder() const { return base_ / "prog"; }
    fs::path DataFile() const { return Folder() / "Money.Dat"; }
    fs::path RegistryFile() const { return base_ / "registry.reg"; }
    // A path whose folder can never be created: its parent is a regular file.
    fs::path UnusableFolder() const {
        test::WriteBytes(base_ / "afile", {1});
        return base_ / "afile" / "sub";
    }

    // Makes the program without starting it, so that a test can choose the start's arguments or
    // expect it to fail. It holds pointers to the fixture's clock and sink and must go before
    // them. Without a stored data folder the ledger lies in the program folder, which is why
    // DataFile points there.
    std::unique_ptr<CLedgerApp> NewApp(const fs::path& programFolder = {}) {
        return std::make_unique<CLedgerApp>(CLedgerApp::Services{
            &clock, &sink, RegistryFile(), U16(programFolder.empty() ? Folder() : programFolder)});
    }
    std::unique_ptr<CLedgerApp> Start() {
        auto app = NewApp();
        // EXPECT, as the ASSERT macros only work in functions that return nothing. The program is
        // handed back even after a failed start.
        EXPECT_EQ(app->StartUp(), 0);
        return app;
    }
    void WriteDataFile(const LedgerCollections& ledger) {
        fs::create_directories(Folder());
        ASSERT_TRUE(WriteLedgerFile(DataFile(), ledger));
    }
    // The bytes of a whole-file write of these collections.
    Bytes LedgerBytes(const LedgerCollections& ledger) {
        // The scratch file lies in the temporary folder itself, outside the program folder, so
        // writing it does not disturb the files under test. Each call overwrites it, so the bytes
        // are read back at once.
        const fs::path scratch = tmp / "expected.dat";
        EXPECT_TRUE(WriteLedgerFile(scratch, ledger));
        return test::ReadBytes(scratch);
    }
    // A started ledger on a fresh site, mirrored, with Money.Dat and Money.Bak written alike.
    std::unique_ptr<CLedgerApp> StartMirrored(const std::string& site) {
        // The rewrite after switching mirroring on creates the backup, since loading writes
        // nothing. Afterwards memory, Money.Dat and Money.Bak agree, the state from which a single
        // added entry can be appended to both files.
        UseSite(site);
        WriteDataFile(SampleLedger());
        auto app = Start();
        app->settings.backupOnTheFly = 1;
        EXPECT_EQ(app->SaveLedger(kov::kSaveRewrite), 0);
        return app;
    }
    Names Messages() const {
        Names texts;
        for (const auto& shown : sink.shown) texts.push_back(shown.text);
        return texts;
    }

    test::TempDir tmp;
    platform::FixedClock clock{{2006, 5, 17, 12, 0, 0}};
    platform::RecordingMessageSink sink;

private:
    fs::path base_;
};

// The file gets 19 categories of 44 bytes each and nothing else. The four built-in names are added
// in memory afterwards, so memory and file differ after a first start;
// SaveModeZeroAppendsOnlyToAFileThatMatchesMemory depends on this.
TEST_F(LedgerAppTest, FirstStartWritesTheDefaultCategoriesAndLeavesTheBackup) {
    // Mirroring is on, yet the first file is written without touching the backup.
    auto key = platform::RegistryKey::OpenOrCreate(RegistryFile(), kSettingsKey);
    ASSERT_TRUE(key);
    ASSERT_EQ(key->WriteNumber(kov::setting::kBackupOnTheFly, 1), 0);
    key.reset();

    auto app = Start();
    EXPECT_EQ(app->settings.backupOnTheFly, 1);

    LedgerCollections file;
    ASSERT_EQ(ReadLedgerFile(DataFile(), file), 0);
    EXPECT_EQ(file.incomeCategories.names, NamesOf(kDefaultIncomeCategories));
    EXPECT_EQ(file.expenseCategories.names, NamesOf(kDefaultExpenseCategories));
    EXPECT_EQ(test::ReadBytes(DataFile()).size(), 19u * 44);

    EXPECT_EQ(app->incomeCategories.names, DefaultIncome());
    EXPECT_EQ(app->expenseCategories.names, DefaultExpense());
    EXPECT_TRUE(app->entries.empty());
    EXPECT_TRUE(app->accounts.empty());
    EXPECT_TRUE(app->cards.empty());
    EXPECT_FALSE(fs::exists(Folder() / "Money.Bak"));
    EXPECT_TRUE(sink.shown.empty());
}

// A built-in name already in the file keeps its place, here 기타지출 as the second, and one that is
// absent goes to the end. The user's own order is therefore not disturbed by a start.
TEST_F(LedgerAppTest, StartKeepsBuiltinCategoriesWhereTheFileHasThem) {
    LedgerCollections ledger;
    ledger.incomeCategories.names = {u"급여"};
    ledger.expenseCategories.names = {u"식비", u"기타지출", u"교통비"};
    WriteDataFile(ledger);
    const Bytes before = test::ReadBytes(DataFile());

    auto app = Start();
    EXPECT_EQ(app->expenseCategories.names, (Names{u"식비", u"기타지출", u"교통비", u"정산지출"}));
    EXPECT_EQ(app->incomeCategories.names, (Names{u"급여", u"정산수입", u"기타수입"}));
    EXPECT_EQ(test::ReadBytes(DataFile()), before);  // loading writes nothing
}

TEST_F(LedgerAppTest, DerivedCategoryArraysFollowTheGroups) {
    // An empty file is an empty ledger; start-up adds the four built-in names.
    fs::create_directories(Folder());
    test::WriteBytes(DataFile(), {});
    auto app = Start();
    EXPECT_EQ(app->incomeCategories.names, (Names{u"정산수입", u"기타수입"}));
    EXPECT_EQ(app->expenseCategories.names, (Names{u"정산지출", u"기타지출"}));

    // Rebuilding first puts absent built-in names back and then derives the other lists, so even
    // an emptied expense group yields 정산지출 and 기타지출. The three fixed names stand before them in
    // the withdrawal list.
    app->expenseCategories.names.clear();
    app->RebuildCategoryLists();
    EXPECT_EQ(app->withdrawCategories,
              (Names{u"현금출금", u"카드결제", u"카드수수료", u"정산지출", u"기타지출"}));

    app->expenseCategories.names.push_back(u"간식");
    app->incomeCategories.names.insert(app->incomeCategories.names.begin(), u"용돈");
    // Derived lists are not updated when a group changes, so each change needs this call. Expenses
    // feed the card list, with 현금서비스 at its end, and the withdrawal list; incomes follow 현금입금 in
    // the deposit list. Transfers have one fixed name whatever the groups hold.
    app->RebuildCategoryLists();
    EXPECT_EQ(app->expenseCategories.names, (Names{u"정산지출", u"기타지출", u"간식"}));
    EXPECT_EQ(app->cardCategories, (Names{u"정산지출", u"기타지출", u"간식", u"현금서비스"}));
    EXPECT_EQ(app->withdrawCategories,
              (Names{u"현금출금", u"카드결제", u"카드수수료", u"정산지출", u"기타지출", u"간식"}));
    EXPECT_EQ(app->depositCategories, (Names{u"현금입금", u"용돈", u"정산수입", u"기타수입"}));
    EXPECT_EQ(app->transferCategories, Names{u"계좌간이체"});
}

// Restoring replaces both groups, so the added 간식 goes as well as 식비 coming back. The derived
// lists follow only after the rebuild; the card list then has 18 names, the last being cash
// service, so 17 expenses.
TEST_F(LedgerAppTest, RestoringTheDefaultsAfterDeletingACategory) {
    auto app = Start();
    auto& expense = app->expenseCategories.names;
    expense.erase(expense.begin());  // "식비"
    expense.push_back(u"간식");
    app->RebuildCategoryLists();
    ASSERT_NE(app->cardCategories.front(), u"식비");

    app->BuildDefaultCategories();
    app->RebuildCategoryLists();
    EXPECT_EQ(app->expenseCategories.names, DefaultExpense());
    EXPECT_EQ(app->incomeCategories.names, DefaultIncome());
    EXPECT_EQ(app->cardCategories.front(), u"식비");
    EXPECT_EQ(app->cardCategories.size(), 18u);
}

// How the backup compares with memory before the test adds its entry. OneBehind is the one state
// an append can complete: once the entry is added, the backup lacks exactly that entry. TwoBehind
// lacks an earlier one too, so appending would leave a gap.
enum class Backup { Missing, OneBehind, TwoBehind, TrailingBytes, Unwritable };
enum class Outcome { Untouched, Whole, Appended, Refused };

struct MirrorCase {
    const char* name;
    int mode;
    int onTheFly;
    Backup backup;
    Outcome outcome;
};

// Mode 0 appends the newest entry where the file allows it, mode 1 rewrites, and mode 2 saves
// Money.Dat without mirroring. A mirror that fails does not fail the save: the result is 0 in
// every row, and only the message and BackupBehind tell of it.
TEST_F(LedgerAppTest, SaveLedgerMirrorsIntoTheBackup) {
    const MirrorCase cases[] = {
        {"mode 0, backup missing: written whole", 0, 1, Backup::Missing, Outcome::Whole},
        {"mode 0, one entry behind: appended", 0, 1, Backup::OneBehind, Outcome::Appended},
        {"mode 0, two entries behind: rewritten", 0, 1, Backup::TwoBehind, Outcome::Whole},
        {"mode 0, counts right but bytes trail: rewritten", 0, 1, Backup::TrailingBytes,
         Outcome::Whole},
        {"mode 0, backup folder not writable", 0, 1, Backup::Unwritable, Outcome::Refused},
        {"mode 1, backup missing", 1, 1, Backup::Missing, Outcome::Whole},
        {"mode 1, one entry behind: still rewritten", 1, 1, Backup::OneBehind, Outcome::Whole},
        {"mode 1, backup folder not writable", 1, 1, Backup::Unwritable, Outcome::Refused},
        {"mode 2 never mirrors", 2, 1, Backup::OneBehind, Outcome::Untouched},
        {"mode 2, backup folder not writable: no message", 2, 1, Backup::Unwritable,
         Outcome::Untouched},
        {"mode 0 without mirroring", 0, 0, Backup::OneBehind, Outcome::Untouched},
        {"mode 1 without mirroring", 1, 0, Backup::Missing, Outcome::Untouched},
    };
    int row = 0;
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseSite("mirror" + std::to_string(row++));
        WriteDataFile(SampleLedger());
        auto app = Start();
        app->settings.backupOnTheFly = c.onTheFly;
        fs::path backupFolder = base() / "bak";
        if (c.backup == Backup::Unwritable) {
            backupFolder = UnusableFolder();
        } else {
            fs::create_directories(backupFolder);
        }
        app->settings.backupPath = U16(backupFolder);
        const fs::path backup = app->BackupFilePath();
        ASSERT_EQ(backup, backupFolder / "Money.Bak");

        // The old backup differs from memory in a name, so a rewrite shows in its bytes.
        LedgerCollections old = *app;
        old.incomeCategories.names[0] = u"옛급여";
        if (c.backup == Backup::TwoBehind) old.entries.pop_back();
        if (c.backup == Backup::OneBehind || c.backup == Backup::TwoBehind ||
            c.backup == Backup::TrailingBytes) {
            ASSERT_TRUE(WriteLedgerFile(backup, old));
        }
        if (c.backup == Backup::TrailingBytes) {
            test::WriteBytes(backup, Concat(test::ReadBytes(backup), Bytes(10, 0x55)));
        }
        const bool existed = fs::exists(backup);
        const Bytes before = test::ReadBytes(backup);

        const DatRecord added = PlainEntry(17, kCash, 1, 5000, u"식비", u"시장", u"저녁거리");
        app->entries.push_back(added);
        EXPECT_EQ(app->SaveLedger(c.mode), 0);

        const Bytes whole = LedgerBytes(*app);
        EXPECT_EQ(test::ReadBytes(DataFile()), whole);
        switch (c.outcome) {
            case Outcome::Untouched:
                EXPECT_EQ(fs::exists(backup), existed);
                EXPECT_EQ(test::ReadBytes(backup), before);
                EXPECT_EQ(Messages(), Names{});
                break;
            case Outcome::Whole:
                EXPECT_EQ(test::ReadBytes(backup), whole);
                EXPECT_EQ(Messages(), Names{});
                break;
            case Outcome::Appended:
                // Old bytes plus one record: the stale category name is still in there. The append
                // rule looks at counts and at trailing bytes, not at whether the names agree with
                // memory.
                EXPECT_EQ(test::ReadBytes(backup), Concat(before, BytesOf(added)));
                EXPECT_EQ(Messages(), Names{});
                break;
            case Outcome::Refused:  // saved all the same, and said so
                EXPECT_EQ(Messages(), Names{BackupNotWritten(backup)});
                break;
        }
        EXPECT_EQ(app->BackupBehind(), c.outcome == Outcome::Refused);
    }
}

enum class DataState { Matching, FirstStart, TrailingBytes, ExtraBlock, Removed };

enum class SaveOutcome { Appended, Rewritten, Refused };

struct AppendCase {
    const char* name;
    DataState state;
    SaveOutcome outcome;
};

// An append is correct only if the file already holds all that memory holds except the new entry.
// After a first start the built-in names are not in the file, so it is written whole. A file with
// bytes the reader could not place may be neither appended to nor rewritten.
TEST_F(LedgerAppTest, SaveModeZeroAppendsOnlyToAFileThatMatchesMemory) {
    const AppendCase cases[] = {
        {"file holds exactly the ledger: appended", DataState::Matching, SaveOutcome::Appended},
        // After the first start the built-in categories are only in memory.
        {"first start: rewritten", DataState::FirstStart, SaveOutcome::Rewritten},
        // Bytes that belong to no record were not read: a rewrite would lose them.
        {"trailing bytes: refused", DataState::TrailingBytes, SaveOutcome::Refused},
        {"a skipped block among the entries: refused", DataState::ExtraBlock, SaveOutcome::Refused},
        {"file removed meanwhile: rewritten", DataState::Removed, SaveOutcome::Rewritten},
    };
    int row = 0;
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseSite("append" + std::to_string(row++));
        if (c.state != DataState::FirstStart) {
            // Three income categories of 44 bytes come first, so offset 3 * 44 + 4 lies in the
            // first expense category. The 7 put there survives an append and turns into 1 in a
            // rewrite, so the bytes show which of the two happened.
            Bytes file = LedgerBytes(SampleLedger());
            // The first expense category: read as expense, but a rewrite would store 1.
            file[3 * 44 + 4] = 7;
            if (c.state == DataState::TrailingBytes) file = Concat(file, Bytes(100, 0x55));
            if (c.state == DataState::ExtraBlock) {
                Bytes block(260, 0);
                // Copies four bytes, the three letters and the closing zero. The block has a start
                // tag the reader does not know, so it is skipped rather than taken for an entry.
                std::memcpy(block.data(), "XYZ", 4);
                file = Concat(file, block);
            }
            fs::create_directories(Folder());
            test::WriteBytes(DataFile(), file);
        }
        auto app = Start();
        if (c.state == DataState::Removed) fs::remove(DataFile());
        const Bytes before = test::ReadBytes(DataFile());

        const DatRecord added = PlainEntry(17, kCash, 1, 5000, u"식비", u"시장", u"저녁거리");
        app->entries.push_back(added);
        switch (c.outcome) {
            case SaveOutcome::Appended:
                EXPECT_EQ(app->SaveLedger(kov::kSaveAppend), 0);
                EXPECT_EQ(test::ReadBytes(DataFile()), Concat(before, BytesOf(added)));
                EXPECT_EQ(Messages(), Names{});
                break;
            case SaveOutcome::Rewritten:
                EXPECT_EQ(app->SaveLedger(kov::kSaveAppend), 0);
                EXPECT_EQ(test::ReadBytes(DataFile()), LedgerBytes(*app));
                EXPECT_EQ(Messages(), Names{});
                break;
            case SaveOutcome::Refused:
                // Such a file still opens, with 0 from the start, but read-only. The start itself
                // shows nothing; the one message comes from the refused save, and the file keeps
                // its bytes.
                EXPECT_EQ(app->readOnly(), CLedgerApp::ReadOnly::Damaged);
                EXPECT_EQ(app->SaveLedger(kov::kSaveAppend), -1);
                EXPECT_EQ(test::ReadBytes(DataFile()), before);
                EXPECT_EQ(Messages(), Names{app->ReadOnlyMessage()});
                break;
        }
    }
}

// The data path is changed after the start, so the program holds a good ledger it cannot write.
// The new entry stays in memory, giving three, and RewritePending makes a note that the file is
// behind. BackupBehind stays false, because no mirror was tried.
TEST_F(LedgerAppTest, SaveIntoAnUnwritableDataFolderFailsAndIsNotMirrored) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        auto app = StartMirrored("unwritable" + std::to_string(mode));
        const Bytes backup = test::ReadBytes(app->BackupFilePath());
        const fs::path folder = UnusableFolder();
        app->settings.dataPath = U16(folder);
        app->entries.push_back(PlainEntry(17, kCash, 1, 5000, u"식비"));

        EXPECT_EQ(app->SaveLedger(mode), -1);
        EXPECT_EQ(Messages(), Names{CannotSave(folder / "Money.Dat")});
        EXPECT_EQ(app->entries.size(), 3u);
        EXPECT_EQ(app->incomeCategories.names.size(), 3u);
        // The backup never gets what Money.Dat did not.
        EXPECT_EQ(test::ReadBytes(app->BackupFilePath()), backup);
        EXPECT_TRUE(app->RewritePending());
        EXPECT_FALSE(app->BackupBehind());
    }
}

// A saved change whose mirror fails is saved: the message says so, and the next save writes
// the backup whole, also where its counts would let an append through.
TEST_F(LedgerAppTest, AFailedMirrorLeavesTheSaveDoneAndTheNextSaveRewritesTheBackup) {
    // In the second row only a name changes, so the old backup has the same counts as the ledger
    // had before the next entry. Counts alone would let an append through and keep the old name,
    // so the failed mirror has to be remembered.
    const struct {
        const char* name;
        bool renameCategory;  // a change that keeps the counts, saved with mode 1
    } cases[] = {{"new entry appended", false}, {"category renamed", true}};
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = StartMirrored("behind" + std::to_string(row++));
        const fs::path backup = app->BackupFilePath();
        const Bytes oldBackup = test::ReadBytes(backup);

        // The mirror's folder goes missing for one save.
        const std::u16string folder = app->settings.backupPath;
        const fs::path unusable = UnusableFolder();
        app->settings.backupPath = U16(unusable);
        int mode = 0;
        if (c.renameCategory) {
            app->incomeCategories.names.front() = u"월급여";
            mode = 1;
        } else {
            app->entries.push_back(PlainEntry(17, kCash, 1, 5000, u"식비", u"", u"저녁"));
        }
        EXPECT_EQ(app->SaveLedger(mode), 0);
        EXPECT_EQ(test::ReadBytes(DataFile()), LedgerBytes(*app));
        EXPECT_EQ(Messages(), Names{BackupNotWritten(unusable / "Money.Bak")});
        EXPECT_TRUE(app->BackupBehind());
        EXPECT_FALSE(app->RewritePending());
        EXPECT_EQ(test::ReadBytes(backup), oldBackup);

        app->settings.backupPath = folder;
        sink.shown.clear();
        // An ordinary add, which by itself would append to both files. Here the backup must come
        // out whole, with the change the failed mirror lost, and the flag is cleared once that
        // write has worked.
        ASSERT_EQ(app->AddEntry(PlainEntry(18, kCash, 1, 700, u"식비", u"", u"간식")), 0);
        EXPECT_EQ(test::ReadBytes(DataFile()), LedgerBytes(*app));
        EXPECT_EQ(test::ReadBytes(backup), LedgerBytes(*app));
        EXPECT_FALSE(app->BackupBehind());
        EXPECT_EQ(Messages(), Names{});
    }
}

// The backup's counts are taken from our own last write of it while the file is as we left
// it; a backup changed since, even to one of the same size, is counted again by the rule.
TEST_F(LedgerAppTest, ABackupChangedBehindOurBackIsCountedAgain) {
    enum class Change { None, ReplacedSameSize, EditedInPlace, Removed };
    const struct {
        const char* name;
        Change change;
        bool appended;  // the next add appends to the backup (else it is written whole)
    } cases[] = {
        {"as we left it: appended", Change::None, true},
        {"replaced by a file of the same size with a damaged entry", Change::ReplacedSameSize,
         false},
        {"an entry damaged in place, later", Change::EditedInPlace, false},
        {"removed", Change::Removed, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = StartMirrored("mark" + std::to_string(row++));
        const fs::path backup = app->BackupFilePath();
        ASSERT_EQ(app->AddEntry(PlainEntry(17, kCash, 1, 5000, u"식비", u"", u"저녁")), 0);
        ASSERT_EQ(test::ReadBytes(backup), LedgerBytes(*app));

        // The first entry's start tag is lost: the file keeps its size but counts one entry
        // fewer.
        Bytes damaged = test::ReadBytes(backup);
        // Entries are the last records of the file and there are three by now, two from the sample
        // and the one just added, so the first begins three record sizes before the end.
        const std::size_t firstEntry = damaged.size() - 3 * sizeof(DatRecord);
        damaged[firstEntry] = 'X';
        switch (c.change) {
            case Change::None:
                break;
            case Change::ReplacedSameSize:
                test::WriteBytes(base() / "other.bak", damaged);
                fs::rename(base() / "other.bak", backup);
                break;
            case Change::EditedInPlace: {
                const auto written = fs::last_write_time(backup);
                // Opened for reading and writing at once, which keeps the contents; for writing
                // alone the stream would cut the file to nothing. Only one byte changes, so the
                // size stays as it was.
                std::fstream file(backup, std::ios::binary | std::ios::in | std::ios::out);
                file.seekp(std::streamoff(firstEntry));
                file.put('X');
                file.close();
                // The stream is closed first, as its last write would set the time again. The time
                // is then moved on a full second, so that the edit shows even where file times are
                // coarse and the test runs within one tick.
                fs::last_write_time(backup, written + std::chrono::seconds(1));
                break;
            }
            case Change::Removed:
                fs::remove(backup);
                break;
        }
        const Bytes before = test::ReadBytes(backup);

        const DatRecord added = PlainEntry(18, kCash, 1, 700, u"식비", u"", u"간식");
        ASSERT_EQ(app->AddEntry(added), 0);
        EXPECT_EQ(test::ReadBytes(DataFile()), LedgerBytes(*app));
        EXPECT_EQ(test::ReadBytes(backup),
                  c.appended ? Concat(before, BytesOf(added)) : LedgerBytes(*app));
        EXPECT_EQ(test::ReadBytes(backup), LedgerBytes(*app));
        EXPECT_EQ(Messages(), Names{});
    }
}

enum class SavedFile { Data, Backup };

fs::path PathOf(const CLedgerApp& app, SavedFile file) {
    return file == SavedFile::Data ? app.DataFilePath() : app.BackupFilePath();
}
const char* NameOf(SavedFile file) { return file == SavedFile::Data ? "Money.Dat" : "Money.Bak"; }

// A rewrite that puts a new file in place by name could replace the link and leave the real ledger
// old. Both links of the chain must still be links afterwards, and the target must hold the new
// bytes, for data file and backup and for append and rewrite alike.
TEST_F(LedgerAppTest, SavesWriteThroughALinkedFileToItsTarget) {
    int row = 0;
    for (const SavedFile file : {SavedFile::Data, SavedFile::Backup}) {
        for (const int mode : {0, 1}) {
            SCOPED_TRACE(std::string(NameOf(file)) + ", mode " + std::to_string(mode));
            auto app = StartMirrored("linked" + std::to_string(row++));
            // The file moves elsewhere; a chain of two links leads to it.
            const fs::path link = PathOf(*app, file);
            const fs::path target = base() / "elsewhere" / "ledger.dat";
            fs::create_directories(target.parent_path());
            fs::rename(link, target);
            fs::create_symlink(target, base() / "hop");
            fs::create_symlink(base() / "hop", link);

            app->entries.push_back(PlainEntry(17, kCash, 1, 5000, u"식비", u"", u"저녁"));
            EXPECT_EQ(app->SaveLedger(mode), 0);
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_TRUE(fs::is_symlink(base() / "hop"));
            EXPECT_EQ(test::ReadBytes(target), LedgerBytes(*app));
            EXPECT_EQ(test::ReadBytes(DataFile()), LedgerBytes(*app));
            EXPECT_EQ(test::ReadBytes(app->BackupFilePath()), LedgerBytes(*app));
            EXPECT_EQ(Messages(), Names{});
        }
    }
}

// A file the save may not change is refused by a rewrite exactly as by an append.
TEST_F(LedgerAppTest, AReadOnlyFileOrAFolderInItsPlaceIsRefusedWhateverTheMode) {
    int row = 0;
    for (const bool folder : {false, true}) {
        for (const SavedFile file : {SavedFile::Data, SavedFile::Backup}) {
            for (const int mode : {0, 1}) {
                SCOPED_TRACE(std::string(folder ? "folder as " : "read-only ") + NameOf(file) +
                             ", mode " + std::to_string(mode));
                auto app = StartMirrored("refused" + std::to_string(row++));
                const fs::path refused = PathOf(*app, file);
                if (folder) {
                    fs::remove(refused);
                    fs::create_directory(refused);
                } else {
                    // Read permission only. On POSIX systems, replacing a file by renaming another
                    // over it asks for write permission on the folder, not on the file, so a
                    // rewrite done that way would get past this mode unless the file itself is
                    // checked.
                    fs::permissions(refused, fs::perms(0444));
                }
                // The bytes of what stays a file (a folder reads as nothing).
                const auto bytesOf = [](const fs::path& path) {
                    return fs::is_regular_file(path) ? test::ReadBytes(path) : Bytes{};
                };
                const Bytes data = bytesOf(DataFile());
                const Bytes backup = bytesOf(app->BackupFilePath());

                app->entries.push_back(PlainEntry(17, kCash, 1, 5000, u"식비", u"", u"저녁"));
                // The two files weigh differently. If Money.Dat refuses, the save fails, the
                // backup is left alone and a rewrite is pending. If only Money.Bak refuses, the
                // save counts as done and the backup is marked as behind.
                if (file == SavedFile::Data) {
                    EXPECT_EQ(app->SaveLedger(mode), -1);
                    EXPECT_EQ(Messages(), Names{CannotSave(refused)});
                    EXPECT_EQ(bytesOf(app->BackupFilePath()), backup);
                    EXPECT_TRUE(app->RewritePending());
                } else {
                    EXPECT_EQ(app->SaveLedger(mode), 0);
                    EXPECT_EQ(Messages(), Names{BackupNotWritten(refused)});
                    EXPECT_EQ(test::ReadBytes(DataFile()), LedgerBytes(*app));
                    EXPECT_TRUE(app->BackupBehind());
                }
                if (folder) {
                    EXPECT_TRUE(fs::is_directory(refused));
                    EXPECT_TRUE(fs::is_empty(refused));
                } else {
                    EXPECT_EQ(test::ReadBytes(refused), file == SavedFile::Data ? data : backup);
                    EXPECT_EQ(fs::status(refused).permissions(), fs::perms(0444));
                }
            }
        }
    }
}

// A folder named Money.Dat stands for a file that exists and cannot be read. Taking it for an
// absent file would begin a new ledger in its place, so the start has to stop with a result of its
// own. Nothing but the lock file may be added.
TEST_F(LedgerAppTest, DataFileThatCannotBeReadIsNeverReplaced) {
    fs::create_directories(DataFile());  // there, but not a file that can be read
    auto app = NewApp();
    EXPECT_EQ(app->StartUp(), CLedgerApp::kDataUnreadable);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.shown[0].text.find(U16(DataFile())), std::u16string::npos);

    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(Folder())) {
        names.insert(item.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Kovarin.lock", "Money.Dat"}));
    EXPECT_TRUE(fs::is_directory(DataFile()));
    EXPECT_TRUE(fs::is_empty(DataFile()));

    // The folder was let go: once the file is sorted out the program starts.
    fs::remove(DataFile());
    sink.shown.clear();
    // The failed program object is still alive here, so this start works only if the failure
    // itself gave the lock back, not the end of the object. With the folder gone it is an ordinary
    // first start.
    EXPECT_EQ(NewApp()->StartUp(), 0);
    EXPECT_TRUE(sink.shown.empty());
}

// The folder's parent is a regular file, so creating it must fail. The message has to name the
// path, as the user can only act on it knowing which folder is meant.
TEST_F(LedgerAppTest, DataFolderThatCannotBeCreated) {
    const fs::path folder = UnusableFolder();
    auto app = NewApp(folder);
    EXPECT_EQ(app->StartUp(), CLedgerApp::kFolderUnusable);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.shown[0].text.find(U16(folder)), std::u16string::npos);
}

// Both programs live in one process, so the lock has to tell two holders apart there as well. The
// second must stop before it loads anything: its entries stay empty and the file keeps its bytes.
TEST_F(LedgerAppTest, SecondInstanceLeavesTheFolderAlone) {
    WriteDataFile(SampleLedger());
    auto first = Start();
    const Bytes before = test::ReadBytes(DataFile());

    auto second = NewApp();
    EXPECT_EQ(second->StartUp(), CLedgerApp::kFolderInUse);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.shown[0].text.find(U16(Folder())), std::u16string::npos);
    EXPECT_TRUE(second->entries.empty());
    EXPECT_EQ(test::ReadBytes(DataFile()), before);

    first->ShutDown();
    // A start refused for a busy folder can be tried again on the same object, once the holder has
    // shut down.
    EXPECT_EQ(second->StartUp(), 0);
    EXPECT_EQ(second->entries.size(), 2u);
}

// A read ahead stands for Money.Dat only while the file is the one read: whatever changed in
// between, the start has the ledger the folder holds then.
TEST_F(LedgerAppTest, StartTakesAReadAheadOnlyForTheFileAsItStillIs) {
    // Has as many entries as the sample and the same categories, account and card, so its file has
    // the same size. Size alone cannot tell the two apart; the amounts 7000 and 9000 show which
    // one was loaded.
    LedgerCollections other = SampleLedger();
    other.entries = {PlainEntry(3, kCash, 1, 7000, u"식비", u"", u"저녁"),
                     PlainEntry(4, kCash, 1, 9000, u"식비", u"", u"아침")};
    const fs::path elsewhere = tmp / "elsewhere";
    struct Case {
        const char* name;
        std::function<void()> change;  // between the read ahead and the start
        std::u16string override;
        std::vector<int> want;
    };
    // The changes are functions because DataFile and RegistryFile depend on the site, which is set
    // only inside the loop. The last two rows leave the file read ahead as it is but send the
    // start to another folder, from the registry or from the argument, so what was read must be
    // dropped.
    const Case cases[] = {
        {"unchanged", [] {}, u"", {1000, 2000}},
        {"appended to",
         [&] {
             LedgerCollections more = SampleLedger();
             more.entries.push_back(PlainEntry(5, kCash, 1, 500, u"식비", u"", u""));
             WriteDataFile(more);
         },
         u"",
         {1000, 2000, 500}},
        {"replaced by a file of the same size", [&] { WriteDataFile(other); }, u"", {7000, 9000}},
        {"removed", [&] { fs::remove(DataFile()); }, u"", {}},
        {"another folder stored since",
         [&] {
             auto key = platform::RegistryKey::OpenOrCreate(RegistryFile(), kSettingsKey);
             ASSERT_TRUE(key);
             ASSERT_EQ(key->WriteString(kov::setting::kDataPath, U16(elsewhere)), 0);
         },
         u"",
         {7000, 9000}},
        {"a folder for the run", [] {}, U16(elsewhere), {7000, 9000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSite(c.name);
        WriteDataFile(SampleLedger());
        fs::create_directories(elsewhere);
        ASSERT_TRUE(WriteLedgerFile(elsewhere / "Money.Dat", other));
        auto app = NewApp();
        app->ReadAhead();
        c.change();
        ASSERT_EQ(app->StartUp(c.override), 0);
        EXPECT_EQ(test::AmountsOf(app->entries), c.want);
        EXPECT_TRUE(sink.shown.empty());
        app->ShutDown();
        // Shared by all rows, so it is removed once the program has let go of it, and the next row
        // writes it anew.
        fs::remove_all(elsewhere);
    }
}

using MemoLists = std::vector<std::pair<std::u16string, Names>>;

MemoLists MemoListsOf(const std::vector<MemoHistory>& history) {
    MemoLists lists;
    for (const MemoHistory& h : history)
        lists.emplace_back(h.name, Names(h.memos.begin(), h.memos.end()));
    return lists;
}

// Places come from cash and card entries, counterparts from lend and borrow entries, and memos are
// kept per category. Within a list, texts stand in descending order without duplicates, so 가, used
// twice, appears once and last, whatever the order of the entries.
TEST_F(LedgerAppTest, StartBuildsTheHistoriesFromTheEntries) {
    LedgerCollections ledger;
    ledger.incomeCategories.names = {u"급여"};
    ledger.expenseCategories.names = {u"식비"};
    ledger.entries = {
        PlainEntry(1, kCash, 1, 1, u"식비", u"나", u"점심"),
        PlainEntry(2, kCard, 0, 2, u"식비", u"가", u"저녁"),
        PlainEntry(3, kCash, 1, 3, u"식비", u"다", u"점심"),
        // Places come only from cash and card entries.
        PlainEntry(4, kAccount, 1, 4, u"현금출금", u"계좌장소", u"출금"),
        Loan(0, 5, u"철수", u"빌려줌"),
        Loan(1, 6, u"", u"빌림"),
        // Collect and repay entries give neither memos nor counterparts.
        Loan(2, 7, u"영희", u"회수함"),
        PlainEntry(8, kCash, 0, 8, u"급여"),
        PlainEntry(9, kCash, 1, 9, u"식비", u"가", u"간식"),
    };
    WriteDataFile(ledger);
    auto app = Start();

    EXPECT_EQ(app->placeHistory, (std::list<std::u16string>{u"다", u"나", u"가"}));
    // An empty counterpart is kept.
    EXPECT_EQ(app->counterpartHistory, (std::list<std::u16string>{u"철수", u""}));
    // Categories come first, expenses before incomes, each with a list even if it is empty. Loans
    // have an empty category name, so their memos gather under it. Reading from the newest entry
    // back, the borrow entry is met before the withdrawal, which puts that list ahead of 현금출금. The
    // salary entry has no memo and adds none.
    const MemoLists expected = {
        {u"식비", {u"점심", u"저녁", u"간식"}},
        {u"정산지출", {}},
        {u"기타지출", {}},
        {u"급여", {}},
        {u"정산수입", {}},
        {u"기타수입", {}},
        // Not categories: appended in the order met, newest entry first.
        {u"", {u"빌림", u"빌려줌"}},
        {u"현금출금", {u"출금"}},
    };
    EXPECT_EQ(MemoListsOf(app->memoHistory), expected);
    EXPECT_EQ(AmountsOf(app->lentLoans), std::vector<int>{5});
    EXPECT_EQ(AmountsOf(app->borrowedLoans), std::vector<int>{6});
}

TEST_F(LedgerAppTest, HistoryLimitOfThirtyHoldsOnlyAtStart) {
    // Pads to two digits, so that text order is number order: without the zero, 장소9 would sort
    // above 장소39 and the expected lists could not be counted down.
    auto numbered = [](std::u16string_view stem, int i) {
        return std::u16string(stem) + platform::FromUtf8((i < 10 ? "0" : "") + std::to_string(i));
    };
    LedgerCollections ledger;
    for (int i = 0; i < 40; ++i) {
        ledger.entries.push_back(PlainEntry(1, kCash, 1, i, u"식비", numbered(u"장소", i)));
        ledger.entries.push_back(Loan(std::uint8_t(i % 2), i, numbered(u"사람", i)));
    }
    WriteDataFile(ledger);
    auto app = Start();

    // The newest 30 entries' names, in descending order.
    std::list<std::u16string> places, people;
    for (int i = 39; i >= 10; --i) {
        places.push_back(numbered(u"장소", i));
        people.push_back(numbered(u"사람", i));
    }
    EXPECT_EQ(app->placeHistory, places);
    EXPECT_EQ(app->counterpartHistory, people);

    // 장소00 was cut off at the start, so it is new to the list and accepted as the 31st. Being the
    // smallest it goes to the end, and nothing is dropped to make room.
    EXPECT_EQ(CLedgerApp::AddToHistory(app->placeHistory, u"장소00"), 0);
    EXPECT_EQ(app->placeHistory.size(), 31u);
    EXPECT_EQ(app->placeHistory.back(), u"장소00");
    EXPECT_EQ(CLedgerApp::AddToHistory(app->counterpartHistory, u"사람99"), 0);
    EXPECT_EQ(app->counterpartHistory.front(), u"사람99");
}

struct HistoryCase {
    const char* name;
    Names added;
    std::vector<int> results;
    Names list;
};

// A result of 0 means inserted and -1 already there, with the list unchanged. A longer text ranks
// above its own beginning, so the empty text is last. Order goes by UTF-16 units: U+1F600 starts
// with 0xD83D, below 0xFFFD, although its code point is the larger one.
TEST(AddToHistoryTest, KeepsDescendingCodeUnitOrderWithoutDuplicates) {
    const HistoryCase cases[] = {
        {"three in turn", {u"나", u"가", u"다"}, {0, 0, 0}, {u"다", u"나", u"가"}},
        {"existing text", {u"나", u"가", u"나", u"가"}, {0, 0, -1, -1}, {u"나", u"가"}},
        {"longer text first", {u"가", u"가나"}, {0, 0}, {u"가나", u"가"}},
        {"empty text", {u"", u"가", u""}, {0, 0, -1}, {u"가", u""}},
        {"ASCII below Hangul", {u"z", u"가", u"A"}, {0, 0, 0}, {u"가", u"z", u"A"}},
        // U+FFFD is a larger code unit than the lead surrogate of U+1F600.
        {"code units, not code points",
         {u"\U0001F600", u"\uFFFD"},
         {0, 0},
         {u"\uFFFD", u"\U0001F600"}},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<std::u16string> list;
        std::vector<int> results;
        for (const std::u16string& text : c.added) {
            results.push_back(CLedgerApp::AddToHistory(list, text));
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(Names(list.begin(), list.end()), c.list);
    }
}

// Works without a start, as the rebuild reads only the entries. Both the kind and the sub-kind
// decide: the cash entry with sub-kind 0 is no loan, and loans of sub-kind 2 and 3 are collections
// and repayments. The old element with amount 99 checks that lists are replaced, not added to.
TEST_F(LedgerAppTest, RebuildLoanListsCopiesLendAndBorrowEntriesInOrder) {
    auto app = NewApp();
    app->entries = {Loan(0, 1, u"갑"),
                    PlainEntry(2, kCash, 0, 2),
                    Loan(1, 3, u"을"),
                    Loan(2, 4, u"갑"),
                    Loan(0, 5, u"병"),
                    Loan(3, 6, u"을"),
                    PlainEntry(7, kCard, 0, 7),
                    PlainEntry(8, kAccount, 0, 8),
                    PlainEntry(9, kAccount, 1, 9)};
    app->lentLoans = {Loan(0, 99, u"옛")};
    app->RebuildLoanLists();
    EXPECT_EQ(AmountsOf(app->lentLoans), (std::vector<int>{1, 5}));
    EXPECT_EQ(AmountsOf(app->borrowedLoans), std::vector<int>{3});

    // The lists hold copies: a change shows only after a rebuild.
    app->entries.front().settled = 1;
    EXPECT_EQ(app->lentLoans.front().settled, 0);
    app->RebuildLoanLists();
    EXPECT_EQ(app->lentLoans.front().settled, 1);
}

// Damaged settings at start: what is told, and where start-up stops. A folder that cannot be
// used stops it before any folder is looked at, unless the run names its own.
TEST_F(LedgerAppTest, DamagedSettingsAreToldAndAFolderThatCannotBeUsedStopsTheStart) {
    // The digest of the default password is written the way the registry file holds bytes, as
    // two-digit hex numbers with commas between. The first row needs it valid, so that its only
    // damage is the line that cannot be read.
    Digest defaultDigest;
    PasswordDigest(DefaultPassword(), defaultDigest);
    const auto folder = [&](const char* name, const std::string& value) {
        return "\"" + std::string(name) + "\"=" + value + "\n";
    };
    const std::string good = "\"" + Folder().string() + "\"";
    std::string digest;
    for (std::uint8_t b : defaultDigest) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", b);
        digest += (digest.empty() ? "" : ",") + std::string(byte);
    }
    const std::string whole = "[Software\\Kovarin]\n" + folder("DataPath", good) +
                              folder("BackupPath", good) + "\"StartUpMode\"=dword:00000000\n";
    struct Case {
        const char* name;
        std::string registry;
        std::u16string override;
        int result;
        std::vector<std::string> told;  // a part of each message, in order
    };
    // A relative data folder ends the start with a result and no message, but does no harm if the
    // run names a folder. StartUpMode as text instead of a number, and a password digest of a
    // single byte, are told while the start goes on. Unreadable lines lead to a message naming the
    // .bad file.
    const Case cases[] = {
        {"lines that cannot be read",
         whole + "\"HashCode1\"=hex:" + digest + "\njunk\n",
         u"",
         0,
         {"registry.reg.bad"}},
        {"a relative data folder",
         "[Software\\Kovarin]\n" + folder("DataPath", "\"rel\""),
         u"",
         CLedgerApp::kSettingsDamaged,
         {}},
        {"the same, with a folder for the run",
         "[Software\\Kovarin]\n" + folder("DataPath", "\"rel\""),
         U16(Folder()),
         0,
         {}},
        {"StartUpMode that cannot be read",
         "[Software\\Kovarin]\n" + folder("DataPath", good) + "\"StartUpMode\"=\"0\"\n",
         u"",
         0,
         {"StartUpMode"}},
        {"password 1 that cannot be read",
         whole + "\"HashCode1\"=hex:01\n",
         u"",
         0,
         {"kovarin-cli settings reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These rows share one site, so ledger, registry file and .bad file of the row before are
        // removed first. Otherwise an old Money.Dat would make the last check pass or fail for the
        // wrong row.
        fs::remove_all(Folder());
        fs::remove(RegistryFile());
        fs::remove(RegistryFile().string() + ".bad");
        test::WriteBytes(RegistryFile(), Bytes(c.registry.begin(), c.registry.end()));
        sink.shown.clear();
        auto app = NewApp();
        EXPECT_EQ(app->StartUp(c.override), c.result);
        const Names told = Messages();
        ASSERT_EQ(told.size(), c.told.size());
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_NE(platform::ToUtf8(told[i]).find(c.told[i]), std::string::npos)
                << platform::ToUtf8(told[i]);
        }
        // With the folder emptied before each row, a ledger exists now only if the start ran
        // through and made one. A start stopped by its settings must leave none behind.
        EXPECT_EQ(fs::exists(DataFile()), c.result == 0);
    }
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

// The lock call of a file system without locks, failing with lockErrno.
int lockErrno = 0;
// Takes the place of the real lock call, which reports failure as -1 with the cause in errno. It
// is a plain function and cannot carry a value along, so the error to report sits in a variable
// beside it.
int NoLocks(int, int, struct ::flock*) {
    errno = lockErrno;
    return -1;
}

// Puts the lockless call in for one scope.
struct LocklessFileSystem {
    explicit LocklessFileSystem(int error) {
        lockErrno = error;
        platform::InstanceLock::SetLockCall(NoLocks);
    }
    // Puts the real call back even when an ASSERT leaves the test early. The setting is shared by
    // the whole process, so a leftover would make later tests see a file system without locks.
    ~LocklessFileSystem() { platform::InstanceLock::SetLockCall(nullptr); }
};

// A shared start reads without taking the lock, so a program that starts meanwhile takes the
// folder; and nothing it holds is written.
TEST_F(LedgerAppTest, ASharedStartTakesNoLockAndWritesNothing) {
    WriteDataFile(SampleLedger());
    const Bytes before = test::ReadBytes(DataFile());
    // The order matters: the first round checks that a shared start makes no lock file, and a
    // holder leaves one in the folder, where it stays after release. Both rounds read the same
    // ledger, since neither may change it.
    for (const bool holderFirst : {false, true}) {
        SCOPED_TRACE(holderFirst);
        platform::InstanceLock holder;
        if (holderFirst) {
            ASSERT_TRUE(holder.Acquire(Folder()));
        }
        auto reader = NewApp();
        ASSERT_EQ(reader->StartUp({}, {}, {.share = true, .create = false}), 0);
        // A shared start works whether or not another program has the folder, and only reports
        // which it was. It is read-only in both cases.
        EXPECT_EQ(reader->heldElsewhere(), holderFirst);
        EXPECT_EQ(reader->readOnly(), CLedgerApp::ReadOnly::Shared);
        EXPECT_EQ(AmountsOf(reader->entries), (std::vector<std::int32_t>{1000, 2000}));
        if (!holderFirst) {
            EXPECT_FALSE(fs::exists(Folder() / "Kovarin.lock"));
            // The window starting while the reader is open takes the folder.
            EXPECT_EQ(holder.Take(Folder()), platform::InstanceLock::Result::Taken);
        }
        sink.shown.clear();
        EXPECT_EQ(reader->SaveLedger(kSaveRewrite), -1);
        EXPECT_EQ(Messages(),
                  (Names{U16(Folder()) + u" 폴더의 장부를 읽기 전용으로 열었으므로 저장하지 "
                                         u"않았습니다"}));
        EXPECT_EQ(test::ReadBytes(DataFile()), before);
        reader->ShutDown();
    }
}

// Without create, a folder without Money.Dat is left as it was, whatever the start; with it,
// the ledger is made as at a first start.
TEST_F(LedgerAppTest, AMissingLedgerIsMadeOnlyWhenCreateAllows) {
    // The create flag decides alone. Without it the start returns kNoLedger for reader and writer
    // alike; with it even a shared start makes the default ledger, and the folder too if there is
    // none.
    struct Case {
        const char* name;
        bool folderThere;
        CLedgerApp::FolderUse use;
        int result;
    } cases[] = {
        {"shared, no folder", false, {.share = true, .create = false}, CLedgerApp::kNoLedger},
        {"shared, empty folder", true, {.share = true, .create = false}, CLedgerApp::kNoLedger},
        {"writer, no folder", false, {.share = false, .create = false}, CLedgerApp::kNoLedger},
        {"writer, empty folder", true, {.share = false, .create = false}, CLedgerApp::kNoLedger},
        {"shared, may create", false, {.share = true, .create = true}, 0},
        {"writer, may create", true, {.share = false, .create = true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSite(c.name);
        if (c.folderThere) fs::create_directories(Folder());
        auto app = NewApp();
        EXPECT_EQ(app->StartUp({}, {}, c.use), c.result);
        if (c.result == 0) {
            EXPECT_EQ(app->incomeCategories.names, DefaultIncome());  // a fresh ledger's
            EXPECT_TRUE(fs::is_regular_file(DataFile()));
            continue;
        }
        EXPECT_TRUE(sink.shown.empty());  // the caller says it
        EXPECT_EQ(fs::exists(Folder()), c.folderThere);
        // A refused start may not leave traces: no folder that was not there, and in an empty one
        // not even a lock file.
        if (c.folderThere) {
            EXPECT_TRUE(fs::is_empty(Folder()));
        }
    }
}

// Where the file system cannot lock, the ledger opens read-only and says why; it is never
// called in use, and no new ledger is made there.
TEST_F(LedgerAppTest, AFileSystemWithoutLocksOpensReadOnly) {
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        for (const bool share : {false, true}) {
            SCOPED_TRACE(std::to_string(error) + (share ? " shared" : " writer"));
            UseSite("lockless" + std::to_string(error) + (share ? "s" : "w"));
            WriteDataFile(SampleLedger());
            // As an earlier start left it: without one no program ever held the folder.
            test::WriteBytes(Folder() / "Kovarin.lock", {});
            const Bytes before = test::ReadBytes(DataFile());
            // Declared before the program object, so it is destroyed after it: anything the
            // program does on its way out still meets the lockless call.
            const LocklessFileSystem lockless(error);
            auto app = NewApp();
            ASSERT_EQ(app->StartUp({}, {}, {.share = share, .create = true}), 0);
            // The lack of locks is the reason given even for a shared start, which would otherwise
            // report Shared. A save is refused in both cases, and no message may claim that
            // another program uses the folder.
            EXPECT_EQ(app->readOnly(), CLedgerApp::ReadOnly::NoLocking);
            EXPECT_EQ(app->entries.size(), 2u);
            EXPECT_NE(app->NoLockingMessage().find(u"파일 잠금을 지원하지 않아"),
                      std::u16string::npos);
            EXPECT_EQ(app->SaveLedger(kSaveRewrite), -1);
            EXPECT_EQ(test::ReadBytes(DataFile()), before);
            for (const std::u16string& text : Messages()) {
                EXPECT_EQ(text.find(u"다른 Kovarin이 사용하고"), std::u16string::npos);
                EXPECT_NE(text.find(u"잠금을 지원하지 않아"), std::u16string::npos);
            }
            app->ShutDown();

            // No ledger is made where nobody could be kept from it.
            fs::remove(DataFile());
            sink.shown.clear();
            // Opening an existing ledger to read is harmless without locks, but a new one would
            // have to be written where two programs could not be kept apart. So the start fails
            // with one message although creating is allowed by default.
            EXPECT_EQ(NewApp()->StartUp(), CLedgerApp::kFolderUnusable);
            EXPECT_FALSE(fs::exists(DataFile()));
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_NE(Messages()[0].find(u"잠금을 지원하지 않아 이 폴더에 장부를 둘 수 없습니다"),
                      std::u16string::npos);
        }
    }

    // Nor is the ledger moved onto such a file system.
    UseSite("moved");
    WriteDataFile(SampleLedger());
    auto app = Start();
    const fs::path target = base() / "elsewhere";
    // Set after the start, which needs the real lock to open the ledger for writing. Only the move
    // to the target then meets the failing call; it must return -1 and leave both the target
    // without a ledger and the stored path unchanged.
    const LocklessFileSystem lockless(ENOLCK);
    sink.shown.clear();
    EXPECT_EQ(app->ChangeDataFolder(U16(target)), -1);
    EXPECT_EQ(Messages(), (Names{U16(target) + u" 폴더의 파일 시스템이 파일 잠금을 지원하지 않아 "
                                               u"이 폴더에 장부를 둘 수 없습니다"}));
    EXPECT_FALSE(fs::exists(target / "Money.Dat"));
    EXPECT_EQ(app->settings.dataPath, U16(Folder()));
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

// A save writes only over the Money.Dat this program read (or last wrote): what the folder's
// path leads to now may be another program's ledger. Our own saves keep working (and a file
// removed meanwhile is written anew, as SaveModeZeroAppendsOnlyToAFileThatMatchesMemory shows).
TEST_F(LedgerAppTest, ASaveWritesOnlyOverTheLedgerItRead) {
    const DatRecord lunch = PlainEntry(20, kCash, 1, 7000, u"식비", u"분식", u"라면");
    struct Case {
        const char* name;
        // What happens to the folder while the program runs; the other ledger's bytes after.
        std::function<Bytes(const fs::path& folder)> meanwhile;
    };
    // Writes a complete, readable ledger with one entry more than the sample and returns its
    // bytes. As nothing in it is damaged, a refusal can come only from its not being the file this
    // program knows.
    const auto otherLedger = [this](const fs::path& file) {
        LedgerCollections other = SampleLedger();
        other.entries.push_back(PlainEntry(9, kCash, 0, 123456, u"급여", u"", u"다른 장부"));
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(WriteLedgerFile(file, other));
        return test::ReadBytes(file);
    };
    // Three ways for the same path to lead to another file: a new folder under the old name, a
    // file renamed over the old one, and a link in its place. The file once read still exists in
    // the first and third case, but the path no longer reaches it.
    const Case cases[] = {
        {"the folder renamed and made anew",
         [&](const fs::path& folder) {
             fs::rename(folder, folder.string() + ".old");
             return otherLedger(folder / "Money.Dat");
         }},
        {"the file replaced by another",
         [&](const fs::path& folder) {
             otherLedger(base() / "elsewhere" / "Money.Dat");
             fs::rename(base() / "elsewhere" / "Money.Dat", folder / "Money.Dat");
             return test::ReadBytes(folder / "Money.Dat");
         }},
        {"a link turned to another ledger",
         [&](const fs::path& folder) {
             otherLedger(base() / "elsewhere" / "Money.Dat");
             fs::rename(folder / "Money.Dat", base() / "ours.Dat");
             fs::create_symlink(base() / "elsewhere" / "Money.Dat", folder / "Money.Dat");
             return test::ReadBytes(folder / "Money.Dat");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSite(c.name);
        WriteDataFile(SampleLedger());
        auto app = Start();
        // Our own rewrite (a new file in place) and append leave it ours.
        ASSERT_EQ(app->RemoveEntry(std::prev(app->entries.end())).result, 0);
        // Removing an entry rewrites the file and adding one appends to it. If the program did not
        // take note of the file its own rewrite put in place, this add would already be refused.
        ASSERT_EQ(app->AddEntry(PlainEntry(15, kCash, 1, 500, u"식비", u"", u"껌")).result, 0);
        EXPECT_TRUE(sink.shown.empty());
        const Bytes theirs = c.meanwhile(Folder());

        sink.shown.clear();
        app->AddEntry(lunch);
        ASSERT_FALSE(sink.shown.empty());
        // The wording is checked, not just the failure, so that a refusal for some other cause
        // does not pass. The last message is taken, as the add may show more than one.
        EXPECT_NE(sink.shown.back().text.find(u"이 프로그램이 읽은 장부 파일이 아닙니다"),
                  std::u16string::npos);
        EXPECT_EQ(test::ReadBytes(DataFile()), theirs);
        // Refused again at the next save, and at the end.
        sink.shown.clear();
        // A rewrite needs nothing from the old contents and could replace the other ledger whole,
        // so it must be refused as firmly as the append. The refusal is not a one-time warning: it
        // repeats until the path leads to the right file again.
        EXPECT_EQ(app->SaveLedger(kSaveRewrite), -1);
        EXPECT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(test::ReadBytes(DataFile()), theirs);
    }
}

// Two paths to one real file take one lock: a link to another folder's Money.Dat, and that
// folder named itself.
TEST_F(LedgerAppTest, TwoPathsToOneLedgerShareItsLock) {
    // Two folders, one ledger: linked holds only a link to the file in real. A lock taken in the
    // folder as named would give each path its own, and two programs could write the same file.
    const fs::path real = base() / "real";
    const fs::path linked = base() / "linked";
    fs::create_directories(real);
    fs::create_directories(linked);
    ASSERT_TRUE(WriteLedgerFile(real / "Money.Dat", SampleLedger()));
    fs::create_symlink(real / "Money.Dat", linked / "Money.Dat");
    const Bytes before = test::ReadBytes(real / "Money.Dat");

    auto first = NewApp();
    ASSERT_EQ(first->StartUp(U16(linked)), 0);
    auto second = NewApp();
    // The first program holds the ledger through the link, and yet the folder the link leads to is
    // busy. So the lock belongs to where the file really lies.
    EXPECT_EQ(second->StartUp(U16(real)), CLedgerApp::kFolderInUse);
    EXPECT_EQ(test::ReadBytes(real / "Money.Dat"), before);
    first->ShutDown();

    // And the other way round.
    ASSERT_EQ(second->StartUp(U16(real)), 0);
    auto third = NewApp();
    EXPECT_EQ(third->StartUp(U16(linked)), CLedgerApp::kFolderInUse);
    // The link's own program saves through it as ever, once the folder is free.
    second->ShutDown();
    // The same object that was just refused starts now that the folder is free. Its entry must
    // arrive in the real file, read here by its direct path, while the link stays a link.
    ASSERT_EQ(third->StartUp(U16(linked)), 0);
    ASSERT_EQ(third->AddEntry(PlainEntry(25, kCash, 1, 800, u"식비", u"", u"빵")).result, 0);
    EXPECT_TRUE(fs::is_symlink(linked / "Money.Dat"));
    LedgerCollections read;
    ASSERT_EQ(ReadLedgerFile(real / "Money.Dat", read), 0);
    EXPECT_EQ(read.entries.size(), SampleLedger().entries.size() + 1);
}

}  // namespace
}  // namespace kov
