// kovarin-cli on a damaged Money.Dat and on a folder it cannot write: reading still works and
// says so, nothing is ever written over bytes that were not read, and repair salvages them.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/SettingNames.h"
#include "tests/cli/CliFixture.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

// Builds small and large ledgers on disk, spoils them by byte or seals their folder, then runs
// commands through Cli and checks exit status, messages and what the files hold afterwards.
// WriteEntries supplies the sound file, and a snapshot taken with ReadBytes after the damage is
// what later bytes are compared with, so the snapshot has to come before the first command.
// ReadOnlyFolder stands apart from the fixture and covers the case where the ledger is sound but
// its folder takes no writes. The order inside a test matters, because each command meets the
// files the previous one left.
class CliDamageTest : public CliFixture {
protected:
    // A sample ledger of n entries with their own memos, written by the program's writer.
    void WriteEntries(int n) {
        LedgerCollections l;
        l.incomeCategories.names = {u"급여"};
        l.expenseCategories.names = {u"식비", u"교통비", u"통신비", u"의료비", u"문화비"};
        l.accounts.push_back(MakeAccount(u"국민", 500000, 1));
        // Memo and amount both carry i, so no two entries are alike and a lost or swapped one
        // shows in a byte comparison. The month climbs from 1 to 12 across the run: with n = 30, i
        // = 29 gives 1 + 348 / 30 = 12. The day stays within 1 to 28, which exists in every month.
        // With n = 0 the loop body, and so the division, is not reached.
        for (int i = 0; i < n; ++i) {
            const std::u16string memo = u"메모" + DecimalText(i);
            l.entries.push_back(
                Entry(2026, 1 + i * 12 / n, 1 + i % 28, kCash, 1, u"식비", memo, 1000 + i));
        }
        WriteLedger(l);
    }
    // Rewrites the whole file with the mask's bits inverted in one byte; the size stays the same.
    // A position past the end throws from at() instead of writing outside the buffer.
    static void Flip(const fs::path& file, std::size_t at, std::uint8_t mask) {
        Bytes b = ReadBytes(file);
        b.at(at) ^= mask;
        WriteBytes(file, b);
    }
    // Dated 31 December 2026, later than anything WriteEntries makes, whose days stop at 28.
    static constexpr const char* kEntry =
        R"({"year":2026,"month":12,"day":31,"kind":0,"subKind":1,"category":"식비","memo":"새것","amount":5})";
};

