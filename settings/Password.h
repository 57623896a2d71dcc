#pragma once
// Password digests: MD5 over the password's UTF-16LE bytes, no terminator.
#include <string_view>

#include "settings/Md5.h"

namespace kov {

void PasswordDigest(std::u16string_view text, Digest& digest);
// 0 when the digest of text equals digest, -1 otherwise.
int CheckPassword(std::u16string_view text, const Digest& digest);
// The build's default password 1 (four digits).
std::u16string_view DefaultPassword();

}  // namespace kov
