#pragma once
// UTF-16 is the text of the ledger; UTF-8 is what files, terminals and JSON speak.
#include <string>
#include <string_view>

namespace kov::platform {

std::string ToUtf8(std::u16string_view text);
// Invalid UTF-8 sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);
// Replaces the first "%s" in pattern by arg (the messages of the system carry one argument).
std::u16string FormatMessage(std::u16string_view pattern, std::u16string_view arg);

}  // namespace kov::platform
