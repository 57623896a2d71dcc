#pragma once
// "Kovarin는..": the application icon, the version line and an empty line.
#include "ui/CDialog.h"
#include "ui_dialog189.h"

namespace kov {

class CAboutDlg : public ui::CFormDialog<Ui::Dialog189> {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
};

}  // namespace kov
