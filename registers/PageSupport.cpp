#include "registers/PageSupport.h"

#include <QKeyEvent>

#include "core/Registers.h"
#include "ui/CDialog.h"
#include "ui/CMessageBox.h"

namespace kov {

bool ShowRegisterFailure(int result, std::u16string_view arg) {
    if (result >= 0) return false;
    ui::CMessageBox::Show(ToQString(RegisterMessage(result, arg)));
    return true;
}

bool HandlePageKey(ui::CDialog* page, QKeyEvent* event, bool enterMoves) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!enterMoves) return false;
            page->NextControl();
            return true;
        case Qt::Key_Right:
            page->NextControl();
            return true;
        case Qt::Key_Left:
            page->PrevControl();
            return true;
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

}  // namespace kov
