/*
 * Asks for a date in a small modal dialog. It opens on today, and the choose command stores the
 * picked date before closing with IDOK; other commands go to the base class and leave date_ alone.
 */
#include "entry/CListDateDlg.h"

#include <QDate>
#include <QDateEdit>
#include <QPainter>

#include "core/CLedgerApp.h"
#include "ui/InputPanel.h"

namespace kov {

CListDateDlg::CListDateDlg(QWidget* parent) : CFormDialog(kDialogId, parent) {
    SetCaption(QStringLiteral("리스트 시작 일자"));
}

void CListDateDlg::OnInitDialog() {
    date_ = TheApp().Today();
    form.id1117->setDate(QDate(date_.year, date_.month, date_.day));
}

void CListDateDlg::OnCommand(int id) {
    if (id != kChoose) {
        CFormDialog::OnCommand(id);
        return;
    }
    const QDate picked = form.id1117->date();
    date_ = Date{picked.year(), picked.month(), picked.day()};
    ui::InputPanel::Instance().WaitDown();
    EndDialog(IDOK);
}

void CListDateDlg::paintEvent(QPaintEvent* event) {
    CFormDialog::paintEvent(event);
    // A small dialog over a page: its edge, as a message box has.
    QPainter painter(this);
    painter.setPen(Qt::black);
    // A one pixel pen draws the right and bottom edge just outside the rectangle, so it is made
    // one smaller.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace kov
