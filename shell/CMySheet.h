#pragma once
// The personal-information sheet "개인 정보": accounts, cards, categories. The pages' register
// operations write each change when it is made.
#include "core/CLedgerApp.h"
#include "registers/CCardRegPage.h"
#include "registers/CGroupRegPage.h"
#include "registers/CPBRegPage.h"
#include "ui/CPropertySheet.h"

namespace kov {

class CMySheet : public ui::CPropertySheet {
    Q_OBJECT
public:
    explicit CMySheet(CLedgerApp& app, QWidget* parent = nullptr);

private:
    CPBRegPage accountPage_;
    CCardRegPage cardPage_;
    CGroupRegPage groupPage_;
};

}  // namespace kov
