#pragma once
// JSON written straight into a string, with exactly the bytes nlohmann's compact dump prints
// (invalid UTF-8 replaced by U+FFFD): a report of a million entries builds no object tree.
// Values follow Key() inside an object and stand alone inside an array; the writer puts the
// commas. Whole documents may follow one another (one per line): the caller puts what goes
// between them.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kov::cli {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    JsonWriter& Object() { return Open('{', '}'); }
    JsonWriter& Array() { return Open('[', ']'); }
    // Closes the innermost object or array.
    JsonWriter& End();
    // key is one of our own names (letters and digits): written as it is.
    JsonWriter& Key(std::string_view key);

    JsonWriter& Value(std::u16string_view text);
    JsonWriter& Value(std::string_view utf8);
    JsonWriter& Value(const char* utf8) { return Value(std::string_view(utf8)); }
    JsonWriter& Value(const std::string& utf8) { return Value(std::string_view(utf8)); }
    JsonWriter& Value(const std::u16string& text) { return Value(std::u16string_view(text)); }
    // Not to fall to Value(bool) as a pointer would.
    JsonWriter& Value(const char16_t* text) { return Value(std::u16string_view(text)); }
    JsonWriter& Value(bool b);
    template <typename Int>
    requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool>) JsonWriter& Value(Int n) {
        if constexpr (std::is_signed_v<Int>) {
            return Number(std::int64_t(n));
        } else {
            return Number(std::uint64_t(n));
        }
    }

    // Key and value in one call.
    template <typename T>
    JsonWriter& Field(std::string_view key, const T& value) {
        Key(key);
        return Value(value);
    }

private:
    JsonWriter& Open(char open, char close);
    template <typename Int>
    JsonWriter& Number(Int n);
    void Separate();

    std::string& out_;
    std::vector<char> closers_;
    bool needComma_ = false;
    bool afterKey_ = false;
};

// The UTF-8 text as a JSON string.
void AppendJsonString(std::string& out, std::string_view utf8);
void AppendJsonString(std::string& out, std::u16string_view text);

}  // namespace kov::cli
