#pragma once
// The registry store: one key's typed values in a .reg-style text file. Every write is saved
// to disk at once (safe whole-file write), so the file always holds what the program last set.
//
// File form (UTF-8):
//   [Software\Kovarin]
//   "DataPath"="/home/me/.local/share/Kovarin"
//   "ViewIcon"=dword:00000001
//   "HashCode1"=hex:4a,7d,...
// In strings, \ and " are written as \\ and \", a newline as \n. A string value's bytes are its
// UTF-16LE code units followed by a 0 unit, as the callers read and write them; string bytes
// that text cannot keep exactly (no final 0 unit, a lone surrogate, a carriage return) and
// numbers that are not 4 bytes are written as "name"=hex(type):.. instead. Other keys are kept
// as they are.
//
// Lines that cannot be read (in the key: any line but a blank one or a value; elsewhere: lines
// before the first key, or in a key neither blank, a "; comment" nor a value) are never lost
// unseen: before a rewrite drops them, the file as it was is kept beside it as registry.reg.bad
// (registry.reg.bad.1, .2, ... when taken), and opening does that rewrite at once, so that the
// damage is found and told once. A line of the key that names a value but cannot be read keeps
// that value with the type kUnreadableType and the line as its bytes, so that the value reads as
// damaged, not as missing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kov::platform {

enum class RegType : std::uint32_t {
    String = 1,  // UTF-16LE text with its 0 terminator
    Binary = 3,
    Number = 4,  // 32-bit little-endian
};

// The type of a value kept from a line that could not be read (its bytes are the line's text).
inline constexpr RegType kUnreadableType = RegType(0);

// What a registry file held that could not be read.
struct RegistryDamage {
    std::size_t unreadableLines = 0;
    // Some of those lines name no value of the key (or the key itself is damaged): any value
    // that is missing may have been in them.
    bool unattributed = false;
    // Where the file was kept before the lines were dropped; empty when it could not be kept, in
    // which case the file is left as it is and every write to it fails.
    std::filesystem::path keptCopy;
};

class RegistryKey {
public:
    // Opens the key in the file, creating the file (and folder, 0700/0600) and key when missing.
    // Other keys in the file are kept. Null when the file cannot be read or created.
    static std::unique_ptr<RegistryKey> OpenOrCreate(const std::filesystem::path& file,
                                                     std::u16string_view keyName);
    ~RegistryKey();

    // Reads a value's type and bytes into buffer (capacity bytes). On success returns 0 and sets
    // size to the number of bytes; -1 when the value is missing, -2 when it is longer than
    // capacity (nothing copied, but type and size tell the value's type and length), -3 when
    // the key has been closed.
    int Read(std::u16string_view name, RegType& type, void* buffer, std::size_t capacity,
             std::size_t& size) const;
    // Writes (creates or replaces) a value and saves the file. 0, or -1 when saving failed
    // (the value is then not changed), -3 when closed.
    int Write(std::u16string_view name, RegType type, const void* data, std::size_t size);
    // 0 when deleted, -1 when missing or the save failed, -3 when closed.
    int DeleteValue(std::u16string_view name);
    void Close();
    bool closed() const;

    // Typed conveniences over Read/Write.
    int WriteNumber(std::u16string_view name, std::int32_t value);
    int WriteString(std::u16string_view name, std::u16string_view value);
    int WriteBinary(std::u16string_view name, const void* data, std::size_t size);

    struct Value {
        RegType type;
        std::vector<std::uint8_t> bytes;
    };
    // Every value of the key in file order (for listing them).
    std::vector<std::pair<std::u16string, Value>> Values() const;
    // What opening found that could not be read (nothing when unreadableLines is 0).
    const RegistryDamage& damage() const;

private:
    RegistryKey() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The text of a string value's bytes: the UTF-16LE units up to the first 0 unit (an odd last
// byte is not read).
std::u16string StringValueText(const std::uint8_t* bytes, std::size_t size);

using RegistryValues = std::vector<std::pair<std::u16string, RegistryKey::Value>>;

// A registry file's text read for one key, without touching any file.
struct RegistryText {
    bool keyFound = false;
    RegistryValues values;  // the key's, in file order (a name given twice: the later line wins)
    RegistryDamage damage;  // keptCopy stays empty
};
RegistryText ParseRegistryText(std::string_view text, std::u16string_view keyName);
// The text a rewrite stores: every line of text that can be read except those of the key, which
// holds values (or is gone when values is null). Lines that cannot be read are left out.
std::string RewriteRegistryText(std::string_view text, std::u16string_view keyName,
                                const RegistryValues* values);

// Deletes the key and its values from the file. 0 on success (also when it was missing),
// -1 when the file could not be rewritten (or, with keptCopy, could not be kept first).
// keptCopy, when given, asks for the file to be kept as registry.reg.bad (numbered when taken)
// whatever it holds, and receives where; a missing file is left missing and keptCopy empty.
int DeleteRegistryKey(const std::filesystem::path& file, std::u16string_view keyName,
                      std::filesystem::path* keptCopy = nullptr);

}  // namespace kov::platform
