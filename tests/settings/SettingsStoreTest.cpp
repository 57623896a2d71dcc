/*
 * Checks how SettingsStore carries settings between the Settings members and a registry file on
 * disk, and what it does when that file is missing, damaged or unwritable. Tests on the fixture
 * plant raw values or file bytes, load them through store_, and then compare three things: the
 * members, the damage report, and the values read back through a separate key. Prepare has to come
 * before Load, and loops close store_ before planting the next case in the same file. Expected
 * values are built byte by byte, so a change of stored type or layout fails even when the members
 * still look right.
 */
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/Password.h"
#include "support/TestSupport.h"

namespace kov {
namespace {

using platform::RecordingMessageSink;
using platform::RegistryKey;
using platform::RegType;
// A stored value as its type and bytes, comparable as a whole.
using Value = std::pair<RegType, std::vector<std::uint8_t>>;
using Values = std::map<std::u16string, Value>;

// Given to store_ as the program's folder, so it is also the expected DataPath and BackupPath
// whenever the file holds none.
constexpr std::u16string_view kProgramFolder = u"/opt/kovarin";
// The exact texts RemoveSettings has to show: this question first, then, if it is accepted, one of
// the two results below.
const std::u16string kAsk = u"레지스트리를 제거하시겠습니까?";
const std::u16string kRemoved = u"성공적으로 제거했습니다";
const std::u16string kFailed = u"실패하였습니다";

// The member pointer lets one loop compare every plain number, in a Settings object as well as in
// the file.
struct NumberDefault {
    std::u16string_view name;
    std::int32_t value;
    std::int32_t Settings::*member;
};
// The defaults of the view and backup numbers. The first-start test adds four values of its own to
// these eleven, so a new row here also changes the totals of 15 checked below.
const NumberDefault kNumberDefaults[] = {
    {u"BackupOnTheFly", 0, &Settings::backupOnTheFly},
    {u"ViewIcon", 1, &Settings::viewIcon},
    {u"ViewColorExpense", 0, &Settings::viewColorExpense},
    {u"ViewMonthLevel", 2, &Settings::viewMonthLevel},
    {u"ViewYearLevel", 3, &Settings::viewYearLevel},
    {u"ViewSettleStartDay", 1, &Settings::viewSettleStartDay},
    {u"ViewUnpaid1", 0, &Settings::viewUnpaid1},
    {u"ViewUnpaid2", 1, &Settings::viewUnpaid2},
    {u"ViewNewLine1", 1, &Settings::viewNewLine1},
    {u"ViewNewLine2", 2, &Settings::viewNewLine2},
    {u"ViewLastMonthCard", 0, &Settings::viewLastMonthCard},
};

// The digest is returned by value because PasswordDigest fills an output argument.
Digest DigestOf(std::u16string_view text) {
    Digest digest{};
    PasswordDigest(text, digest);
    return digest;
}

// The macro has to expand to a string literal: the u"" in front joins with it and turns the whole
// into UTF-16 text.
Digest DefaultDigest() { return DigestOf(u"" KOVARIN_DEFAULT_PASSWORD_FOR_TESTS); }

// Lays the number out lowest byte first, as four bytes. 65792 (0x00010100) becomes 0, 1, 1, 0. The
// cast to unsigned keeps the shifts well defined for negative values.
Value Number(std::int32_t value) {
    const auto bits = std::uint32_t(value);
    return {RegType::Number,
            {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
             std::uint8_t(bits >> 24)}};
}

// Stores each UTF-16 unit low byte first and then a two-byte terminator, so a text of n units
// takes 2n + 2 bytes.
Value String(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(std::uint8_t(unit & 0xff));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
    // Even the empty text has these two bytes, which keeps a stored empty string distinct from a
    // value without any bytes.
    bytes.insert(bytes.end(), {0, 0});
    return {RegType::String, bytes};
}

// The raw digest bytes, with neither length nor terminator added.
Value Binary(const Digest& digest) {
    return {RegType::Binary, std::vector<std::uint8_t>(digest.begin(), digest.end())};
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and a
// store that has loaded nothing.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Values stored before the program starts.
    void Prepare(const Values& values) {
        // Uses a key of its own that is gone when Prepare returns, so the values reach store_
        // through the file and not through shared state.
        auto key = RegistryKey::OpenOrCreate(file_, kSettingsKey);
        // ASSERT macros return from the function they stand in, which is why Prepare returns void.
        // A failure here ends Prepare, not the test that called it.
        ASSERT_TRUE(key);
        for (const auto& [name, value] : values) {
            // Write reports success as 0. Writing a name again replaces its value, which the loops
            // over damaged values rely on.
            ASSERT_EQ(key->Write(name, value.first, value.second.data(), value.second.size()), 0);
        }
    }

    // What the file holds now, read by a key of its own (only read, never written through).
    Values Stored() const {
        // Opened anew on every call, so a test sees what has reached the file and not what store_
        // holds in memory.
        auto key = RegistryKey::OpenOrCreate(file_, kSettingsKey);
        if (!key) return {};
        Values values;
        // The map sorts by name, so comparisons do not depend on the order of values in the file.
        for (const auto& [name, value] : key->Values()) values[name] = {value.type, value.bytes};
        return values;
    }

    // Gives nullopt for a name that is not stored, which keeps a missing value apart from a stored
    // empty text.
    std::optional<Value> StoredValue(const std::u16string& name) const {
        const Values values = Stored();
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }

    // Starts from a fresh Settings, so nothing from an earlier load can leak into the result.
    // Tests that need stale members call LoadSettings themselves.
    Settings Load() {
        Settings settings;
        store_.LoadSettings(settings);
        return settings;
    }

    // The order of these three members matters: file_ is built from dir_ and store_ from file_.
    // Destruction runs the other way, so store_ is gone before the folder object is.
    test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "config/registry.reg";
    SettingsStore store_{file_, std::u16string(kProgramFolder)};
};

// With nothing stored, each default must appear both in its member and in the file. HashCode2 has
// no default: its absence is what says that there is no second password.
TEST_F(SettingsStoreTest, FirstStartWritesEveryDefaultButHashCode2) {
    const Settings settings = Load();
    ASSERT_TRUE(store_.key());

    EXPECT_EQ(settings.dataPath, kProgramFolder);
    EXPECT_EQ(settings.backupPath, kProgramFolder);
    for (const NumberDefault& number : kNumberDefaults) {
        // The names are plain ASCII, so narrowing each unit to a char loses nothing in the failure
        // message.
        EXPECT_EQ(settings.*number.member, number.value)
            << std::string(number.name.begin(), number.name.end());
    }
    EXPECT_EQ(settings.StartUpMode(), 0);
    EXPECT_EQ(settings.hashCode1, DefaultDigest());
    EXPECT_FALSE(settings.hasPassword2);

    Values expected = {
        {u"DataPath", String(kProgramFolder)},
        {u"BackupPath", String(kProgramFolder)},
        {u"StartUpMode", Number(0)},
        {u"HashCode1", Binary(DefaultDigest())},
    };
    for (const NumberDefault& number : kNumberDefaults) {
        expected.emplace(number.name, Number(number.value));
    }
    EXPECT_EQ(Stored(), expected);
    // Eleven numbers, two folders, StartUpMode and HashCode1.
    EXPECT_EQ(Stored().size(), 15u);
}

TEST_F(SettingsStoreTest, StoredValuesAreKept) {
    const Digest password1 = DigestOf(u"1234");
    Values values = {
        {u"DataPath", String(u"/data")}, {u"BackupPath", String(u"")},
        {u"ViewMonthLevel", Number(7)},  {u"ViewSettleStartDay", Number(30)},
        {u"BackupOnTheFly", Number(1)},  {u"HashCode1", Binary(password1)},
    };
    Prepare(values);
    // Read back before loading, so the later comparison covers exactly what was in the file when
    // the program started.
    const Values before = Stored();

    const Settings settings = Load();
    EXPECT_EQ(settings.dataPath, u"/data");
    EXPECT_EQ(settings.backupPath, u"");  // the root folder
    EXPECT_EQ(settings.viewMonthLevel, 7);
    EXPECT_EQ(settings.viewSettleStartDay, 30);
    EXPECT_EQ(settings.backupOnTheFly, 1);
    EXPECT_EQ(settings.hashCode1, password1);
    // The present values are untouched; only the missing ones were added.
    const Values after = Stored();
    // at() throws for a missing name, so a value dropped by the load fails the test just as a
    // changed one does.
    for (const auto& [name, value] : before) EXPECT_EQ(after.at(name), value);
}

// The lowest byte is startNewEntry, the next askPassword, the third securityHigh: 65793 is 65536 +
// 256 + 1 and sets all three, while 256 sets askPassword alone. StartUpMode() has to put the same
// number together again.
TEST_F(SettingsStoreTest, StartUpModeIsSplitIntoItsThreeBytes) {
    struct Case {
        std::int32_t mode;
        std::uint8_t startNewEntry, askPassword, securityHigh;
    };
    const Case cases[] = {
        {65793, 1, 1, 1}, {256, 0, 1, 0}, {1, 1, 0, 0}, {65536, 0, 0, 1}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Prepare({{u"StartUpMode", Number(c.mode)}});
        const Settings settings = Load();
        EXPECT_EQ(settings.startNewEntry, c.startNewEntry) << c.mode;
        EXPECT_EQ(settings.askPassword, c.askPassword) << c.mode;
        EXPECT_EQ(settings.securityHigh, c.securityHigh) << c.mode;
        EXPECT_EQ(settings.StartUpMode(), c.mode);
        // Closing lets the next round plant its value while the store has no key open.
        store_.Close();
    }
}

// A folder that is stored but cannot be used is neither replaced nor written: the ledger is
// elsewhere, not in the program's folder. Only a missing one gets the program's folder.
TEST_F(SettingsStoreTest, StoredFolderThatCannotBeUsedIsKeptAndReported) {
    // The slash counts towards the length: 1 + 254 gives 255 characters, the longest path
    // accepted, and the next one is a single character over.
    const std::u16string folder255 = u"/" + std::u16string(254, u'd');
    const std::u16string folder256 = u"/" + std::u16string(255, u'd');
    const std::u16string program(kProgramFolder);
    using P = FolderProblem;
    // A folder of nullopt is one that is not stored at all. Rows name a damage only where one is
    // expected, and the wanted member text is not compared for a damaged folder.
    struct Case {
        const char* name;
        std::optional<Value> dataPath, backupPath;
        std::u16string wantData, wantBackup;  // the members, when usable
        FolderDamage dataDamage = {}, backupDamage = {};
    };
    // TooLong and Relative report the stored text, while Unreadable has none to report. A path
    // counts as relative when it does not begin with a slash, so "~/backup" does too; the empty
    // text is the exception and means the root. A string without its terminator is still read
    // whole: the four bytes '/', 0, 'd', 0 give "/d".
    const Case cases[] = {
        {"255 characters fit", String(folder255), String(u"/b"), folder255, u"/b"},
        {"the root is the empty text", String(u""), String(u"/b"), u"", u"/b"},
        {"256 characters", String(folder256), String(u"/b"), {}, u"/b", {P::TooLong, folder256}},
        {"DataPath stored as a number", Number(5), String(u"/b"), {}, u"/b", {P::Unreadable, {}}},
        {"BackupPath stored as binary",
         String(u"/data"),
         Binary(Digest{}),
         u"/data",
         {},
         {},
         {P::Unreadable, {}}},
        {"DataPath without its terminator", Value{RegType::String, {'/', 0, 'd', 0}}, String(u"/b"),
         u"/d", u"/b"},
        {"relative DataPath",
         String(u"data/Kovarin"),
         String(u"/b"),
         {},
         u"/b",
         {P::Relative, u"data/Kovarin"}},
        {"relative BackupPath",
         String(u"/data"),
         String(u"~/backup"),
         u"/data",
         {},
         {},
         {P::Relative, u"~/backup"}},
        {"both damaged", String(u"."), Number(1), {}, {}, {P::Relative, u"."}, {P::Unreadable, {}}},
        {"missing BackupPath keeps DataPath", String(u"/data"), std::nullopt, u"/data", program},
        {"missing DataPath keeps BackupPath", std::nullopt, String(u"/b"), program, u"/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a folder stored by the row before would still be there in the rows that
        // need it missing.
        std::filesystem::remove(file_);
        Values values;
        if (c.dataPath) values.emplace(u"DataPath", *c.dataPath);
        if (c.backupPath) values.emplace(u"BackupPath", *c.backupPath);
        Prepare(values);

        const Settings settings = Load();
        // A copy, so the report stays as this load left it whatever the store does later.
        const SettingsDamage damage = store_.damage();
        EXPECT_EQ(damage.dataPath.problem, c.dataDamage.problem);
        EXPECT_EQ(damage.dataPath.text, c.dataDamage.text);
        EXPECT_EQ(damage.backupPath.problem, c.backupDamage.problem);
        EXPECT_EQ(damage.backupPath.text, c.backupDamage.text);
        // Folders() is true as soon as either of the two is damaged.
        EXPECT_EQ(damage.Folders(),
                  c.dataDamage.problem != P::None || c.backupDamage.problem != P::None);
        if (c.dataDamage.problem == P::None) {
            EXPECT_EQ(settings.dataPath, c.wantData);
        }
        if (c.backupDamage.problem == P::None) {
            EXPECT_EQ(settings.backupPath, c.wantBackup);
        }
        store_.Close();
        // What was stored stays; only a missing folder was written.
        EXPECT_EQ(StoredValue(u"DataPath"), c.dataPath ? *c.dataPath : String(program));
        EXPECT_EQ(StoredValue(u"BackupPath"), c.backupPath ? *c.backupPath : String(program));
    }
}

// A relative path is quoted, since its text tells the user which folder was meant. An overlong one
// is named only by its problem, although its text is known, and an unreadable value has no text to
// show.
TEST_F(SettingsStoreTest, DamagedFoldersAreNamedWithTheirValues) {
    EXPECT_EQ(DescribeFolderDamage(u"DataPath", {FolderProblem::Relative, u"data"}),
              u"DataPath \"data\" (상대 경로)");
    EXPECT_EQ(DescribeFolderDamage(u"BackupPath", {FolderProblem::Unreadable, {}}),
              u"BackupPath (읽을 수 없는 값)");
    EXPECT_EQ(DescribeFolderDamage(u"DataPath", {FolderProblem::TooLong, u"/x"}),
              u"DataPath (255자보다 긴 경로)");
}

// An unreadable DataPath leaves the member empty, and the empty text also means the root. A check
// against the member, as WriteString makes, would take a chosen root for unchanged and leave the
// damaged value in the file, so StoreFolder writes regardless.
TEST_F(SettingsStoreTest, AChosenFolderIsStoredEvenWhenTheMemberHoldsIt) {
    Prepare({{u"DataPath", Number(5)}, {u"BackupPath", String(u"/b")}});
    Settings settings = Load();
    ASSERT_EQ(store_.damage().dataPath.problem, FolderProblem::Unreadable);
    ASSERT_EQ(settings.dataPath, u"");
    EXPECT_EQ(store_.StoreFolder(u"DataPath", u"", settings.dataPath), 0);  // the root
    EXPECT_EQ(StoredValue(u"DataPath"), String(u""));
    EXPECT_EQ(store_.StoreFolder(u"DataPath", u"/chosen", settings.dataPath), 0);
    EXPECT_EQ(settings.dataPath, u"/chosen");
    // Loading again on the open store renews the damage report, which now finds a whole value.
    const Settings next = Load();
    EXPECT_FALSE(store_.damage().Folders());
    EXPECT_EQ(next.dataPath, u"/chosen");
    store_.Close();
    // Without a key there is nowhere to store the choice, and unlike the plain writes StoreFolder
    // tells its caller so.
    EXPECT_EQ(store_.StoreFolder(u"DataPath", u"/late", settings.dataPath), -1);
}

// A number counts only with the Number type and exactly four bytes; three or five bytes fail like
// a string does. Unlike a folder, a bad number is overwritten at once, since losing a view choice
// does not hide the ledger.
TEST_F(SettingsStoreTest, NumberOfTheWrongTypeOrSizeIsReplacedByItsDefault) {
    Prepare({
        {u"ViewIcon", String(u"5")},
        {u"ViewYearLevel", {RegType::Binary, {7, 0}}},
        {u"ViewNewLine2", {RegType::Number, {4, 0, 0}}},
        {u"ViewUnpaid2", {RegType::Number, {2, 0, 0, 0, 0}}},
    });
    const Settings settings = Load();
    EXPECT_EQ(settings.viewIcon, 1);
    EXPECT_EQ(settings.viewYearLevel, 3);
    EXPECT_EQ(settings.viewNewLine2, 2);
    EXPECT_EQ(settings.viewUnpaid2, 1);
    EXPECT_EQ(StoredValue(u"ViewIcon"), Number(1));
    EXPECT_EQ(StoredValue(u"ViewYearLevel"), Number(3));
    EXPECT_EQ(StoredValue(u"ViewNewLine2"), Number(2));
    EXPECT_EQ(StoredValue(u"ViewUnpaid2"), Number(1));
    EXPECT_FALSE(store_.damage().startUpMode);
}

// Whether the ledger was locked cannot be told from a StartUpMode that cannot be read: it is,
// with the password asked at start.
TEST_F(SettingsStoreTest, StartUpModeThatCannotBeReadLocksTheLedger) {
    // The first case spells a valid mode in digits: text is not parsed as a number. The second has
    // the right type but two bytes instead of four.
    const Value cases[] = {String(u"65793"), {RegType::Number, {1, 1}}, Binary(Digest{})};
    for (const Value& stored : cases) {
        Prepare({{u"StartUpMode", stored}});
        const Settings settings = Load();
        EXPECT_TRUE(store_.damage().startUpMode);
        EXPECT_EQ(settings.askPassword, 1);
        EXPECT_EQ(settings.securityHigh, 1);
        EXPECT_EQ(settings.startNewEntry, 0);
        store_.Close();
        // The file receives the same state the members got: 65536 + 256 + 0, locked and without a
        // new entry at start.
        EXPECT_EQ(StoredValue(u"StartUpMode"), Number(65792));
        // The comma operator runs Load first and then reads the report of that load.
        EXPECT_FALSE((Load(), store_.damage().startUpMode));  // told once: the value is whole now
        store_.Close();
    }
}

// A damaged digest never becomes the default password's: no text matches password 1, and the
// value stays as it is until a password is set.
TEST_F(SettingsStoreTest, HashCode1ThatCannotBeReadMatchesNoPassword) {
    struct Case {
        const char* name;
        Value stored;
    };
    // The seven-character string takes 7 * 2 + 2 = 16 bytes, the size of a digest, so the type has
    // to be checked as well as the length. The binary rows lie on either side of that size.
    const Case cases[] = {
        {"a string", String(u"4a7d00112233445566778899aabbccdd")},
        {"a string of exactly 16 bytes", String(u"1234567")},
        {"8 binary bytes", {RegType::Binary, {1, 2, 3, 4, 5, 6, 7, 8}}},
        {"17 binary bytes", {RegType::Binary, std::vector<std::uint8_t>(17, 0x4a)}},
        {"a line that could not be read", {platform::kUnreadableType, {'"', 'H', '"'}}},
    };
    // The default password comes first, because falling back to it would open a ledger whose real
    // password was lost.
    const std::u16string tries[] = {u"" KOVARIN_DEFAULT_PASSWORD_FOR_TESTS, u"", u"1234", u"UDLR"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare({{u"HashCode1", c.stored}, {u"StartUpMode", Number(65792)}});
        Settings settings = Load();
        EXPECT_TRUE(store_.damage().password1);
        EXPECT_TRUE(settings.password1Damaged);
        EXPECT_EQ(settings.askPassword, 1);  // the lock stays on
        for (const std::u16string& text : tries) EXPECT_FALSE(MatchesPassword(settings, text));
        // Password 2, whole, still opens.
        settings.hashCode2 = DigestOf(u"UDLR");
        // Set by hand, as no HashCode2 is stored: damage to password 1 must not shut out the other
        // one.
        settings.hasPassword2 = true;
        EXPECT_TRUE(MatchesPassword(settings, u"UDLR"));
        store_.Close();
        // Type and bytes are both compared, so even the line of unreadable type must come through
        // the load unchanged.
        EXPECT_EQ(StoredValue(u"HashCode1"), c.stored);
    }
}

// Two flags decide along with the digests: hashCode2 counts only while hasPassword2 is set, and
// hashCode1 only while password1Damaged is not.
TEST_F(SettingsStoreTest, MatchesPasswordTakesEitherPassword) {
    Settings settings;
    settings.hashCode1 = DigestOf(u"1234");
    EXPECT_TRUE(MatchesPassword(settings, u"1234"));
    EXPECT_FALSE(MatchesPassword(settings, u"UDLR"));
    settings.hashCode2 = DigestOf(u"UDLR");
    EXPECT_FALSE(MatchesPassword(settings, u"UDLR"));  // not set
    settings.hasPassword2 = true;
    EXPECT_TRUE(MatchesPassword(settings, u"UDLR"));
    EXPECT_TRUE(MatchesPassword(settings, u"1234"));
    settings.password1Damaged = true;
    // The digest still matches here; the flag alone refuses it.
    EXPECT_FALSE(MatchesPassword(settings, u"1234"));
    EXPECT_TRUE(MatchesPassword(settings, u"UDLR"));
}

// Lines of the file that could not be read may have held any value: the folders, the lock and
// password 1 are then in doubt, and stay so at the next start, when the lines are gone.
TEST_F(SettingsStoreTest, SettingsLostWithUnreadableLinesStayInDoubt) {
    const std::string valid = "[Software\\Kovarin]\n\"ViewIcon\"=dword:00000000\n";
    struct Case {
        const char* name;
        std::string text;
    };
    // The three rows lose everything, lose a line below readable values, and lose the key's own
    // line, which leaves the values under it without a key to belong to.
    const Case cases[] = {
        {"zeroed file", std::string(200, '\0')},
        {"junk where the values were", valid + "\x01\x02junk\n"},
        {"damaged key line", "[Software\\Kov\n\"DataPath\"=\"/data\"\n\"StartUpMode\"=dword:0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file_);
        std::filesystem::create_directories(file_.parent_path());
        test::WriteBytes(file_, std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
        // The second start finds no unreadable lines any more, so the count cannot carry the
        // doubt; the folders, the lock and password 1 have to be reported again without it.
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "first start" : "next start");
            const Settings settings = Load();
            const SettingsDamage& damage = store_.damage();
            EXPECT_EQ(damage.unreadableLines > 0, start == 0);
            EXPECT_EQ(damage.dataPath.problem, FolderProblem::Unreadable);
            EXPECT_EQ(damage.backupPath.problem, FolderProblem::Unreadable);
            EXPECT_TRUE(damage.password1);
            EXPECT_EQ(settings.askPassword, 1);
            EXPECT_FALSE(MatchesPassword(settings, u"" KOVARIN_DEFAULT_PASSWORD_FOR_TESTS));
            EXPECT_EQ(settings.viewMonthLevel, 2);  // a view number just gets its default
            store_.Close();
        }
        // Clears the .bad file beside the registry file, so one case leaves nothing for the next.
        std::filesystem::remove(file_.string() + ".bad");
    }
}

// The guess LoadSettings is read ahead on: what it would most likely take, and nothing
// written or kept on the way, whatever the file holds.
TEST_F(SettingsStoreTest, GuessDataFolderReadsTheFileWithoutTouchingIt) {
    const std::string key = "[Software\\Kovarin]\n";
    // A want of nullopt means that no guess is given, which differs from guessing the program's
    // folder.
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no file
        std::optional<std::u16string> want;
    };
    // Of two DataPath lines the later one counts. The program's folder is guessed only when the
    // file is absent or was read whole without a DataPath; once a line is lost, that line may have
    // been the folder, so there is no guess.
    const Case cases[] = {
        {"no file yet", std::nullopt, std::u16string(kProgramFolder)},
        {"a stored folder", key + "\"DataPath\"=\"/data/ledger\"\n", u"/data/ledger"},
        {"given twice", key + "\"DataPath\"=\"/a\"\n\"DataPath\"=\"/b\"\n", u"/b"},
        {"no folder stored", key + "\"ViewIcon\"=dword:00000000\n", std::u16string(kProgramFolder)},
        {"another key only", "[Software\\Other]\n\"DataPath\"=\"/x\"\n",
         std::u16string(kProgramFolder)},
        {"a folder of the wrong type", key + "\"DataPath\"=dword:00000001\n", std::nullopt},
        {"lines lost", key + "\x01\x02junk\n\"ViewIcon\"=dword:00000000\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the folder too, so the case without a file can show that guessing does not
        // create it.
        std::filesystem::remove_all(file_.parent_path());
        std::vector<std::uint8_t> bytes;
        if (c.text) {
            std::filesystem::create_directories(file_.parent_path());
            bytes.assign(c.text->begin(), c.text->end());
            test::WriteBytes(file_, bytes);
        }
        EXPECT_EQ(SettingsStore::GuessDataFolder(file_, kProgramFolder), c.want);
        if (c.text) {
            EXPECT_EQ(test::ReadBytes(file_), bytes);
            EXPECT_FALSE(std::filesystem::exists(file_.string() + ".bad"));
        } else {
            EXPECT_FALSE(std::filesystem::exists(file_.parent_path()));
        }
    }
    // The last case left a regular file at this path, which has to go before a folder can take its
    // place.
    std::filesystem::remove_all(file_);
    std::filesystem::create_directories(file_);  // there, but no file to read
    EXPECT_EQ(SettingsStore::GuessDataFolder(file_, kProgramFolder), std::nullopt);
}

// Settings that are there but cannot be read are not taken for a first start.
TEST(SettingsStoreUnreadable, ASettingsFileThatCannotBeReadLeavesEverythingInDoubt) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "registry.reg");  // there, but no file to read
    SettingsStore store(dir / "registry.reg", u"/opt/kovarin");
    Settings settings;
    store.LoadSettings(settings);
    EXPECT_FALSE(store.key());
    EXPECT_TRUE(store.damage().fileUnreadable);
    // The path exists, so earlier settings may be in there: everything comes out in doubt and
    // locked. A path that cannot exist gets plain defaults instead, as
    // LoadFillsDefaultsAndWritesGoNowhere shows.
    EXPECT_TRUE(store.damage().Folders());
    EXPECT_TRUE(store.damage().password1);
    EXPECT_EQ(settings.askPassword, 1);
    EXPECT_FALSE(MatchesPassword(settings, u"" KOVARIN_DEFAULT_PASSWORD_FOR_TESTS));
}

// The flag is not stored anywhere itself; it follows from a whole HashCode2 being in the file.
TEST_F(SettingsStoreTest, HashCode2GivesHasPassword2) {
    const Digest password2 = DigestOf(u"UDLR");
    Prepare({{u"HashCode2", Binary(password2)}});
    Settings settings = Load();
    EXPECT_TRUE(settings.hasPassword2);
    EXPECT_EQ(settings.hashCode2, password2);
    EXPECT_EQ(StoredValue(u"HashCode2"), Binary(password2));
}

// Here the damaged value is removed, unlike a damaged HashCode1. The flag is set beforehand to
// show that loading clears it and does not merely leave it alone.
TEST_F(SettingsStoreTest, HashCode2StoredAsAStringIsDeleted) {
    Prepare({{u"HashCode2", String(u"4a7d00112233445566778899aabbccdd")}});
    Settings settings;
    settings.hasPassword2 = true;
    store_.LoadSettings(settings);
    EXPECT_FALSE(settings.hasPassword2);
    EXPECT_FALSE(StoredValue(u"HashCode2"));
    EXPECT_EQ(Stored().size(), 15u);
}

// The write methods compare the new value with the member passed in, not with the file. The
// members therefore have to mirror the file, or a needed write is skipped, which the first half
// shows by changing members behind the store's back.
TEST_F(SettingsStoreTest, WritesOnlyAChangedValue) {
    Settings settings = Load();
    const Values loaded = Stored();

    // The member already holds the value: nothing is written, even though the file differs.
    settings.viewIcon = 5;
    store_.WriteNumber(u"ViewIcon", 5, settings.viewIcon);
    settings.dataPath = u"/elsewhere";
    store_.WriteString(u"DataPath", u"/elsewhere", settings.dataPath);
    store_.WriteDigest(u"HashCode1", settings.hashCode1, settings.hashCode1);
    store_.WriteStartUpMode(0, settings);
    EXPECT_EQ(Stored(), loaded);

    // A changed value is written under its own name and nothing else moves.
    store_.WriteNumber(u"ViewIcon", 0, settings.viewIcon);
    EXPECT_EQ(settings.viewIcon, 0);
    // Carries each change forward, so every later comparison also proves that the earlier writes
    // are still in place.
    Values expected = loaded;
    expected[u"ViewIcon"] = Number(0);
    EXPECT_EQ(Stored(), expected);

    store_.WriteString(u"DataPath", u"/data", settings.dataPath);
    EXPECT_EQ(settings.dataPath, u"/data");
    expected[u"DataPath"] = String(u"/data");
    EXPECT_EQ(Stored(), expected);

    const Digest password1 = DigestOf(u"9876");
    store_.WriteDigest(u"HashCode1", password1, settings.hashCode1);
    EXPECT_EQ(settings.hashCode1, password1);
    expected[u"HashCode1"] = Binary(password1);
    EXPECT_EQ(Stored(), expected);

    store_.WriteStartUpMode(65792, settings);
    EXPECT_EQ(settings.startNewEntry, 0);
    EXPECT_EQ(settings.askPassword, 1);
    EXPECT_EQ(settings.securityHigh, 1);
    expected[u"StartUpMode"] = Number(65792);
    EXPECT_EQ(Stored(), expected);

    // Only the digest is passed, so hasPassword2 is not touched here; the next load derives it
    // from the stored value.
    store_.WriteDigest(u"HashCode2", password1, settings.hashCode2);
    expected[u"HashCode2"] = Binary(password1);
    EXPECT_EQ(Stored(), expected);
    store_.DeleteValue(u"HashCode2");
    expected.erase(u"HashCode2");
    EXPECT_EQ(Stored(), expected);

    // The next start reads what was written.
    SettingsStore restarted(file_, u"/other");
    Settings next;
    restarted.LoadSettings(next);
    EXPECT_EQ(next.viewIcon, 0);
    // The restarted store has another program folder, so "/data" can only have come from the file.
    EXPECT_EQ(next.dataPath, u"/data");
    EXPECT_EQ(next.hashCode1, password1);
    EXPECT_EQ(next.StartUpMode(), 65792);
    EXPECT_FALSE(next.hasPassword2);
}

// After Close the writes still update the members but no longer reach the file, which keeps the
// defaults written by the load.
TEST_F(SettingsStoreTest, NothingIsWrittenAfterClose) {
    Settings settings = Load();
    store_.Close();
    EXPECT_FALSE(store_.key());
    store_.WriteNumber(u"ViewIcon", 0, settings.viewIcon);
    store_.WriteString(u"DataPath", u"/data", settings.dataPath);
    EXPECT_EQ(settings.viewIcon, 0);  // the member still follows
    EXPECT_EQ(StoredValue(u"ViewIcon"), Number(1));
    EXPECT_EQ(StoredValue(u"DataPath"), String(kProgramFolder));
}

TEST_F(SettingsStoreTest, RemoveSettingsDeclinedKeepsEverything) {
    Settings settings = Load();
    const Values loaded = Stored();
    RecordingMessageSink messages;
    // The answer has to be queued before RemoveSettings asks its question.
    messages.QueueAnswer(false);
    // The results are 1 for declined, 0 for removed and -1 for a failed deletion. Declining shows
    // no second message.
    EXPECT_EQ(store_.RemoveSettings(messages), 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].question);
    EXPECT_EQ(messages.shown[0].text, kAsk);
    EXPECT_EQ(Stored(), loaded);

