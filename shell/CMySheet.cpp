/*
 * Constructs three register pages over one shared ledger app and adds them to the sheet by
 * address.
 */
#include "shell/CMySheet.h"

#include "core/CLedgerApp.h"

namespace kov {

CMySheet::CMySheet(CLedgerApp& app, QWidget* parent)
    : CPropertySheet(QStringLiteral("개인 정보"), parent),
      accountPage_(app),
      cardPage_(app),
      groupPage_(app) {
    AddPage(&accountPage_);
    AddPage(&cardPage_);
    AddPage(&groupPage_);
}

}  // namespace kov
