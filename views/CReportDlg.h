#pragma once
// The part the two report screens share: the navigation menu with their own item checked, the
// navy band with the caption, and 조회 run by its button or by Enter on it. The other keys are
// the form keys (Enter and Right forward, Left back, Escape swallowed).
#include <QKeyEvent>

#include "ui/CDialog.h"
#include "ui/CMenuBar.h"
#include "views/ReportLook.h"

namespace kov {

template <class Form>
class CReportDlg : public ui::CFormDialog<Form> {
public:
    static constexpr int kMenuId = 184;
    static constexpr int kLoanViewCommand = 32850;  // greyed in the menu; nothing to open

protected:
    CReportDlg(int dialogId, int queryButton, int ownCommand, QWidget* parent)
        : ui::CFormDialog<Form>(dialogId, parent),
          queryButton_(queryButton),
          ownCommand_(ownCommand) {
        this->SetCaption(this->windowTitle());
    }

    // Builds the report for what the controls hold and shows it.
    virtual void query() = 0;

    void ShowMenu() { this->SetMenu(kMenuId)->SetChecked(ownCommand_, true); }

    bool PreTranslateKey(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && this->Item(queryButton_)->hasFocus()) {
            query();
            return true;
        }
        return this->HandleFormKeys(event);
    }

    void OnCommand(int id) override {
        if (id == queryButton_)
            query();
        else if (id != ownCommand_ && id != kLoanViewCommand)  // this screen already; nothing
            ui::CFormDialog<Form>::OnCommand(id);
    }

    void paintEvent(QPaintEvent*) override { PaintReportBand(this, this->Caption()); }

private:
    int queryButton_;
    int ownCommand_;
};

}  // namespace kov
