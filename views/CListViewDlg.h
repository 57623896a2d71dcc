#pragma once
// A view of one list that 조회 fills and the toolbar's 확대 enlarges over the period controls:
// the card history and the passbook. The screen gives its 조회 button and list, fills view_
// in query(), and keeps the list's place once its form is set up (KeepListLayout).
#include <QKeyEvent>
#include <QRect>

#include "ui/CReportList.h"
#include "views/CViewDlg.h"
#include "views/ViewScreens.h"

namespace kov {

template <class Form, class View>
class CListViewDlg : public CViewDlg<Form> {
public:
    static constexpr int kEnlarge = 32854;

    bool listExpanded() const { return listExpanded_; }
    const View& view() const { return view_; }

protected:
    CListViewDlg(int dialogId, int ownCommand, int toolbarId, int queryButton, int listId,
                 QWidget* parent)
        : CViewDlg<Form>(dialogId, ownCommand, toolbarId, parent),
          queryButton_(queryButton),
          listId_(listId) {}

    virtual void query() = 0;

    ui::CReportList* list() const { return this->template Control<ui::CReportList>(listId_); }
    void KeepListLayout() { layout_ = list()->geometry(); }

    bool PreTranslateKey(QKeyEvent* event) override {
        return views::ViewKeys(*this, event, queryButton_, [this] { query(); });
    }

    void OnCommand(int id) override {
        if (id == queryButton_) {
            query();
        } else if (id == kEnlarge) {
            listExpanded_ = !listExpanded_;
            views::PlaceList(list(), layout_, listExpanded_, view_.Widths(listExpanded_));
        } else {
            CViewDlg<Form>::OnCommand(id);
        }
    }

    View view_;
    bool listExpanded_ = false;

private:
    int queryButton_;
    int listId_;
    QRect layout_;
};

}  // namespace kov
