#pragma once
// The base of the settings sheet's pages: their keys (Enter or Right to the next control, Left
// to the previous one, Escape swallowed) and what the pages share when they store a choice.
#include <QComboBox>
#include <QKeyEvent>

#include "ui/CPropertySheet.h"

namespace kov {

template <class Form>
class CSettingsPage : public ui::CFormPage<Form> {
public:
    using ui::CFormPage<Form>::CFormPage;

protected:
    bool PreTranslateKey(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Right:
                this->NextControl();
                return true;
            case Qt::Key_Left:
                this->PrevControl();
                return true;
            case Qt::Key_Escape:
                return true;
            default:
                return false;
        }
    }
};

// The index chosen in combo, or current when nothing is selected (a stored value outside the
// list shows no item; closing the page must not turn it into -1).
inline int ChosenIndex(const QComboBox* combo, int current) {
    const int index = combo->currentIndex();
    return index < 0 ? current : index;
}

}  // namespace kov
