// libFuzzer target for the registry file parser, from memory (no file is written per input).
// Any text must parse without a crash, and what a rewrite stores must read back to the same
// values with nothing left unreadable, and rewrite to itself; a rewrite that drops the key must
// leave neither the key nor anything unreadable behind.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Registry.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using kov::platform::RegistryText;
using kov::platform::RegistryValues;

constexpr std::u16string_view kKey = u"Software\\Kovarin";

bool SameValues(const RegistryValues& a, const RegistryValues& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].first != b[i].first || a[i].second.type != b[i].second.type ||
            a[i].second.bytes != b[i].second.bytes)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RegistryText parsed = kov::platform::ParseRegistryText(text, kKey);
    FUZZ_CHECK(parsed.damage.unattributed <= (parsed.damage.unreadableLines > 0));

    const std::string rewritten = kov::platform::RewriteRegistryText(text, kKey, &parsed.values);
    const RegistryText back = kov::platform::ParseRegistryText(rewritten, kKey);
    FUZZ_CHECK(back.keyFound);
    FUZZ_CHECK(back.damage.unreadableLines == 0);
    FUZZ_CHECK(SameValues(parsed.values, back.values));
    FUZZ_CHECK(kov::platform::RewriteRegistryText(rewritten, kKey, &back.values) == rewritten);

    const std::string removed = kov::platform::RewriteRegistryText(text, kKey, nullptr);
    const RegistryText gone = kov::platform::ParseRegistryText(removed, kKey);
    FUZZ_CHECK(!gone.keyFound);
    FUZZ_CHECK(gone.damage.unreadableLines == 0);
    return 0;
}