    // The key stays open.
    store_.WriteNumber(u"ViewIcon", 0, settings.viewIcon);
    EXPECT_EQ(StoredValue(u"ViewIcon"), Number(0));
}

TEST_F(SettingsStoreTest, RemoveSettingsAcceptedRemovesTheKeyUntilTheNextStart) {
    Settings settings = Load();
    store_.WriteString(u"DataPath", u"/data", settings.dataPath);
    // Moves the mode away from its default, so the 0 expected after the next start proves that the
    // old value is gone.
    store_.WriteStartUpMode(256, settings);

    RecordingMessageSink messages;
    messages.QueueAnswer(true);
    EXPECT_EQ(store_.RemoveSettings(messages), 0);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, kAsk);
    EXPECT_FALSE(messages.shown[1].question);
    EXPECT_EQ(messages.shown[1].text, kRemoved);
    EXPECT_FALSE(store_.key());
    EXPECT_EQ(test::ReadText(file_).find("Kovarin"), std::string::npos);

    // The members keep their values for the rest of the run; writes go nowhere.
    EXPECT_EQ(settings.dataPath, u"/data");
    store_.WriteNumber(u"ViewIcon", 0, settings.viewIcon);
    store_.WriteString(u"BackupPath", u"/b", settings.backupPath);
    EXPECT_EQ(settings.viewIcon, 0);
    // Checked again after the writes, since a write that reopened the key would bring the removed
    // settings back.
    EXPECT_EQ(test::ReadText(file_).find("Kovarin"), std::string::npos);

    // The next start is a first start again.
    Settings next = Load();
    EXPECT_EQ(next.dataPath, kProgramFolder);
    EXPECT_EQ(next.backupPath, kProgramFolder);
    EXPECT_EQ(next.viewIcon, 1);
    EXPECT_EQ(next.StartUpMode(), 0);
    EXPECT_EQ(next.hashCode1, DefaultDigest());
    EXPECT_EQ(Stored().size(), 15u);
}

