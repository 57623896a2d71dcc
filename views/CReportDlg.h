#pragma once
// The part the two report screens share: the navigation menu 184 with their own item checked
// (CViewDlg: 확인 and the hand-over to the next screen), the navy band with the caption, and
// 조회 run by its button or by Enter on it. The other keys are the form keys (Enter and Right
// forward, Left back, Escape swallowed).
#include <QKeyEvent>

#include "ui/CDialog.h"
#include "views/CViewDlg.h"
#include "views/ReportLook.h"
#include "views/ViewScreens.h"

namespace kov {

template <class Form>
class CReportDlg : public CViewDlg<Form> {
protected:
    CReportDlg(int dialogId, int queryButton, int ownCommand, QWidget* parent)
        : CViewDlg<Form>(dialogId, ownCommand, 0, parent), queryButton_(queryButton) {
        this->SetCaption(this->windowTitle());
    }

    // Builds the report for what the controls hold and shows it.
    virtual void query() = 0;

    // Menu 184 with this screen's item checked and 확인.
    void ShowMenu() { CViewDlg<Form>::OnInitDialog(); }

    bool PreTranslateKey(QKeyEvent* event) override {
        return views::ViewKeys(*this, event, queryButton_, [this] { query(); });
    }

    void OnCommand(int id) override {
        if (id == queryButton_)
            query();
        else
            CViewDlg<Form>::OnCommand(id);
    }

    void paintEvent(QPaintEvent*) override { PaintReportBand(this, this->Caption()); }

private:
    int queryButton_;
};

}  // namespace kov
