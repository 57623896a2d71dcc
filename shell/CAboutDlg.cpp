/*
 * Sets the caption, then fits the icon to its label and sets the version font when the dialog
 * opens.
 */
#include "shell/CAboutDlg.h"

#include "ui/Resources.h"

namespace kov {

CAboutDlg::CAboutDlg(QWidget* parent) : CFormDialog(189, parent) {
    SetCaption(QStringLiteral("Kovarin"));
}

void CAboutDlg::OnInitDialog() {
    form.icon->setPixmap(ui::Icon(128).pixmap(form.icon->size()));
    form.version->setFont(ui::ScreenFont(13, 700));
}

}  // namespace kov
