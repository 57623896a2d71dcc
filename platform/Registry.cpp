/*
 * Turns a text file of bracketed keys into typed values and back, and serves one key through an
 * open handle. ParseFile splits the text into sections, ParseText makes values of the wanted key's
 * lines, and RewriteText puts a value list in that key's place while readable lines elsewhere pass
 * through. The handle answers reads from the list filled at opening; a write or deletion changes a
 * copy of that list, saves it over the freshly read file, and only then takes the copy over.
 * Parsing and rewriting must agree on which lines are readable, because the count of unreadable
 * ones decides whether the file is copied before lines are dropped.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/FileOps.h"
#include "platform/RegistryFile.h"
#include "platform/Text.h"

namespace kov::platform {

namespace {

using ValueList = RegistryValues;

// The file as read: lines before the first key and every key's lines, kept verbatim so that
// keys this program does not own survive a rewrite.
struct Section {
    // Kept beside name because it may have blanks around the brackets, which a rewrite of another
    // key's header gives back unchanged.
    std::string headerLine;
    std::string name;
    std::vector<std::string> lines;
};
struct RegFile {
    // Lines before the first header belong to no key, so they need a place of their own to be
    // written back first.
    std::vector<std::string> preamble;
    std::vector<Section> sections;
};

// Strips spaces and tabs only. The result is a view into s, so it must not outlive the text behind
// s.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Splits text into lines without judging them; whether a line can be read is decided later. A last
// line without a newline counts as a line, while a newline at the very end adds no empty one.
RegFile ParseFile(std::string_view text) {
    // With a byte order mark in front, a header on the first line would not start with "[" and its
    // key would be missed. The mark is not written back.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    RegFile file;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Also "\r\r\n", from a file converted twice: a kept line then reads the same again.
        while (line.ends_with('\r')) line.remove_suffix(1);

        const auto trimmed = Trim(line);
        // The size test keeps a lone "[" or "]" from serving as both ends. Only the outermost
        // brackets are removed, so "[a]b]" names the key "a]b". A header that lost its closing
        // bracket is an ordinary line of the section before it, and the values after it then count
        // to that section too.
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            file.sections.push_back(
                {std::string(line), std::string(trimmed.substr(1, trimmed.size() - 2)), {}});
        } else if (file.sections.empty()) {
            file.preamble.emplace_back(line);
        } else {
            file.sections.back().lines.emplace_back(line);
        }
    }
    return file;
}

// Quoted text with \\, \" and \n; pos is on the opening quote and ends after the closing one.
bool ParseQuoted(std::string_view s, std::size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the end of the line has nothing to escape, and the closing quote is
        // missing as well.
        if (++pos >= s.size()) return false;
        switch (s[pos]) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            // An unknown escape fails the whole text instead of being passed through, so the line
            // is treated as unreadable rather than stored with a guessed meaning.
            default:
                return false;
        }
    }
    return false;
}

// The reverse of ParseQuoted, and the two must know the same escapes. A raw newline would end the
// line in the file and cut the text in two, hence \n.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    out += '"';
    return out;
}

// The digit's value, or -1 for any other character; callers test for the negative result before
// shifting it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes one to eight digits with no sign, prefix or blanks; eight digits fill the 32 bits exactly,
// so the shifts never push a digit out. "2a" gives 2, then 2 * 16 + 10 = 42.
std::optional<std::uint32_t> ParseHexNumber(std::string_view s) {
    if (s.empty() || s.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : s) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value << 4 | std::uint32_t(digit);
    }
    return value;
}

// "4a,7d,00": two hex digits a byte; an empty list is no bytes.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view s) {
    std::vector<std::uint8_t> bytes;
    if (s.empty()) return bytes;
    std::size_t pos = 0;
    for (;;) {
        auto comma = s.find(',', pos);
        const auto item =
            Trim(s.substr(pos, comma == std::string_view::npos ? s.npos : comma - pos));
        // An empty item fails here too, so "4a,,7d" and a trailing comma as in "4a," make the
        // whole list unreadable.
        if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) return std::nullopt;
        // The first digit is the high half: "4a" is 4 << 4 | 10 = 74.
        bytes.push_back(std::uint8_t(HexDigit(item[0]) << 4 | HexDigit(item[1])));
        if (comma == std::string_view::npos) return bytes;
        pos = comma + 1;
    }
}

// Low byte first, with a 0 unit added at the end: "A" becomes 41 00 00 00, and empty text still
// gives two bytes. StringText relies on this ending to write the value back in quoted form.
std::vector<std::uint8_t> StringBytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const char16_t unit : text) {
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// A value line: "name"="text", "name"=dword:0000002a, "name"=hex:.. or "name"=hex(N):..
// Anything else is not a value of ours and is dropped.
std::optional<std::pair<std::u16string, RegistryKey::Value>> ParseValueLine(std::string_view line) {
    line = Trim(line);
    std::size_t pos = 0;
    std::string name;
    if (!ParseQuoted(line, pos, name)) return std::nullopt;
    auto rest = Trim(line.substr(pos));
    // Blanks around the equals sign are accepted; FormatValueLine writes none.
    if (!rest.starts_with('=')) return std::nullopt;
    rest = Trim(rest.substr(1));

    RegistryKey::Value value{};
    if (rest.starts_with('"')) {
        std::size_t at = 0;
        std::string text;
        // Only blanks may follow the closing quote, so a comment after the text makes the line
        // unreadable.
        if (!ParseQuoted(rest, at, text) || !Trim(rest.substr(at)).empty()) return std::nullopt;
        value = {RegType::String, StringBytes(FromUtf8(text))};
    } else if (rest.starts_with("dword:")) {
        // The digits are not trimmed first, so a blank straight after "dword:" is refused.
        const auto number = ParseHexNumber(rest.substr(6));
        if (!number) return std::nullopt;
        value.type = RegType::Number;
        // Stored low byte first, the order FormatValueLine expects: 0000002a becomes 2a 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            value.bytes.push_back(std::uint8_t(*number >> shift));
    } else if (rest.starts_with("hex")) {
        rest.remove_prefix(3);
        value.type = RegType::Binary;
        if (rest.starts_with('(')) {
            const auto close = rest.find(')');
            if (close == std::string_view::npos) return std::nullopt;
            // The type is hexadecimal as well. For "(1):41,00" close is 2, the one character
            // between the brackets gives type 1, and ":41,00" is left for the check below.
            const auto type = ParseHexNumber(rest.substr(1, close - 1));
            if (!type) return std::nullopt;
            // Numbers with no enumerator are accepted and keep their value, since RegType has a
            // fixed 32-bit base. FormatValueLine writes them back in the same hex(N) form, so
            // foreign types survive.
            value.type = RegType(*type);
            rest.remove_prefix(close + 1);
        }
        if (!rest.starts_with(':')) return std::nullopt;
        // Nothing after the colon is a valid value of no bytes, not an error.
        auto bytes = ParseHexBytes(Trim(rest.substr(1)));
        if (!bytes) return std::nullopt;
        value.bytes = std::move(*bytes);
    } else {
        return std::nullopt;
    }
    return std::make_pair(FromUtf8(name), std::move(value));
}

// The quoted name a line starts with, when it can be read.
std::optional<std::string> QuotedName(std::string_view line) {
    line = Trim(line);
    std::size_t pos = 0;
    std::string name;
    if (!ParseQuoted(line, pos, name)) return std::nullopt;
    return name;
}

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

// Lines kept outside the key: before the first key only blank lines and comments, in other keys
// also their values.
bool KeptBeforeKeys(std::string_view line) { return IsBlank(line) || Trim(line).starts_with(';'); }

// ParseText counts the lines this refuses and RewriteText drops them. Both must use the same test,
// or lines could vanish without being counted and so without the file being kept first.
bool KeptInOtherKey(std::string_view line) {
    return KeptBeforeKeys(line) || ParseValueLine(line).has_value();
}

// Value names compare exactly, as stored.
template <class List>
auto FindValue(List& values, std::u16string_view name) {
    // List is left open so that the same search serves const lists and lists about to be changed,
    // giving the matching kind of iterator. The end iterator means the name is missing.
    return std::find_if(values.begin(), values.end(),
                        [&](const auto& entry) { return entry.first == name; });
}

// Collects the values of keyName and counts what cannot be read in the whole text, not just in
// that key, because a rewrite touches the whole file. Sections repeating the name are merged into
// one list.
RegistryText ParseText(std::string_view text, const std::string& keyName) {
    const RegFile file = ParseFile(text);
    RegistryText out;
    const auto unreadable = [&](bool attributed) {
        ++out.damage.unreadableLines;
        // Once set, the flag stays set: one line without a readable name is enough to put any
        // missing value in doubt.
        out.damage.unattributed = out.damage.unattributed || !attributed;
    };
    for (const auto& line : file.preamble) {
        if (!KeptBeforeKeys(line)) unreadable(false);
    }
    for (const auto& section : file.sections) {
        // Key names are compared exactly, case and inner blanks included.
        if (section.name != keyName) {
            for (const auto& line : section.lines) {
                if (!KeptInOtherKey(line)) unreadable(false);
            }
            continue;
        }
        out.keyFound = true;
        for (const auto& line : section.lines) {
            if (IsBlank(line)) continue;
            // Comments are not accepted inside the key itself: a "; note" line there fails to
            // parse and counts as unreadable, though in other keys it would be kept.
            auto parsed = ParseValueLine(line);
            if (!parsed) {
                const auto name = QuotedName(line);
                unreadable(name.has_value());
                if (!name) continue;
                const auto kept = Trim(line);
                // A line such as "Count"=dword:xyz ends up here: its name is good, its value is
                // not. FormatValueLine later writes such an entry as hex(0): with the line's
                // bytes, which parses cleanly. The next opening therefore counts no damage, yet
                // the value still has the unreadable type.
                parsed.emplace(FromUtf8(*name),
                               RegistryKey::Value{kUnreadableType, {kept.begin(), kept.end()}});
            }
            // A name given twice: the later line wins, in the place of the first.
            auto it = FindValue(out.values, parsed->first);
            if (it != out.values.end()) {
                // This holds for a later line that could not be read as well: its kept text
                // replaces an earlier good value.
                it->second = std::move(parsed->second);
            } else {
                out.values.push_back(std::move(*parsed));
            }
        }
    }
    return out;
}

// The text a string value's bytes stand for, when the quoted form keeps them exactly:
// whole UTF-16 text, one 0 unit at the end, no lone surrogate, no carriage return.
std::optional<std::u16string> StringText(const std::vector<std::uint8_t>& bytes) {
    // Fewer than two bytes cannot hold the final 0 unit, and an odd count leaves half a unit over.
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        text += char16_t(bytes[i] | bytes[i + 1] << 8);
    if (text.back() != 0) return std::nullopt;
    text.pop_back();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The final 0 unit is already gone, so a 0 found here lies inside the text, where readers
        // that stop at the first 0 would lose what follows it.
        if (unit == 0 || unit == u'\r') return std::nullopt;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate must be followed by a low one, and the pair is then stepped over
            // together: D83D DE00 passes, D83D alone does not. A lone half has no valid UTF-8
            // form.
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return std::nullopt;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return text;
}

// The form ParseHexBytes reads: bytes 74 and 125 give "4a,7d", and no bytes give an empty text.
std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += ',';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}

// Writes a line that ParseValueLine reads back to the same type and bytes, choosing the readable
// form where it loses nothing and the hex form otherwise.
std::string FormatValueLine(const std::u16string& name, const RegistryKey::Value& value) {
    std::string line = Quote(ToUtf8(name)) + "=";
    if (value.type == RegType::String) {
        // When the bytes are not exact text, control falls through to the last form, and the value
        // is stored as hex(1): with its bytes untouched.
        if (const auto text = StringText(value.bytes)) return line + Quote(ToUtf8(*text));
    }
    if (value.type == RegType::Number && value.bytes.size() == 4) {
        std::uint32_t number = 0;
        // Starts at the highest byte because the stored order is low byte first: 2a 00 00 00 gives
        // 42, written as 0000002a.
        for (int i = 3; i >= 0; --i) number = number << 8 | value.bytes[std::size_t(i)];
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", unsigned(number));
        return line + "dword:" + digits;
    }
    if (value.type == RegType::Binary) return line + "hex:" + HexBytes(value.bytes);
    // The longest prefix is "hex(" with eight digits and "):", 14 characters and the ending 0,
    // which fits.
    char type[16];
    std::snprintf(type, sizeof type, "hex(%x):", unsigned(value.type));
    return line + type + HexBytes(value.bytes);
}

void AppendLine(std::string& out, std::string_view line) {
    out += line;
    out += '\n';
}

// The blank line at the end sets the next key apart. ParseText skips blank lines within the key,
// so they do not pile up there from one rewrite to the next.
void AppendSection(std::string& out, const std::string& keyName, const ValueList& values) {
    AppendLine(out, "[" + keyName + "]");
    for (const auto& [name, value] : values) AppendLine(out, FormatValueLine(name, value));
    AppendLine(out, "");
}

bool WriteRegFile(const std::filesystem::path& path, const std::string& text) {
    // A bare file name has an empty parent path; "." stands for the current folder then.
    return EnsureFolder(path.parent_path().empty() ? "." : path.parent_path()) &&
           WriteFileAtomic(path, text.data(), text.size());
}

// Null values removes the key. Otherwise its new section takes the place of the first one with
// that name, and further ones are dropped, ParseText having merged their values.
std::string RewriteText(std::string_view text, const std::string& keyName,
                        const ValueList* values) {
    const RegFile file = ParseFile(text);
    std::string out;
    for (const auto& line : file.preamble) {
        if (KeptBeforeKeys(line)) AppendLine(out, line);
    }
    bool written = false;
    for (const auto& section : file.sections) {
        if (section.name == keyName) {
            if (values && !written) AppendSection(out, keyName, *values);
            written = true;
            continue;
        }
        AppendLine(out, section.headerLine);
        for (const auto& line : section.lines) {
            if (KeptInOtherKey(line)) AppendLine(out, line);
        }
    }
    // The key was not in the text, so it goes to the end, after a blank line unless one is there
    // already or nothing precedes it.
    if (values && !written) {
        if (!out.empty() && !out.ends_with("\n\n")) AppendLine(out, "");
        AppendSection(out, keyName, *values);
    }
    return out;
}

// Bounds the search for a free name; far more than damage ever leaves behind.
constexpr int kMaxKeptCopies = 1000;

// Keeps the file beside itself as file.bad, or file.bad.1, .bad.2, ...: the first name not
// taken. text is what it holds, unless shortened: then the file itself is copied.
std::optional<std::filesystem::path> KeepCopy(const std::filesystem::path& file,
                                              const RegistryFileText& read) {
    for (int n = 0; n < kMaxKeptCopies; ++n) {
        std::filesystem::path copy = file;
        copy += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
        // The text already read is written when it is whole, so the copy holds just what was
        // judged damaged. A shortened text is no longer the file's content, so it cannot serve as
        // the copy.
        const NewFileResult kept = read.shortened
                                       ? WriteNewFile(copy, FileContent(file))
                                       : WriteNewFile(copy, read.text.data(), read.text.size());
        switch (kept) {
            case NewFileResult::Written:
                return copy;
            case NewFileResult::NameTaken:
                continue;
            case NewFileResult::Failed:
                // Only a taken name leads to another try; any other failure ends the search at
                // once.
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// Rewrites the file, whose text is what it holds now, with keyName holding exactly values (or
// dropped when values is null), every other key as it is. The file is kept first when keepAlways
// or when the rewrite drops lines that cannot be read; kept receives where.
bool Rewrite(const std::filesystem::path& path, const RegistryFileText& read,
             const std::string& keyName, const ValueList* values, bool keepAlways,
             std::filesystem::path* kept) {
    const std::string& text = read.text;
    // The damage is counted afresh from the text about to be replaced, so lines damaged since the
    // key was opened also cause a copy. Without that copy the file is not touched.
    if (keepAlways || ParseText(text, keyName).damage.unreadableLines > 0) {
        const auto copy = KeepCopy(path, read);
        if (!copy) return false;
        // Set before the rewrite, so the caller learns of the copy even when the rewrite then
        // fails.
        if (kept) *kept = *copy;
    }
    return WriteRegFile(path, RewriteText(text, keyName, values));
}

// Rewrites the file as it is now (keys written through other handles included).
bool SaveKey(const std::filesystem::path& path, const std::string& keyName,
             const ValueList* values) {
    RegistryFileText read;
    // A missing file is no failure here: the rewrite makes it anew. The key's content comes wholly
    // from values, while the other keys come from what is read here.
    if (ReadRegistryFile(path, read) == ReadStatus::Failed) return false;
    return Rewrite(path, read, keyName, values, false, nullptr);
}

// A line break in the name would split the header, and the next reading would not find the key.
// Brackets and blanks do no harm, as ParseFile removes just the outermost pair of brackets.
bool ValidKeyName(const std::string& name) {
    return name.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

struct RegistryKey::Impl {
    std::filesystem::path file;
    std::string keyName;
    // The key as last read or saved. Read answers from this list without looking at the file
    // again.
    ValueList values;
    RegistryDamage damage;
    // Damage was found but the file could not be kept: it must not be rewritten.
    bool frozen = false;
    bool closed = false;
};

std::unique_ptr<RegistryKey> RegistryKey::OpenOrCreate(const std::filesystem::path& file,
                                                       std::u16string_view keyName) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->keyName = ToUtf8(keyName);
    // Checked before the file is read, so a refused name leaves no trace on disk.
    if (!ValidKeyName(impl->keyName)) return nullptr;

    RegistryFileText read;
    if (ReadRegistryFile(file, read) == ReadStatus::Failed) return nullptr;
    RegistryText parsed = ParseText(read.text, impl->keyName);
    impl->values = std::move(parsed.values);
    impl->damage = parsed.damage;
    if (!parsed.keyFound || impl->damage.unreadableLines > 0 || read.shortened) {
        // Dropping the lines that cannot be read now, with the file kept first, tells of them
        // once; left in place they would be found again at every start. Runs of blank lines
        // go too, so that no start reads them again.
        const bool saved =
            Rewrite(file, read, impl->keyName, &impl->values, false, &impl->damage.keptCopy);
        // Null is returned only when a missing key could not be added to a file without damage. If
        // the key is there and the rewrite was just to shorten the file, a failed save does not
        // matter; with damage, the handle still opens so that the caller can ask damage().
        if (!parsed.keyFound && impl->damage.unreadableLines == 0 && !saved) return nullptr;
        // An empty keptCopy means that no copy was made. If the copy exists but the rewrite
        // failed, writing stays allowed, and a later save makes its own copy if the damage is
        // still there.
        impl->frozen = impl->damage.unreadableLines > 0 && impl->damage.keptCopy.empty();
    }

    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<RegistryKey> key(new RegistryKey());
    key->impl_ = std::move(impl);
    return key;
}

// Defined here because the unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
RegistryKey::~RegistryKey() = default;

int RegistryKey::Read(std::u16string_view name, RegType& type, void* buffer, std::size_t capacity,
                      std::size_t& size) const {
    if (impl_->closed) return -3;
    const auto it = FindValue(impl_->values, name);
    if (it == impl_->values.end()) return -1;
    const auto& bytes = it->second.bytes;
    // Type and size are set before the capacity test, so a caller that gets -2 can make a buffer
    // of that size and ask again.
    type = it->second.type;
    size = bytes.size();
    if (bytes.size() > capacity) return -2;
    // memcpy must not be given a null pointer even for no bytes, and an empty value may be read
    // with a null buffer.
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return 0;
}

int RegistryKey::Write(std::u16string_view name, RegType type, const void* data, std::size_t size) {
    if (impl_->closed) return -3;
    if (impl_->frozen) return -1;
    // Null data is allowed for a value of no bytes; the range built from it below is then empty.
    if (size > 0 && !data) return -1;
    const auto* p = static_cast<const std::uint8_t*>(data);
    Value value{type, std::vector<std::uint8_t>(p, p + size)};
    // The change is made on a copy and taken over after the save, so a failed save leaves the
    // handle showing the old values.
    ValueList values = impl_->values;
    auto it = FindValue(values, name);
    if (it != values.end()) {
        it->second = std::move(value);
    } else {
        values.emplace_back(std::u16string(name), std::move(value));
    }
    if (!SaveKey(impl_->file, impl_->keyName, &values)) return -1;
    impl_->values = std::move(values);
    return 0;
}

int RegistryKey::DeleteValue(std::u16string_view name) {
    if (impl_->closed) return -3;
    if (impl_->frozen) return -1;
    ValueList values = impl_->values;
    auto it = FindValue(values, name);
    // A missing name returns before the save, so the file is not rewritten for nothing.
    if (it == values.end()) return -1;
    values.erase(it);
    if (!SaveKey(impl_->file, impl_->keyName, &values)) return -1;
    impl_->values = std::move(values);
    return 0;
}

// Nothing has to be saved here, since each successful write already was. Afterwards Values gives
// an empty list, while damage still answers.
void RegistryKey::Close() {
    impl_->closed = true;
    impl_->values.clear();
}

bool RegistryKey::closed() const { return impl_->closed; }

int RegistryKey::WriteNumber(std::u16string_view name, std::int32_t value) {
    // Going through the unsigned type gives the two's complement bits: -2 becomes fe ff ff ff, low
    // byte first.
    const auto bits = std::uint32_t(value);
    const std::uint8_t bytes[4] = {std::uint8_t(bits), std::uint8_t(bits >> 8),
                                   std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
    return Write(name, RegType::Number, bytes, sizeof bytes);
}

int RegistryKey::WriteString(std::u16string_view name, std::u16string_view value) {
    const auto bytes = StringBytes(value);
    return Write(name, RegType::String, bytes.data(), bytes.size());
}

int RegistryKey::WriteBinary(std::u16string_view name, const void* data, std::size_t size) {
    return Write(name, RegType::Binary, data, size);
}

// Returns a copy, so later writes to the key do not disturb a caller going through the list.
std::vector<std::pair<std::u16string, RegistryKey::Value>> RegistryKey::Values() const {
    return impl_->values;
}

const RegistryDamage& RegistryKey::damage() const { return impl_->damage; }

RegistryText ParseRegistryText(std::string_view text, std::u16string_view keyName) {
    return ParseText(text, ToUtf8(keyName));
}

std::string RewriteRegistryText(std::string_view text, std::u16string_view keyName,
                                const RegistryValues* values) {
    return RewriteText(text, ToUtf8(keyName), values);
}

std::u16string StringValueText(const std::uint8_t* bytes, std::size_t size) {
    std::u16string text;
    // Stops before an incomplete unit: of five bytes, the units at 0 and 2 are read. Unlike
    // StringText it refuses nothing and needs no final 0 unit.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

int DeleteRegistryKey(const std::filesystem::path& file, std::u16string_view keyName,
                      std::filesystem::path* keptCopy) {
    // Cleared first, so a path left from an earlier call is not taken for a copy when this one
    // returns early.
    if (keptCopy) keptCopy->clear();
    const std::string name = ToUtf8(keyName);
    RegistryFileText read;
    const ReadStatus status = ReadRegistryFile(file, read);
    if (status == ReadStatus::Missing) return 0;
    if (status == ReadStatus::Failed) return -1;
    const RegistryText parsed = ParseText(read.text, name);
    // With nothing to remove, nothing unreadable and no copy asked for, the file is left alone.
    // Unreadable lines alone are enough to go on, and the rewrite then keeps a copy and drops
    // them.
    if (!keptCopy && !parsed.keyFound && parsed.damage.unreadableLines == 0) return 0;
    // Null values drops each section of that name. Without keptCopy a copy is still made when
    // there is damage, but its path is not reported.
    return Rewrite(file, read, name, nullptr, keptCopy != nullptr, keptCopy) ? 0 : -1;
}

}  // namespace kov::platform
