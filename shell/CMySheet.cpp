#include "shell/CMySheet.h"

#include "core/CLedgerApp.h"

namespace kov {

CMySheet::CMySheet(CLedgerApp& app, QWidget* parent)
    : CPropertySheet(QStringLiteral("개인 정보"), parent),
      app_(app),
      accountPage_(app),
      cardPage_(app),
      groupPage_(app) {
    AddPage(&accountPage_);
    AddPage(&cardPage_);
    AddPage(&groupPage_);
}

// The pages change the collections in memory only; one rewrite keeps everything they did.
void CMySheet::OnDestroyDialog() {
    CPropertySheet::OnDestroyDialog();
    if (accountPage_.modified || cardPage_.modified || groupPage_.modified)
        app_.SaveLedger(kSaveRewrite);
}

}  // namespace kov
