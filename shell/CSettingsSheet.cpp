/*
 * Builds its pages as members and hands AddPage their addresses, so nothing may use them after the
 * sheet is gone.
 */
#include "shell/CSettingsSheet.h"

namespace kov {

CSettingsSheet::CSettingsSheet(CLedgerApp& app, QWidget* parent)
    : ui::CPropertySheet(QStringLiteral("환경 설정"), parent),
      firstPage_(app),
      backupPage_(app),
      viewPage_(app),
      viewPage2_(app) {
    AddPage(&firstPage_);
    AddPage(&backupPage_);
    AddPage(&viewPage_);
    AddPage(&viewPage2_);
    AddPage(&buttonPage_);
}

}  // namespace kov
