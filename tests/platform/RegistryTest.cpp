/*
 * Pins down how typed values are stored in a text file of bracketed keys, read back, and rescued
 * when the file is damaged. Most tests write through one RegistryKey and open a second one on the
 * same path, because only the second shows what reached the disk. Damage tests write the raw text
 * first, open it, and then compare three things: the damage report, the copy kept beside the file
 * and the rewritten file. One test calls the parser and the rewriter on strings alone, and the
 * last one also opens its files in a child process with little memory to spare.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "support/TestSupport.h"

namespace kov::platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using kov::test::ReadText;
using kov::test::TempDir;

// The key path appears in the file as the section line [Software\Kovarin], which the raw texts
// below spell out by hand.
constexpr std::u16string_view kKey = u"Software\\Kovarin";

void WriteText(const fs::path& file, const std::string& text) {
    kov::test::WriteBytes(file, Bytes(text.begin(), text.end()));
}

// Builds the stored form of a string: each UTF-16 unit low byte first, then a 0 unit. For example
// "A" gives 41 00 00 00, and U+AC00 gives 00 AC 00 00.
Bytes StringBytes(std::u16string_view text) {
    Bytes bytes;
    for (const char16_t unit : text) {
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// The outcome of one read. The tests below expect rc 0 for a value read, -1 for a missing one, -2
// for a buffer too small and -3 for a closed key; bytes stays empty unless rc is 0.
struct Got {
    int rc = 0;
    RegType type = RegType::Binary;
    Bytes bytes;
};

// Reads through a buffer of the given capacity and trims the result to the size reported, so a
// test can compare exact bytes or provoke a buffer that is too small.
Got ReadValue(const RegistryKey& key, std::u16string_view name, std::size_t capacity = 4096) {
    Got got;
    std::vector<std::uint8_t> buffer(capacity);
    std::size_t size = 0;
    got.rc = key.Read(name, got.type, buffer.data(), capacity, size);
    // Size may exceed the buffer when the read fails, as with 514 bytes for a capacity of 512, so
    // copying by it then would run past the end.
    if (got.rc == 0) got.bytes.assign(buffer.begin(), buffer.begin() + std::ptrdiff_t(size));
    return got;
}

// Follows links and returns the permission bits including set-id and sticky, so a comparison with
// 0600 is exact.
unsigned Mode(const fs::path& path) { return unsigned(fs::status(path).permissions()); }

TEST(RegistryTest, ThreeTypesSurviveReopenInPrivateFileAndFolder) {
    TempDir dir;
    // Neither config nor Kovarin exists yet, so opening has to create both levels, and both are
    // checked for mode 0700.
    const auto file = dir.path() / "config" / "Kovarin" / "registry.reg";
    // The 0x00 and 0xff bytes would be lost or changed if binary data were ever handled as text.
    const Bytes digest = {0x4a, 0x7d, 0x00, 0xff, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x80};
    {
        auto key = RegistryKey::OpenOrCreate(file, kKey);
        ASSERT_TRUE(key);
        EXPECT_EQ(Mode(file), 0600u);
        EXPECT_EQ(Mode(dir.path() / "config"), 0700u);
        EXPECT_EQ(Mode(dir.path() / "config" / "Kovarin"), 0700u);
        EXPECT_EQ(key->WriteString(u"DataPath", u"/home/나/가계부"), 0);
        EXPECT_EQ(key->WriteNumber(u"ViewIcon", 1), 0);
        // Minus two is stored as the 32-bit pattern fffffffe, which reads back low byte first as
        // fe ff ff ff.
        EXPECT_EQ(key->WriteNumber(u"Negative", -2), 0);
        EXPECT_EQ(key->WriteBinary(u"HashCode1", digest.data(), digest.size()), 0);
        // A null pointer is accepted with length 0, and the value must still exist after
        // reopening, with no bytes.
        EXPECT_EQ(key->WriteBinary(u"Empty", nullptr, 0), 0);
    }
    // The first key went out of scope above, so these reads depend on the file alone.
    auto key = RegistryKey::OpenOrCreate(file, kKey);
    ASSERT_TRUE(key);
    struct Expect {
        std::u16string_view name;
        RegType type;
        Bytes bytes;
    };
    const Expect expects[] = {
        {u"DataPath", RegType::String, StringBytes(u"/home/나/가계부")},
        {u"ViewIcon", RegType::Number, {1, 0, 0, 0}},
        {u"Negative", RegType::Number, {0xfe, 0xff, 0xff, 0xff}},
        {u"HashCode1", RegType::Binary, digest},
        {u"Empty", RegType::Binary, {}},
    };
    for (const auto& e : expects) {
        const Got got = ReadValue(*key, e.name);
        EXPECT_EQ(got.rc, 0);
        EXPECT_EQ(got.type, e.type);
        EXPECT_EQ(got.bytes, e.bytes);
    }
    // Checked again because the five writes since creation must not have loosened the mode.
    EXPECT_EQ(Mode(file), 0600u);
}

TEST(RegistryTest, FileHoldsReadableLines) {
    TempDir dir;
    const auto file = dir / "registry.reg";
    auto key = RegistryKey::OpenOrCreate(file, kKey);
    ASSERT_TRUE(key);
    key->WriteString(u"DataPath", u"/home/me/.local/share/Kovarin");
    key->WriteNumber(u"ViewIcon", 1);
    const std::uint8_t hash[] = {0x4a, 0x7d, 0x0f};
    key->WriteBinary(u"HashCode1", hash, sizeof hash);
    // Values stand in the order they were written, numbers as eight hex digits, binary as
    // comma-separated bytes, and a blank line closes the key.
    EXPECT_EQ(ReadText(file),
              "[Software\\Kovarin]\n"
              "\"DataPath\"=\"/home/me/.local/share/Kovarin\"\n"
              "\"ViewIcon\"=dword:00000001\n"
              "\"HashCode1\"=hex:4a,7d,0f\n"
              "\n");
}

TEST(RegistryTest, BufferMustHoldWholeValue) {
    TempDir dir;
    auto key = RegistryKey::OpenOrCreate(dir / "registry.reg", kKey);
    ASSERT_TRUE(key);
    // 255 units take 510 bytes and the closing 0 unit two more, which is exactly 512; one more
    // unit makes 514 and no longer fits.
    ASSERT_EQ(key->WriteString(u"Fits", std::u16string(255, u'가')), 0);
    ASSERT_EQ(key->WriteString(u"TooLong", std::u16string(256, u'가')), 0);

    EXPECT_EQ(ReadValue(*key, u"Fits", 512).rc, 0);
    EXPECT_EQ(ReadValue(*key, u"Fits", 512).bytes.size(), 512u);

    // The fill byte shows whether a failed read touched the buffer, and starting type as Binary
    // shows that the real type is reported even then.
    std::vector<std::uint8_t> buffer(512, 0xAB);
    RegType type = RegType::Binary;
    std::size_t size = 0;
    EXPECT_EQ(key->Read(u"TooLong", type, buffer.data(), buffer.size(), size), -2);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(512, 0xAB));  // nothing copied
    EXPECT_EQ(type, RegType::String);
    EXPECT_EQ(size, 514u);
}

TEST(RegistryTest, MissingAndDeletedValues) {
    TempDir dir;
    const auto file = dir / "registry.reg";
    {
        auto key = RegistryKey::OpenOrCreate(file, kKey);
        ASSERT_TRUE(key);
        EXPECT_EQ(ReadValue(*key, u"Nothing").rc, -1);
        key->WriteNumber(u"HashCode2", 5);
        key->WriteNumber(u"Other", 6);
        EXPECT_EQ(key->DeleteValue(u"HashCode2"), 0);
        EXPECT_EQ(ReadValue(*key, u"HashCode2").rc, -1);
        // Deleting a value that is already gone reports -1, the same code as reading a missing
        // one.
        EXPECT_EQ(key->DeleteValue(u"HashCode2"), -1);
        EXPECT_EQ(key->DeleteValue(u"hashcode2"), -1);
    }
    // A fresh open proves that the deletion reached the file and took only the named value with
    // it.
    auto key = RegistryKey::OpenOrCreate(file, kKey);
    EXPECT_EQ(ReadValue(*key, u"HashCode2").rc, -1);
    EXPECT_EQ(ReadValue(*key, u"Other").rc, 0);
}

TEST(RegistryTest, NamesCompareExactlyAndKeepFileOrder) {
    TempDir dir;
    const auto file = dir / "registry.reg";
    {
        auto key = RegistryKey::OpenOrCreate(file, kKey);
        key->WriteNumber(u"b", 1);
        key->WriteNumber(u"a", 2);
        key->WriteNumber(u"B", 3);
        key->WriteNumber(u"b", 4);  // replaced in place
    }
    auto key = RegistryKey::OpenOrCreate(file, kKey);
    // Adding after a reopen puts c last, behind the order read from the file. The second write to
    // b above changed its number from 1 to 4 but not its place, and B stayed a separate value.
    key->WriteNumber(u"c", 5);
    std::vector<std::u16string> names;
    for (const auto& [name, value] : key->Values()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"b", u"a", u"B", u"c"}));
    EXPECT_EQ(ReadValue(*key, u"b").bytes, (Bytes{4, 0, 0, 0}));
    EXPECT_EQ(ReadValue(*key, u"B").bytes, (Bytes{3, 0, 0, 0}));
}

TEST(RegistryTest, ClosedKeyRefusesEverything) {
    TempDir dir;
    auto key = RegistryKey::OpenOrCreate(dir / "registry.reg", kKey);
    key->WriteNumber(u"ViewIcon", 1);
    key->Close();
    EXPECT_TRUE(key->closed());
    // Closing leaves the object usable, but reads, writes and deletions now answer -3 instead of
    // touching the data.
    EXPECT_EQ(ReadValue(*key, u"ViewIcon").rc, -3);
    EXPECT_EQ(key->WriteNumber(u"ViewIcon", 2), -3);
    EXPECT_EQ(key->DeleteValue(u"ViewIcon"), -3);
    // The number is still 1, so the refused write of 2 did not get to the file either.
    auto again = RegistryKey::OpenOrCreate(dir / "registry.reg", kKey);
    EXPECT_EQ(ReadValue(*again, u"ViewIcon").bytes, (Bytes{1, 0, 0, 0}));
}

TEST(RegistryTest, HostileStringsRoundTripAsValuesAndNames) {
    // Quotes, backslashes and line breaks are what the file format itself is built from. The text
    // holding [Other\Key] would start a new section if its line breaks were written as they are.
    const std::u16string texts[] = {
        u"",
        u"say \"hi\"",
        u"C:\\Money\\",
        u"\\",
        u"\\\"",
        u"\"",
        u"line1\nline2\n",
        u"\n[Other\\Key]\n\"X\"=dword:1",
        u"crlf\r\nend",
        u"\t탭 가계부 수입/지출 \U0001F4B0",
        u"\\n is not a newline",
        u"\"=\"",
        u"end\\",
    };
    TempDir dir;
    const auto file = dir / "registry.reg";
    {
        auto key = RegistryKey::OpenOrCreate(file, kKey);
        ASSERT_TRUE(key);
        int i = 0;
        for (const auto& text : texts) {
            // Since i goes up inside this call, the first text is stored as "va" and the number on
            // the next line is already 1. The reading loop below steps i the same way, so its
            // comparison matches.
            ASSERT_EQ(key->WriteString(u"v" + std::u16string(1, char16_t(u'a' + i++)), text), 0);
            // The suffix keeps this name apart from the "v" names and makes even the empty text
            // usable as a name.
            ASSERT_EQ(key->WriteNumber(text + u"#name", i), 0);
        }
    }
    auto key = RegistryKey::OpenOrCreate(file, kKey);
    ASSERT_TRUE(key);
    // Two values per text: a hostile string that broke out of its line would add or lose some.
    EXPECT_EQ(key->Values().size(), 2 * std::size(texts));
    int i = 0;
    for (const auto& text : texts) {
        const Got got = ReadValue(*key, u"v" + std::u16string(1, char16_t(u'a' + i++)));
        EXPECT_EQ(got.rc, 0);
        EXPECT_EQ(got.type, RegType::String);
        EXPECT_EQ(got.bytes, StringBytes(text));
        const Got named = ReadValue(*key, text + u"#name");
        EXPECT_EQ(named.rc, 0);
        EXPECT_EQ(named.bytes, (Bytes{std::uint8_t(i), 0, 0, 0}));
    }
}

TEST(RegistryTest, StringBytesWithoutTextFormKeepTheirBytes) {
    // None of these can be written as quoted text and come back the same, yet each must return
    // with type String and unchanged bytes. The empty one differs from an empty string, which
    // would hold the two bytes of its 0 unit.
    const Bytes cases[] = {
        {'a', 0, 'b', 0},              // no 0 unit at the end
        {'a', 0, 0, 0, 'b', 0, 0, 0},  // a 0 unit inside
        {0x00, 0xD8, 0, 0},            // lone surrogate
        {'a', 0, 0},                   // odd length
        {},
    };
    TempDir dir;
    const auto file = dir / "registry.reg";
    {
        auto key = RegistryKey::OpenOrCreate(file, kKey);
        int i = 0;
        for (const auto& bytes : cases) {
            ASSERT_EQ(key->Write(u"s" + std::u16string(1, char16_t(u'0' + i++)), RegType::String,
                                 bytes.data(), bytes.size()),
                      0);
        }
        // Two bytes do not fill the eight-digit number form, so this checks that a Number of odd
        // size keeps both its type and its length.
        const std::uint8_t shortNumber[] = {1, 2};
        ASSERT_EQ(key->Write(u"n", RegType::Number, shortNumber, 2), 0);
    }
    auto key = RegistryKey::OpenOrCreate(file, kKey);
    int i = 0;
    for (const auto& bytes : cases) {
        const Got got = ReadValue(*key, u"s" + std::u16string(1, char16_t(u'0' + i++)));
        EXPECT_EQ(got.type, RegType::String);
        EXPECT_EQ(got.bytes, bytes);
    }
    EXPECT_EQ(ReadValue(*key, u"n").type, RegType::Number);
    EXPECT_EQ(ReadValue(*key, u"n").bytes, (Bytes{1, 2}));
}

TEST(RegistryTest, OtherKeysAndLinesOutsideTheKeySurvive) {
    TempDir dir;
    const auto file = dir / "registry.reg";
    const std::string other =
        "[Software\\Other]\n"
        "\"Name\"=\"keep me\"\n"
        "; a comment\n"
        "\n";
    WriteText(file, "; written by hand\n\n" + other);
    {
        auto key = RegistryKey::OpenOrCreate(file, kKey);
        ASSERT_TRUE(key);
        key->WriteNumber(u"ViewIcon", 1);
        key->WriteString(u"DataPath", u"/data");
    }
    std::string text = ReadText(file);
    // Position 0 means the hand-written part still opens the file byte for byte, comments and
    // blank lines included, with our key after it.
    EXPECT_EQ(text.find("; written by hand\n\n" + other), 0u) << text;
    EXPECT_NE(text.find("\"ViewIcon\"=dword:00000001"), std::string::npos);

    EXPECT_EQ(DeleteRegistryKey(file, kKey), 0);
    // Deleting the key must give back exactly the text from before it was added, without a
    // leftover blank line.
    EXPECT_EQ(ReadText(file), "; written by hand\n\n" + other);
    auto otherKey = RegistryKey::OpenOrCreate(file, u"Software\\Other");
    ASSERT_TRUE(otherKey);
    EXPECT_EQ(ReadValue(*otherKey, u"Name").bytes, StringBytes(u"keep me"));

    // A new open recreates the key empty.
    auto key = RegistryKey::OpenOrCreate(file, kKey);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->Values().empty());
}

TEST(RegistryTest, WritesKeepKeysWrittenThroughOtherHandles) {
    TempDir dir;
    const auto file = dir / "registry.reg";
    // Both handles are opened before either writes, so each one's view of the file is out of date
    // once the other has saved.
    auto mine = RegistryKey::OpenOrCreate(file, kKey);
    auto other = RegistryKey::OpenOrCreate(file, u"Software\\Other");
    ASSERT_TRUE(mine && other);
    other->WriteNumber(u"X", 7);
    // This save must take X from the file as it is now; writing back what was read at open would
    // lose it.
    mine->WriteNumber(u"Y", 8);
    auto reread = RegistryKey::OpenOrCreate(file, u"Software\\Other");
    EXPECT_EQ(ReadValue(*reread, u"X").bytes, (Bytes{7, 0, 0, 0}));
}

TEST(RegistryTest, DeleteKeyThatIsNotThere) {
    TempDir dir;
    // A missing file counts as success, since the key is gone either way, and deleting must not
    // create one.
    EXPECT_EQ(DeleteRegistryKey(dir / "none.reg", kKey), 0);
    EXPECT_FALSE(fs::exists(dir / "none.reg"));
    WriteText(dir / "registry.reg", "[Software\\Other]\n");
    EXPECT_EQ(DeleteRegistryKey(dir / "registry.reg", kKey), 0);
    EXPECT_EQ(ReadText(dir / "registry.reg"), "[Software\\Other]\n");
    fs::create_directory(dir / "folder.reg");
    // A folder at the path cannot be read as a registry file, so this is a failure and not merely
    // an absent key.
    EXPECT_EQ(DeleteRegistryKey(dir / "folder.reg", kKey), -1);
}

TEST(RegistryTest, HandWrittenFileIsReadTolerantly) {
    TempDir dir;
    const auto file = dir / "registry.reg";
    // The first lines vary what a person may do by hand: a byte order mark, CRLF, spaces,
    // upper-case digits and types given as hex(4) for a number or hex(1) for a string. From
    // "Unclosed" on, most lines break one rule each.
    const std::string text =
        "\xEF\xBB\xBF"
        "[Software\\Kovarin]\r\n"
        "  \"Spaced\" = dword:2A  \r\n"
        "\"Upper\"=hex:4A,7d, 0F\r\n"
        "\"Typed\"=hex(4):01,00,00,00\r\n"
        "\"Text\"=hex(1):41,00,00,00\r\n"
        "\"Good\"=\"ok\"\n"
        "\"Unclosed\"=\"abc\n"
        "\"BadEscape\"=\"a\\qb\"\n"
        "\"Junk after\"=\"a\" b\n"
        "\"BadDword\"=dword:xyz\n"
        "\"LongDword\"=dword:123456789\n"
        "\"BadHex\"=hex:1,2\n"
        "\"TrailingComma\"=hex:01,\n"
        "\"BadType\"=hex(q):01\n"
        "\"NoEquals\" \"x\"\n"
        "\"Unknown\"=qword:1\n"
        "@=\"default\"\n"
        "NoQuotes=1\n"
        "\"Bad\xFF\xFEUtf8\"=\"\xC0\xAF\"\n"
        "[\n"  // not a key: the values after it are still ours
        "\"AfterBracket\"=dword:1\n";
    WriteText(file, text);
    auto key = RegistryKey::OpenOrCreate(file, kKey);
    ASSERT_TRUE(key);
    // The list shows both sides of the tolerance: broken lines keep their place under their own
    // names, and invalid UTF-8 turns into U+FFFD without making the line unreadable.
    std::vector<std::u16string> names;
    for (const auto& [name, value] : key->Values()) names.push_back(name);
    // A line that names a value but cannot be read keeps the value, as unreadable.
    EXPECT_EQ(names,
              (std::vector<std::u16string>{
                  u"Spaced", u"Upper", u"Typed", u"Text", u"Good", u"Unclosed", u"BadEscape",
                  u"Junk after", u"BadDword", u"LongDword", u"BadHex", u"TrailingComma", u"BadType",
                  u"NoEquals", u"Unknown", u"Bad\uFFFD\uFFFDUtf8", u"AfterBracket"}));
    // An unreadable value carries its whole source line as bytes, without the line break, so
    // nothing of it is lost.
    const std::string unclosed = "\"Unclosed\"=\"abc";
    EXPECT_EQ(ReadValue(*key, u"Unclosed").type, kUnreadableType);
    EXPECT_EQ(ReadValue(*key, u"Unclosed").bytes, Bytes(unclosed.begin(), unclosed.end()));
    // Those ten, and "@", "NoQuotes" and "[", which name none.
    EXPECT_EQ(key->damage().unreadableLines, 13u);
    EXPECT_TRUE(key->damage().unattributed);
    EXPECT_EQ(key->damage().keptCopy, dir / "registry.reg.bad");
    EXPECT_EQ(ReadText(dir / "registry.reg.bad"), text);
    EXPECT_EQ(ReadValue(*key, u"Spaced").bytes, (Bytes{0x2a, 0, 0, 0}));
    EXPECT_EQ(ReadValue(*key, u"Upper").bytes, (Bytes{0x4a, 0x7d, 0x0f}));
    EXPECT_EQ(ReadValue(*key, u"Typed").type, RegType::Number);
    EXPECT_EQ(ReadValue(*key, u"Text").bytes, StringBytes(u"A"));
    EXPECT_EQ(ReadValue(*key, u"Bad\uFFFD\uFFFDUtf8").bytes, StringBytes(u"\uFFFD\uFFFD"));
    // Writing is allowed despite the damage because the original was copied first.
    EXPECT_EQ(key->WriteNumber(u"New", 1), 0);  // and the file can be written again
}

// Lines that cannot be read: the file is kept as it was, then rewritten without them, so that a
// second open finds nothing more to tell.
TEST(RegistryTest, UnreadableLinesAreKeptInACopyOnceAndLeaveTheFile) {
    const std::string key = "[Software\\Kovarin]\n";
    // One damaged file with what opening must report and leave behind. unattributed is true where
    // a bad line cannot be tied to a value name, so that it is unknown which value was lost.
    struct Case {
        const char* name;
        std::string text;
        std::size_t lines;
        bool unattributed;
        std::vector<std::u16string> values;  // the key's after opening
        std::string after;                   // the file after opening
    };
    // The bad DataPath line is stored as hex(0) holding its own bytes: 22,44,61 is "Da and so on.
    // Comments count as unreadable inside our key but stay in another key. With the damaged key
    // line, the DataPath line below it belongs to no key, which makes two bad lines.
    const Case cases[] = {
        {"junk in the key",
         key + "\"ViewIcon\"=dword:00000001\njunk\n",
         1,
         true,
         {u"ViewIcon"},
         key + "\"ViewIcon\"=dword:00000001\n\n"},
        {"a value that cannot be read",
         key + "\"DataPath\"=\"/home/x\n",
         1,
         false,
         {u"DataPath"},
         key + "\"DataPath\"=hex(0):22,44,61,74,61,50,61,74,68,22,3d,22,2f,68,6f,6d,"
               "65,2f,78\n\n"},
        {"a comment in the key",
         key + "; mine\n\"ViewIcon\"=dword:00000001\n",
         1,
         true,
         {u"ViewIcon"},
         key + "\"ViewIcon\"=dword:00000001\n\n"},
        {"a damaged key line",
         "[Software\\Kovarin\n\"DataPath\"=\"/d\"\n",
         2,
         true,
         {},
         key + "\n"},
        {"zeroed file", std::string(64, '\0'), 1, true, {}, key + "\n"},
        {"junk in another key",
         "[Software\\Other]\n\"A\"=dword:00000001\n; kept\njunk\n" + key,
         1,
         true,
         {},
         "[Software\\Other]\n\"A\"=dword:00000001\n; kept\n" + key + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "registry.reg";
        WriteText(file, c.text);
        {
            auto opened = RegistryKey::OpenOrCreate(file, kKey);
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->damage().unreadableLines, c.lines);
            EXPECT_EQ(opened->damage().unattributed, c.unattributed);
            EXPECT_EQ(opened->damage().keptCopy, dir / "registry.reg.bad");
            std::vector<std::u16string> names;
            for (const auto& [name, value] : opened->Values()) names.push_back(name);
            EXPECT_EQ(names, c.values);
        }
        // The copy must be the untouched input, because the rewritten file has already dropped the
        // lines.
        EXPECT_EQ(ReadText(dir / "registry.reg.bad"), c.text);
        EXPECT_EQ(ReadText(file), c.after);

        // The second open finds no damage, since hex(0) is itself a readable form, and so makes no
        // second copy. Without that, each start would add another file.
        auto again = RegistryKey::OpenOrCreate(file, kKey);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->damage().unreadableLines, 0u);
        EXPECT_TRUE(again->damage().keptCopy.empty());
        EXPECT_EQ(again->Values().size(), c.values.size());
        EXPECT_FALSE(fs::exists(dir / "registry.reg.bad.1"));
    }
}

TEST(RegistryTest, KeptCopiesAreNumberedNeverOverwritten) {
    TempDir dir;
    const auto file = dir / "registry.reg";
    // This takes the plain name, so the first new copy has to move on to .bad.1 and the second to
    // .bad.2.
    WriteText(dir / "registry.reg.bad", "older");
    for (const std::string n : {"1", "2"}) {
        WriteText(file, "[Software\\Kovarin]\ndamage " + n + "\n");
        auto key = RegistryKey::OpenOrCreate(file, kKey);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->damage().keptCopy, dir / ("registry.reg.bad." + n));
        EXPECT_EQ(ReadText(dir / ("registry.reg.bad." + n)),
                  "[Software\\Kovarin]\ndamage " + n + "\n");
        EXPECT_EQ(Mode(dir / ("registry.reg.bad." + n)), 0600u);
    }
    EXPECT_EQ(ReadText(dir / "registry.reg.bad"), "older");
}

// Where no copy can be made the damaged file stays as it is: nothing may drop its lines.
TEST(RegistryTest, AFileThatCannotBeKeptIsNotRewritten) {
    TempDir dir;
    const auto file = dir / "registry.reg";
    const std::string text = "[Software\\Kovarin]\n\"ViewIcon\"=dword:00000001\njunk line\n";
    WriteText(file, text);
    // Declared outside the block so that the key outlives the lowered limit.
    std::unique_ptr<RegistryKey> key;
    {
        // The section line alone is longer than 16 bytes, so writing the copy fails partway. The
        // limit ends with this block, before the writes below are tried.
        test::FileSizeLimit limit(16);  // no copy of the file fits
        ASSERT_TRUE(limit.ok());
        key = RegistryKey::OpenOrCreate(file, kKey);
    }
    ASSERT_TRUE(key);
    EXPECT_EQ(key->damage().unreadableLines, 1u);
    EXPECT_TRUE(key->damage().keptCopy.empty());
    EXPECT_EQ(ReadValue(*key, u"ViewIcon").bytes, (Bytes{1, 0, 0, 0}));
    // The size limit is gone by now, so this refusal comes from the damage that was never copied:
    // saving would drop the junk line for good. Reading the value still works.
    EXPECT_EQ(key->WriteNumber(u"ViewIcon", 2), -1);
    EXPECT_EQ(key->DeleteValue(u"ViewIcon"), -1);
    EXPECT_EQ(ReadText(file), text);
    // A copy that failed partway must not be left behind, where it could pass for a complete one.
    EXPECT_FALSE(fs::exists(dir / "registry.reg.bad"));
}

TEST(RegistryTest, DeletingTheKeyCanKeepTheFileFirst) {
    TempDir dir;
    const auto file = dir / "registry.reg";
    const std::string other = "[Software\\Other]\n\"A\"=dword:00000001\n";
    const std::string text = other + "[Software\\Kovarin]\n\"ViewIcon\"=dword:00000001\n";
    WriteText(file, text);
    // A value no call would produce, so that the check after the call shows the path was really
    // set.
    fs::path kept = "unset";
    EXPECT_EQ(DeleteRegistryKey(file, kKey, &kept), 0);
    EXPECT_EQ(kept, dir / "registry.reg.bad");
    EXPECT_EQ(ReadText(kept), text);
    EXPECT_EQ(ReadText(file), other);

    // Kept even when there was no key, and a key the rewrite would drop lines of is kept anyway.
    EXPECT_EQ(DeleteRegistryKey(file, kKey, &kept), 0);
    EXPECT_EQ(kept, dir / "registry.reg.bad.1");
    WriteText(file, "junk\n" + text);
    // No copy is asked for here, but one is made because the rewrite drops the junk line. It
    // becomes .bad.2 after the two earlier copies.
    EXPECT_EQ(DeleteRegistryKey(file, kKey), 0);
    EXPECT_EQ(ReadText(dir / "registry.reg.bad.2"), "junk\n" + text);
    EXPECT_EQ(ReadText(file), other);

    // With no file there is nothing to keep, and the path still held from the earlier call has to
    // be cleared.
    EXPECT_EQ(DeleteRegistryKey(dir / "none.reg", kKey, &kept), 0);
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(fs::exists(dir / "none.reg"));
}

// The parser from memory, as the fuzzer drives it: what a rewrite stores reads back to the same
// values with nothing left unreadable.
TEST(RegistryTest, ARewriteReadsBackWithoutDamage) {
    // Two lines cannot be read: "bad" in the other key and the empty dword of Lost. The comment
    // ending in two carriage returns checks that a stray one does not turn into damage when the
    // text is rewritten.
    const std::string text =
        "; top\n; converted "
        "twice\r\r\n[Software\\Other]\n\"A\"=\"x\"\nbad\n[Software\\Kovarin]\n\"N\"=dword:2a\n"
        "\"S\"=\"t\\\"q\"\n\"Lost\"=dword:\n\"B\"=hex:01,02\n";
    const RegistryText parsed = ParseRegistryText(text, kKey);
    EXPECT_TRUE(parsed.keyFound);
    EXPECT_EQ(parsed.damage.unreadableLines, 2u);
    // N, S, Lost and B: the unreadable one counts as a value and keeps its place at index 2.
    ASSERT_EQ(parsed.values.size(), 4u);
    EXPECT_EQ(parsed.values[2].first, u"Lost");
    EXPECT_EQ(parsed.values[2].second.type, kUnreadableType);

    // The values are passed in separately and replace the key's section, while the rest of the
    // text is taken from the original.
    const std::string rewritten = RewriteRegistryText(text, kKey, &parsed.values);
    const RegistryText back = ParseRegistryText(rewritten, kKey);
    EXPECT_EQ(back.damage.unreadableLines, 0u);
    ASSERT_EQ(back.values.size(), parsed.values.size());
    for (std::size_t i = 0; i < back.values.size(); ++i) {
        EXPECT_EQ(back.values[i].first, parsed.values[i].first);
        EXPECT_EQ(back.values[i].second.type, parsed.values[i].second.type);
        EXPECT_EQ(back.values[i].second.bytes, parsed.values[i].second.bytes);
    }
    // A second rewrite must change nothing, otherwise the file would drift a little with each
    // save.
    EXPECT_EQ(RewriteRegistryText(rewritten, kKey, &back.values), rewritten);
    EXPECT_EQ(rewritten.find("bad\n"), std::string::npos);
    EXPECT_NE(rewritten.find("; top\n"), std::string::npos);
}

TEST(RegistryTest, GarbageFilesNeverCrash) {
    const std::string valid =
        "[Software\\Kovarin]\n\"DataPath\"=\"/home/me\"\n\"ViewIcon\"=dword:00000001\n"
        "\"HashCode1\"=hex:4a,7d,00,01\n";
    TempDir dir;
    // The sequence is computed from a fixed start, so a failing round number printed below can be
    // reproduced exactly.
    std::uint32_t x = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        if (round % 2 == 0) {  // damaged copies of a good file
            text = valid;
            // Changes one to seven bytes: round 0 changes one, round 6 changes seven.
            for (int k = 0; k < 1 + round % 7; ++k) {
                x = x * 1664525u + 1013904223u;
                text[x % text.size()] = char(x >> 24);
            }
            x = x * 1664525u + 1013904223u;
            // The new length runs from 0 to the full size, so the file may end in the middle of a
            // line or be empty.
            text.resize(x % (text.size() + 1));
        } else {  // random bytes, rich in the characters the parser looks at
            const char alphabet[] = "[]\"\\=:,()hexdword0123456789abf\n\r \xFF\xED";
            x = x * 1664525u + 1013904223u;
            text.resize(x % 400);
            for (char& c : text) {
                x = x * 1664525u + 1013904223u;
                // The upper bits are used because the low bits of such a generator repeat after a
                // short run. Subtracting 1 leaves out the array's closing 0 byte.
                c = alphabet[(x >> 16) % (sizeof alphabet - 1)];
            }
        }
        // Each round has its own file name, so copies kept from earlier rounds cannot affect it.
        const auto file = dir / ("r" + std::to_string(round) + ".reg");
        WriteText(file, text);
        auto key = RegistryKey::OpenOrCreate(file, kKey);
        ASSERT_TRUE(key) << round;
        (void)key->Values();
        // Whatever the content was, the file must be writable after opening and give back the new
        // number.
        ASSERT_EQ(key->WriteNumber(u"ViewIcon", 3), 0) << round;
        auto again = RegistryKey::OpenOrCreate(file, kKey);
        ASSERT_TRUE(again) << round;
        EXPECT_EQ(ReadValue(*again, u"ViewIcon").bytes, (Bytes{3, 0, 0, 0})) << round;
    }
}

TEST(RegistryTest, FailedSaveLeavesValueUnchanged) {
    TempDir dir;
    const auto folder = dir / "config";
    const auto file = folder / "registry.reg";
    auto key = RegistryKey::OpenOrCreate(file, kKey);
    ASSERT_TRUE(key);
    ASSERT_EQ(key->WriteNumber(u"ViewIcon", 1), 0);
    ASSERT_EQ(key->WriteNumber(u"Gone", 1), 0);
    // Takes the file away behind the open key, then a plain file takes the folder's name, so the
    // folder cannot be created again. This works without relying on permissions.
    fs::remove_all(folder);
    WriteText(folder, "not a folder");  // the file can no longer be written
    EXPECT_EQ(key->WriteNumber(u"ViewIcon", 2), -1);
    EXPECT_EQ(key->WriteNumber(u"New", 2), -1);
    EXPECT_EQ(key->DeleteValue(u"Gone"), -1);
    // The key in memory must agree with the last good save: the old number stays, New never
    // appears and Gone is still there.
    EXPECT_EQ(ReadValue(*key, u"ViewIcon").bytes, (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(ReadValue(*key, u"New").rc, -1);
    EXPECT_EQ(ReadValue(*key, u"Gone").rc, 0);
}

TEST(RegistryTest, ALinkedFileIsWrittenThroughAndAReadOnlyOneIsLeftAlone) {
    TempDir dir;
    fs::create_directory(dir / "dotfiles");
    const auto real = dir / "dotfiles" / "registry.reg";
    const auto link = dir / "registry.reg";
    // The link points to a file that does not exist yet, so opening has to create the target and
    // not replace the link.
    fs::create_symlink(real, link);
    auto key = RegistryKey::OpenOrCreate(link, kKey);
    ASSERT_TRUE(key);
    ASSERT_EQ(key->WriteNumber(u"ViewIcon", 1), 0);
    // Saving by renaming a new file over the given path would have turned the link into a plain
    // file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadText(real).find("ViewIcon"), std::string::npos);

    fs::permissions(real, fs::perms(0444));
    const std::string before = ReadText(real);
    // Replacing the file would need write permission only on its folder, so a refusal here shows
    // that the file's own read-only mode is respected.
    EXPECT_EQ(key->WriteNumber(u"ViewIcon", 2), -1);
    EXPECT_EQ(ReadText(real), before);
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(RegistryTest, OpenFailsWhereNoFileCanBe) {
    TempDir dir;
    WriteText(dir / "afile", "x");
    fs::create_directory(dir / "folder.reg");
    EXPECT_FALSE(RegistryKey::OpenOrCreate(dir / "afile" / "registry.reg", kKey));
    EXPECT_FALSE(RegistryKey::OpenOrCreate(dir / "folder.reg", kKey));
    // A line break in the key name would split its section line in two, so such a name is refused.
    EXPECT_FALSE(RegistryKey::OpenOrCreate(dir / "registry.reg", u"Bad\nKey"));
    EXPECT_EQ(ReadText(dir / "afile"), "x");
}

}  // namespace
}  // namespace kov::platform

namespace kov::platform {
namespace {

#if !defined(__SANITIZE_ADDRESS__)
// Opens the key in a child process whose address space is capped near what it uses now, so
// that a read costing a multiple of the file fails there. True when the child read "ViewIcon"
// as 1.
bool OpensWithinMemory(const fs::path& file, std::size_t headroom) {
    const pid_t child = fork();
    if (child == 0) {
        // The first number in statm is the size of the whole address space in pages, which is what
        // RLIMIT_AS limits. If it cannot be read, pages stays 0 and the child gives up below.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        // The cap includes what the child inherited from the test, so the headroom is what opening
        // the file may add.
        const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom;
        const rlimit limit{cap, cap};
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        try {
            auto key = RegistryKey::OpenOrCreate(file, kKey);
            // Leaves with _exit so that the child does not run the test program's own cleanup. An
            // allocation that fails under the cap arrives as an exception and ends with code 2.
            _exit(key && ReadValue(*key, u"ViewIcon").bytes == Bytes{1, 0, 0, 0} ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    // A child killed by a signal has not exited normally and so counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

TEST(RegistryTest, BlankRunsAndEndlessLinesCostBoundedMemoryAndAreCompacted) {
    const std::string key = "[Software\\Kovarin]\n";
    const std::string value = "\"ViewIcon\"=dword:00000001\n";
    // Larger than the 24 MiB of headroom given below, so reading such a file whole into memory
    // would fail in the child.
    const std::string blanks(40u << 20, '\n');  // 40 MiB
    struct Case {
        const char* name;
        std::string text;
        bool damaged;
        std::string after;  // the file after opening
    };
    // Blank lines before the key shrink to one and those inside it vanish, with no damage
    // reported. An overlong line is one unreadable line, even when it is the last and has no line
    // break. The junk row puts 2 MiB of blank lines before 200000 bad lines, about 2 MB more.
    const Case cases[] = {
        {"blank lines before the key", blanks + key + value, false, "\n" + key + value + "\n"},
        {"blank lines inside the key", key + blanks + value, false, key + value + "\n"},
        {"blank lines with carriage returns",
         key +
             [] {
                 std::string lines;
                 for (int i = 0; i < 500000; ++i) lines += " \r\n";
                 return lines;
             }() +
             value,
         false, key + value + "\n"},
        {"an endless line", key + std::string(40u << 20, 'x') + "\n" + value, true,
         key + value + "\n"},
        {"an endless last line", key + value + std::string(3u << 20, '"'), true,
         key + value + "\n"},
        {"junk past the size",
         key + value + std::string(2u << 20, '\n') +
             [] {
                 std::string junk;
                 for (int i = 0; i < 200000; ++i) junk += "junk line\n";
                 return junk;
             }(),
         true, key + value + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "registry.reg";
        WriteText(file, c.text);
#if !defined(__SANITIZE_ADDRESS__)
        // (The sanitizer reserves terabytes of address space for its shadow: no cap fits it.)
        EXPECT_TRUE(OpensWithinMemory(file, 24u << 20));
#endif
        // The child has already compacted the file: the checks below see the second open.
        WriteText(file, c.text);
        // The child's copy would otherwise hold the plain name, and the second open would have to
        // use a numbered one.
        fs::remove(dir / "registry.reg.bad");
        {
            auto opened = RegistryKey::OpenOrCreate(file, kKey);
            ASSERT_TRUE(opened);
            EXPECT_EQ(ReadValue(*opened, u"ViewIcon").bytes, (Bytes{1, 0, 0, 0}));
            // Only whether there was damage is compared, not how many lines, since the junk row
            // alone has 200000.
            EXPECT_EQ(opened->damage().unreadableLines > 0, c.damaged);
        }
        EXPECT_EQ(ReadText(file), c.after);
        // What could not be read is kept whole; blank lines alone are no damage.
        if (c.damaged) {
            EXPECT_EQ(ReadText(dir / "registry.reg.bad"), c.text);
        } else {
            EXPECT_FALSE(fs::exists(dir / "registry.reg.bad"));
        }
        // The compacted file must be stable: opening it again reports no damage and leaves the
        // text as it is.
        auto again = RegistryKey::OpenOrCreate(file, kKey);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->damage().unreadableLines, 0u);
        EXPECT_EQ(ReadText(file), c.after);
    }
}

}  // namespace
}  // namespace kov::platform
