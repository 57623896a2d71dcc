#pragma once
// What the settings sheet's pages share when they store a choice.
#include <QComboBox>

#include "ui/CPropertySheet.h"

namespace kov {

// A settings page: a form page with the common page keys of ui::CPropertyPage.
template <class Form>
class CSettingsPage : public ui::CFormPage<Form> {
public:
    using ui::CFormPage<Form>::CFormPage;
};

// The index chosen in combo, or current when nothing is selected (a stored value outside the
// list shows no item; closing the page must not turn it into -1).
inline int ChosenIndex(const QComboBox* combo, int current) {
    const int index = combo->currentIndex();
    return index < 0 ? current : index;
}

}  // namespace kov
