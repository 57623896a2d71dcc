#include "entry/CFeeDlg.h"

#include <QRect>
#include <utility>

#include "core/CLedgerApp.h"
#include "core/Records.h"
#include "ui/InputPanel.h"

namespace kov {

QPoint FeeStripPosition(bool panelShown, bool panelDocked, int panelHeight) {
    return QPoint(5, panelShown && panelDocked ? 241 - panelHeight : 237);
}

CFeeDlg::CFeeDlg(std::u16string account, std::int32_t fee, QWidget* parent)
    : CFormDialog(kDialogId, parent), account_(std::move(account)), fee_(fee) {
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(200, 200, 200));
    setPalette(grey);
    form.id1121->keypadSide = 1;
    ui::InputPanel& panel = ui::InputPanel::Instance();
    connect(&panel, &ui::InputPanel::changed, this, [this, &panel] {
        if (!running()) return;
        SetPlacement(
            QRect(FeeStripPosition(panel.shown(), panel.docked(), panel.height()), size()));
    });
}

void CFeeDlg::OnInitDialog() {
    int selected = 0;
    int index = 0;
    for (const PbkRecord& a : TheApp().accounts) {
        const std::u16string name = GetText(a.name);
        if (!account_.empty() && name == account_) selected = index;
        form.id1120->addItem(QString::fromStdU16String(name));
        ++index;
    }
    if (form.id1120->count() == 0)
        form.id1120->setEnabled(false);
    else
        form.id1120->setCurrentIndex(selected);
    form.id1121->setValue(fee_);
    form.id1121->refresh();
    // A pop-up is placed on the screen; the frame's coordinates are the screen's.
    SetPlacement(QRect(FeeStripPosition(false, false, 0), size()));
}

void CFeeDlg::confirm() {
    account_ = form.id1120->currentText().toStdU16String();
    fee_ = form.id1121->value();
    ui::InputPanel::Instance().WaitDown();
    EndDialog(IDOK);
}

void CFeeDlg::OnCommand(int id) {
    if (id == 1122)
        confirm();
    else
        CFormDialog::OnCommand(id);
}

}  // namespace kov