TEST_F(CliDamageTest, ReadingCommandsWarnAndExitTwoWritingCommandsRefuse) {
    WriteEntries(30);
    // Bit 0 of byte 132: the start tag of the fourth category.
    Flip(DataFile(), 132, 0x01);
    const Bytes damaged = ReadBytes(DataFile());
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 2 means the command gave its answer but the file is damaged; status 1 means it
    // refused. The backup command belongs to the refusing group, which is why the loop also checks
    // that no backup file appeared.
    const Case cases[] = {
        {{"info"}, 2},
        {{"list"}, 2},
        {{"list", "--json"}, 2},
        {{"balances"}, 2},
        {{"categories"}, 2},
        {{"due", "--from", "2026-01-01", "--to", "2026-12-31"}, 2},
        {{"add"}, 1},
        {{"account", "add", "신한"}, 1},
        {{"card", "add", "생활"}, 1},
        {{"category", "add", "--expense", "간식"}, 1},
        {{"account", "settle", "국민", "--general", "--amount", "1000"}, 1},
        {{"backup"}, 1},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const CliRun run = Cli(c.args, kEntry);
        EXPECT_EQ(run.status, c.status) << run.err;
        // The message has to name the flipped position itself, for readers and refused writers
        // alike.
        EXPECT_NE(run.err.find("132 바이트 위치"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("읽기 전용"), std::string::npos) << run.err;
        // Checked after every command, since all cases share one file and a stray write would
        // otherwise spoil the cases after it.
        EXPECT_EQ(ReadBytes(DataFile()), damaged);
        EXPECT_FALSE(fs::exists(BackupFile()));
    }
}

TEST_F(CliDamageTest, RepairRecoversEveryEntryAndKeepsTheDamagedFile) {
    WriteEntries(20000);
    // Taken before the flip. Only a tag bit is damaged and no entry data, so repair can be held to
    // giving back exactly these bytes.
    const Bytes good = ReadBytes(DataFile());
    Flip(DataFile(), 132, 0x01);
    const Bytes damaged = ReadBytes(DataFile());

    const CliRun before = Cli({"info", "--json"});
    EXPECT_EQ(before.status, 2);
    // A refused add comes before the repair to show that it leaves the damaged bytes for repair to
    // work on.
    EXPECT_EQ(Cli({"add"}, kEntry).status, 1);
    EXPECT_EQ(ReadBytes(DataFile()), damaged);

    const CliRun repair = Cli({"repair"});
    ASSERT_EQ(repair.status, 0) << repair.err;
    EXPECT_NE(repair.out.find("자료 20000"), std::string::npos) << repair.out;
    EXPECT_NE(repair.out.find("; 살리지 못한 부분: 없음"), std::string::npos) << repair.out;
    EXPECT_EQ(ReadBytes(DataFile()), good);
    EXPECT_EQ(ReadBytes(DataFolder() / "Money.Damaged"), damaged);

    const CliRun after = Cli({"info"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_NE(after.out.find("자료 20000"), std::string::npos);
    const CliRun added = Cli({"add"}, kEntry);
    EXPECT_EQ(added.status, 0) << added.err;

    // A second damage: the first kept file stays as it is, the new one gets a number.
    Flip(DataFile(), ReadBytes(DataFile()).size() - 7, 0x40);  // the last entry's end tag
    // Taken after the successful add, so this snapshot differs from the first damaged one and the
    // two kept files can't be confused.
    const Bytes damagedAgain = ReadBytes(DataFile());
    const CliRun again = Cli({"repair", "--json"});
    ASSERT_EQ(again.status, 0) << again.err;
    // One flipped byte, one mended tag: the count covers this run alone, not the earlier repair.
    EXPECT_NE(again.out.find("\"mendedTags\":1"), std::string::npos) << again.out;
    EXPECT_EQ(ReadBytes(DataFolder() / "Money.Damaged"), damaged);
    EXPECT_EQ(ReadBytes(DataFolder() / "Money.Damaged.1"), damagedAgain);
    EXPECT_EQ(Cli({"info"}).status, 0);
}

// A repair that could not recover everything, then an add with backup on the fly: the mirror
// first keeps the backup that still holds the lost entries, and says where.
TEST_F(CliDamageTest, AddAfterARepairKeepsTheOldBackup) {
    std::filesystem::create_directories(RegistryFile().parent_path());
    {
        // The enclosing block ends the key's lifetime before the first command runs.
        auto key = platform::RegistryKey::OpenOrCreate(RegistryFile(), kSettingsKey);
        ASSERT_TRUE(key);
        const std::u16string folder = platform::FromUtf8(DataFolder().string());
        // Ledger and backup share one folder, so the numbered backup is looked for in DataFolder()
        // further down.
        ASSERT_EQ(key->WriteString(kov::setting::kDataPath, folder), 0);
        ASSERT_EQ(key->WriteString(kov::setting::kBackupPath, folder), 0);
        ASSERT_EQ(key->WriteNumber(kov::setting::kBackupOnTheFly, 1), 0);
    }
    WriteEntries(100);
    ASSERT_EQ(Cli({"backup"}).status, 0);
    const Bytes backedUp = ReadBytes(BackupFile());
    // Eleven entries in the middle become zeros.
    Bytes damaged = ReadBytes(DataFile());
    // Counts back from the end of the file: the entries are its last 100 records, all of
    // sizeof(DatRecord) bytes. This holds only while nothing is stored after them.
    const std::size_t entriesAt = damaged.size() - 100 * sizeof(DatRecord);
    // Blanks the records with index 40 to 50, leaving 100 - 11 = 89 for repair to find.
    std::fill_n(damaged.begin() + std::ptrdiff_t(entriesAt + 40 * sizeof(DatRecord)),
                11 * sizeof(DatRecord), 0);
    WriteBytes(DataFile(), damaged);

    const CliRun repair = Cli({"repair"});
    ASSERT_EQ(repair.status, 0) << repair.err;
    EXPECT_NE(repair.out.find("자료 89"), std::string::npos) << repair.out;
    // Repair alone leaves the backup untouched; it is the following add that mirrors the ledger
    // and has to move the old backup aside first.
    EXPECT_EQ(ReadBytes(BackupFile()), backedUp);

    const CliRun added = Cli({"add"}, kEntry);
    ASSERT_EQ(added.status, 0) << added.err;
    const fs::path kept = DataFolder() / "Money.Bak.1";
    EXPECT_EQ(ReadBytes(kept), backedUp);
    EXPECT_NE(added.err.find(kept.string() + "에 보관했습니다"), std::string::npos) << added.err;
    EXPECT_EQ(ReadBytes(BackupFile()), ReadBytes(DataFile()));
    LedgerCounts counts;
    ASSERT_EQ(CountLedgerFile(BackupFile(), counts), 0);
    // The 89 salvaged entries plus the one just added.
    EXPECT_EQ(counts.entries, 90);

    // Said and kept once: the next add mirrors onto a backup in step.
    const CliRun next = Cli(
        {"add"},
        R"({"year":2026,"month":12,"day":31,"kind":0,"subKind":1,"category":"식비","memo":"또","amount":6})");
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err.find("보관했습니다"), std::string::npos) << next.err;
    EXPECT_FALSE(fs::exists(DataFolder() / "Money.Bak.2"));
    EXPECT_EQ(ReadBytes(kept), backedUp);
}

TEST_F(CliDamageTest, RepairOfACleanFileChangesNothing) {
    WriteEntries(3);
    const Bytes good = ReadBytes(DataFile());
    const CliRun run = Cli({"repair"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("손상된 곳이 없어"), std::string::npos) << run.out;
    EXPECT_EQ(ReadBytes(DataFile()), good);
    // No kept copy either: with nothing to mend, repair doesn't set the file aside.
    EXPECT_FALSE(fs::exists(DataFolder() / "Money.Damaged"));
}

TEST_F(CliDamageTest, ATrailingPartialEntryIsNoDamage) {
    // What a killed append leaves: the start of an entry.
    WriteEntries(3);
    Bytes file = ReadBytes(DataFile());
    const Bytes entry = BytesOf(Entry(2026, 12, 31, kCash, 1, u"식비", u"반쯤", 7));
    // Only the first 100 bytes of a record are appended, so the file no longer ends on a record
    // boundary.
    file.insert(file.end(), entry.begin(), entry.begin() + 100);
    WriteBytes(DataFile(), file);
    const CliRun list = Cli({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // One line per whole entry; the fragment is neither listed nor reported through the exit
    // status.
    EXPECT_EQ(Lines(list.out).size(), 3u);
    EXPECT_EQ(Cli({"add"}, kEntry).status, 0);
    // Three original entries and the new one: the fragment doesn't block the add and doesn't turn
    // into an entry of its own.
    EXPECT_EQ(ReadLedger().entries.size(), 4u);
}

// A folder on a read-only medium: a read-only tmpfs as root, a folder without write permission
// otherwise.
class ReadOnlyFolder {
public:
    // Root normally passes over permission bits, so for root only a read-only mount stops writes.
    // The tmpfs starts out writable and hides whatever the folder held, so files must be put in
    // after construction. If the mount fails, mounted_ stays false and Seal reports it.
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder_);
        if (geteuid() == 0) {
            mounted_ = mount("kovarin-ro", folder_.c_str(), "tmpfs", 0, "size=16m,mode=0700") == 0;
        }
    }
    // Call after filling the folder.
    bool Seal() {
        if (mounted_) {
            // A remount changes the flags of the existing mount and keeps its files; a fresh mount
            // would cover them with an empty one.
            return mount("kovarin-ro", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) ==
                   0;
        }
        // Mode 0500 still lets the owner list and enter the folder but not create or replace files
        // in it. Root without a mount gets false here, because the mode would not hold it back.
        return geteuid() != 0 && chmod(folder_.c_str(), 0500) == 0;
    }
    // Undoes whichever method was used, so the folder can be deleted afterwards. It also runs when
    // the test leaves early through a skip or a failed assertion.
    ~ReadOnlyFolder() {
        if (mounted_) {
            umount(folder_.c_str());
        } else {
            chmod(folder_.c_str(), 0700);
        }
    }
    // A copy would unmount or reopen the folder a second time, while the other object still relies
    // on it.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    fs::path folder_;
    bool mounted_ = false;
};

TEST_F(CliDamageTest, ReadingCommandsWorkOnAReadOnlyFolder) {
    const fs::path folder = home_ / "medium";
    // Being a local, it is destroyed before the fixture's home_, which then finds an ordinary
    // writable folder.
    ReadOnlyFolder medium(folder);
    LedgerCollections l;
    l.expenseCategories.names = {u"식비"};
    l.entries.push_back(Entry(2026, 12, 1, kCash, 1, u"식비", u"점심", 4500));
    ASSERT_TRUE(WriteLedgerFile(folder / "Money.Dat", l));
    // Skips rather than fails where neither method works, for example as root without the right to
    // mount.
    if (!medium.Seal()) GTEST_SKIP() << "no read-only folder can be made here";
    const Bytes before = ReadBytes(folder / "Money.Dat");

    const CliRun list = Cli({"--data", folder.string(), "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("점심"), std::string::npos);
    EXPECT_EQ(Cli({"--data", folder.string(), "info"}).status, 0);
    EXPECT_EQ(Cli({"--data", folder.string(), "balances"}).status, 0);

    // Repair is refused here although the ledger is sound; in a writable folder the same command
    // on a sound file ends with 0. The first element spells out its type because the braced ones
    // after it can't be deduced by themselves.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add"}, {"account", "add", "신한"}, {"repair"}}) {
        std::vector<std::string> full{"--data", folder.string()};
        full.insert(full.end(), args.begin(), args.end());
        const CliRun run = Cli(full, kEntry);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_NE(run.err.find("읽기 전용"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadBytes(folder / "Money.Dat"), before);
}

}  // namespace
}  // namespace kov::test
