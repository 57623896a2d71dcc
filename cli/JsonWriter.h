#pragma once
// JSON written straight into a string, with exactly the bytes nlohmann's compact dump prints
// (invalid UTF-8 replaced by U+FFFD): a report of a million entries builds no object tree.
// The pieces gather in a small buffer of the writer's own and reach the string when a
// document ends (or the buffer is full), so read the string only between documents.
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
    ~JsonWriter() { Drain(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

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
    JsonWriter& Null();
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
    // Keys and texts up to these lengths go through the buffer, longer ones straight to out_.
    static constexpr std::size_t kShortKey = 60;
    static constexpr std::size_t kShortText = 64;
    static constexpr std::size_t kBuffer = 4096;
    // Room for n more bytes in the buffer (drained when it has less); returns where they go,
    // after the separator the next value needs.
    char* Room(std::size_t n);
    void Wrote(char* end) { used_ = std::size_t(end - buffer_); }
    void Drain();

    std::string& out_;
    char buffer_[kBuffer];
    std::size_t used_ = 0;
    std::vector<char> closers_;
    bool needComma_ = false;
    bool afterKey_ = false;
};

// The UTF-8 text as a JSON string.
void AppendJsonString(std::string& out, std::string_view utf8);
void AppendJsonString(std::string& out, std::u16string_view text);

}  // namespace kov::cli
