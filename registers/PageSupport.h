#pragma once
// What the three register pages share: text between the core and Qt, the messages of the
// register rules, and the page keys.
#include <QString>
#include <string>
#include <string_view>

class QKeyEvent;

namespace kov {

namespace ui {
class CDialog;
}

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}
inline std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

// Shows the message of a failed register rule (result < 0) in an OK box; true when it failed.
// arg fills the message's "%s".
bool ShowRegisterFailure(int result, std::u16string_view arg = {});

// The page keys: Right (and Enter when enterMoves) to the next control, Left to the previous,
// Escape swallowed, so that it never closes the sheet. True when the key was taken.
bool HandlePageKey(ui::CDialog* page, QKeyEvent* event, bool enterMoves = true);

}  // namespace kov
