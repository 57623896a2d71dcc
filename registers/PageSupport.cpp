#include "registers/PageSupport.h"

#include "core/Registers.h"
#include "ui/CMessageBox.h"

namespace kov {

bool ShowRegisterFailure(int result, std::u16string_view arg) {
    if (!RegisterRefused(result)) return false;
    // A read-only ledger has said so itself.
    if (const std::u16string text = RegisterMessage(result, arg); !text.empty())
        ui::CMessageBox::Show(ToQString(text));
    return true;
}

}  // namespace kov
