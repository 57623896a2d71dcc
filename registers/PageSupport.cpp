#include "registers/PageSupport.h"

#include "core/Registers.h"
#include "ui/CMessageBox.h"

namespace kov {

bool ShowRegisterFailure(int result, std::u16string_view arg) {
    if (result >= 0) return false;
    ui::CMessageBox::Show(ToQString(RegisterMessage(result, arg)));
    return true;
}

}  // namespace kov
