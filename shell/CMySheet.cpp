#include "shell/CMySheet.h"

#include "core/CLedgerApp.h"

namespace kov {

CMySheet::CMySheet(QWidget* parent)
    : CPropertySheet(QStringLiteral("개인 정보"), parent),
      accountPage_(TheApp()),
      cardPage_(TheApp()),
      groupPage_(TheApp()) {
    AddPage(&accountPage_);
    AddPage(&cardPage_);
    AddPage(&groupPage_);
}

// The pages change the collections in memory only; one rewrite keeps everything they did.
void CMySheet::OnDestroyDialog() {
    CPropertySheet::OnDestroyDialog();
    if (accountPage_.modified || cardPage_.modified || groupPage_.modified) TheApp().SaveLedger(1);
}

}  // namespace kov