TEST_F(SettingsStoreTest, RemoveSettingsReportsAFailedDeletion) {
    Load();
    // The registry's folder turns into a file, so the key can no longer be rewritten.
    std::filesystem::remove_all(file_.parent_path());
    // A regular file now stands where the folder was, so no registry file can be created below it.
    test::WriteBytes(file_.parent_path(), {'x'});

    RecordingMessageSink messages;
    messages.QueueAnswer(true);
    EXPECT_EQ(store_.RemoveSettings(messages), -1);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, kFailed);
    // The key is closed even though the deletion failed, so later writes do not go through it.
    EXPECT_FALSE(store_.key());
}

TEST(SettingsStoreUnopenable, LoadFillsDefaultsAndWritesGoNowhere) {
    test::TempDir dir;
    // A regular file as a parent makes the path below impossible to create. That is not a damaged
    // file, so loading gives defaults without any lock.
    test::WriteBytes(dir / "afile", {'x'});
    SettingsStore store(dir / "afile/sub/registry.reg", u"/opt/kovarin");

    // Whatever the members held before, they come out at their defaults.
    Settings settings;
    settings.dataPath = u"/old";
    settings.viewIcon = 9;
    settings.askPassword = 1;
    settings.hasPassword2 = true;
    settings.hashCode2 = DigestOf(u"1");
    store.LoadSettings(settings);
    EXPECT_FALSE(store.key());
    EXPECT_EQ(settings.dataPath, kProgramFolder);
    EXPECT_EQ(settings.backupPath, kProgramFolder);
    for (const NumberDefault& number : kNumberDefaults) {
        EXPECT_EQ(settings.*number.member, number.value);
    }
    EXPECT_EQ(settings.StartUpMode(), 0);
    EXPECT_EQ(settings.hashCode1, DefaultDigest());
    EXPECT_FALSE(settings.hasPassword2);
    EXPECT_EQ(settings.hashCode2, Digest{});

    store.WriteNumber(u"ViewIcon", 0, settings.viewIcon);
    store.WriteStartUpMode(1, settings);
    // Deleting has to cope with a store that has no key, just as the two writes above do.
    store.DeleteValue(u"HashCode2");
    EXPECT_EQ(settings.viewIcon, 0);
    EXPECT_EQ(settings.startNewEntry, 1);
    EXPECT_EQ(test::ReadText(dir / "afile"), "x");
}

}  // namespace
}  // namespace kov
