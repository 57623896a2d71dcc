#pragma once
// What the three register pages share: text between the core and Qt and the messages of the
// register rules.
#include <QString>
#include <string>
#include <string_view>

namespace kov {

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}
inline std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

// Shows the message of a refused register change in an OK box; true when it was refused
// (nothing changed). A change whose save failed is no refusal: SaveLedger has told of it.
// arg fills the message's "%s".
bool ShowRegisterFailure(int result, std::u16string_view arg = {});

}  // namespace kov
