// libFuzzer target for one line of `kovarin-cli add`. Any bytes must give an entry or a reason,
// never a crash; an entry must be one the tool can print again: its JSON reads back to the same
// record. Whatever is shown of it in text output holds no control character.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/CliSupport.h"
#include "cli/EntryJson.h"
#include "core/Records.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// No C0 control (not even a tab), no DEL, no C1 control (U+0080..U+009F), no U+2028/U+2029.
bool Printable(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = std::uint8_t(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c == 0xC2 && i + 1 < text.size() && std::uint8_t(text[i + 1]) < 0xA0) return false;
        if (c == 0xE2 && text.substr(i + 1, 2) == "\x80\xA8") return false;
        if (c == 0xE2 && text.substr(i + 1, 2) == "\x80\xA9") return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(Printable(kov::cli::ShownText(line)));

    kov::DatRecord entry;
    const std::string reason = kov::cli::EntryFromJson(line, entry);
    if (!reason.empty()) {
        FUZZ_CHECK(Printable(kov::cli::ShownText(reason)));
        return 0;
    }
    FUZZ_CHECK(kov::cli::IsRealDate(entry.year, entry.month, entry.day));
    FUZZ_CHECK(entry.kind <= kov::kLoan);

    const std::string again = kov::cli::Dump(kov::cli::EntryToJson(entry));
    kov::DatRecord back;
    FUZZ_CHECK(kov::cli::EntryFromJson(again, back).empty());
    FUZZ_CHECK(std::memcmp(&entry, &back, sizeof entry) == 0);
    return 0;
}
