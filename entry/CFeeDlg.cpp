/*
 * Edits copies of an account name and a fee in a modal strip. OnInitDialog fills the controls from
 * the values passed in, and only confirm writes the controls back, so after another way of closing
 * the getters still give the passed values. While the strip runs it follows the input panel and
 * moves out of its way.
 */
#include "entry/CFeeDlg.h"

#include <QRect>
#include <utility>

#include "core/CLedgerApp.h"
#include "core/Records.h"
#include "ui/InputPanel.h"

namespace kov {

namespace {}  // namespace

// A docked panel 80 high puts the strip at y = 241 - 80 = 161; a hidden or floating one leaves it
// at 237.
QPoint FeeStripPosition(bool panelShown, bool panelDocked, int panelHeight) {
    return QPoint(5, panelShown && panelDocked ? 241 - panelHeight : 237);
}

CFeeDlg::CFeeDlg(CLedgerApp& app, std::u16string account, std::int32_t fee, QWidget* parent)
    : CFormDialog(kDialogId, parent), app_(app), account_(std::move(account)), fee_(fee) {
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(200, 200, 200));
    setPalette(grey);
    Control<CAmountEdit>(kFeeField)->keypadSide = 1;
    ui::InputPanel& panel = ui::InputPanel::Instance();
    connect(&panel, &ui::InputPanel::changed, this, [this, &panel] {
        // The connection exists from construction on, so changes before the dialog runs are passed
        // over.
        if (!running()) return;
        SetPlacement(
            QRect(FeeStripPosition(panel.shown(), panel.docked(), panel.height()), size()));
    });
}

void CFeeDlg::OnInitDialog() {
    int selected = 0;
    int index = 0;
    QComboBox* accounts = Control<QComboBox>(kAccountList);
    for (const PbkRecord& a : app_.accounts) {
        const std::u16string name = GetText(a.name);
        // An empty or unknown account leaves the first one selected; of two equal names the later
        // wins.
        if (!account_.empty() && name == account_) selected = index;
        accounts->addItem(QString::fromStdU16String(name));
        ++index;
    }
    if (accounts->count() == 0)
        accounts->setEnabled(false);
    else
        accounts->setCurrentIndex(selected);
    CAmountEdit* fee = Control<CAmountEdit>(kFeeField);
    fee->setValue(fee_);
    fee->refresh();
    // A pop-up is placed on the screen; the frame's coordinates are the screen's.
    SetPlacement(QRect(FeeStripPosition(false, false, 0), size()));
}

void CFeeDlg::confirm() {
    account_ = Control<QComboBox>(kAccountList)->currentText().toStdU16String();
    fee_ = Control<CAmountEdit>(kFeeField)->value();
    ui::InputPanel::Instance().WaitDown();
    EndDialog(IDOK);
}

void CFeeDlg::OnCommand(int id) {
    if (id == kConfirmButton)
        confirm();
    else
        CFormDialog::OnCommand(id);
}

}  // namespace kov
