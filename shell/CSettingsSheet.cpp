#include "shell/CSettingsSheet.h"

namespace kov {

CSettingsSheet::CSettingsSheet(QWidget* parent)
    : ui::CPropertySheet(QStringLiteral("환경 설정"), parent) {
    AddPage(&firstPage_);
    AddPage(&backupPage_);
    AddPage(&viewPage_);
    AddPage(&viewPage2_);
    AddPage(&buttonPage_);
}

}  // namespace kov
