#include "settings/Password.h"

namespace kov {

void PasswordDigest(std::u16string_view text, Digest& digest) {
    Md5 md5;
    for (char16_t unit : text) {
        const std::uint8_t bytes[2] = {std::uint8_t(unit & 0xff), std::uint8_t(unit >> 8)};
        md5.Update(bytes, sizeof bytes);
    }
    digest = md5.Final();
}

int CheckPassword(std::u16string_view text, const Digest& digest) {
    Digest computed;
    PasswordDigest(text, computed);
    return computed == digest ? 0 : -1;
}

std::u16string_view DefaultPassword() {
    // Joining with u"" makes the build's narrow literal a UTF-16 one; it is four ASCII digits.
    return u"" KOVARIN_DEFAULT_PASSWORD;
}

}  // namespace kov
