/*
 * Puts a tab strip over four entry pages that are made on demand and kept from then on. Open
 * stores the host and the ledger and has to come first, as switchTo does nothing while host_ is
 * null. Taps, selectTab and nextTab all end in switchTo, which hides the old page, gets the new
 * one from make and hands the focus to its date field.
 */
#include "entry/CEntryTabCtrl.h"

#include <QFocusEvent>
#include <QSignalBlocker>
#include <QTabBar>

#include "core/CLedgerApp.h"
#include "entry/CCardInputDlg.h"
#include "entry/CCashInputDlg.h"
#include "entry/CLoanInputDlg.h"
#include "entry/CPBInputDlg.h"
#include "fields/CDateEdit.h"
#include "ui/Resources.h"

namespace kov {

CEntryTabCtrl::CEntryTabCtrl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    // The strip never keeps the focus: it goes on to the current page's date field.
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setDrawBase(true);
    bar_->setExpanding(false);
    bar_->setFont(ui::ScreenFont(12));
    setFocusPolicy(Qt::StrongFocus);
    // Only a tap on the strip emits tabTapped; selectTab and nextTab switch without it. An index
    // below 0 is a tap beside the tabs.
    connect(bar_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0) return;
        switchTo(index);
        emit tabTapped();
    });
}

void CEntryTabCtrl::Open(EntryHost& host, CLedgerApp& app) {
    host_ = &host;
    app_ = &app;
    {
        const QSignalBlocker block(bar_);
        for (const char16_t* title : {u"현금", u"카드", u"계좌", u"대차"})
            bar_->addTab(QString::fromStdU16String(title));
        bar_->setCurrentIndex(0);
    }
    bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
    currentTab_ = 0;
    CEntryPage* cash = make(0);
    cash->show();
    cash->focusDateField();
}

CEntryPage* CEntryTabCtrl::page(int index) const {
    return index >= 0 && index < kTabs ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

QRect CEntryTabCtrl::pageRect() const {
    const int strip = bar_->sizeHint().height();
    // With a height of 200 and a strip of 20 the page covers rows 21 to 198, so one row stays free
    // above and below it, and one column at the right.
    return QRect(0, strip + 1, width() - 1, height() - strip - 2);
}

CEntryPage* CEntryTabCtrl::make(int index) {
    // A reference into pages_, so the assignments below also store the page for the next call.
    CEntryPage*& slot = pages_[static_cast<std::size_t>(index)];
    if (slot != nullptr) return slot;
    switch (index) {
        case 0:
            slot = new CCashInputDlg(*host_, *app_, this);
            break;
        case 1:
            slot = new CCardInputDlg(*host_, *app_, this);
            break;
        case 2:
            slot = new CPBInputDlg(*host_, *app_, this);
            break;
        default:
            slot = new CLoanInputDlg(*host_, this);
            break;
    }
    slot->setGeometry(pageRect());
    slot->raise();
    slot->resetPage();
    return slot;
}

void CEntryTabCtrl::switchTo(int index) {
    if (host_ == nullptr || index < 0 || index >= kTabs) return;
    {
        const QSignalBlocker block(bar_);
        bar_->setCurrentIndex(index);
    }
    if (index == currentTab_ && page(index) != nullptr) {
        // The same page: its date field still takes the focus (and an entry to modify).
        page(index)->focusDateField();
        return;
    }
    if (CEntryPage* current = currentPage()) current->hide();
    CEntryPage* next = make(index);
    // Set before the focus moves, because focusInEvent looks up the current page through it.
    currentTab_ = index;
    next->show();
    next->focusDateField();
}

void CEntryTabCtrl::selectTab(int index) { switchTo(index); }

// From the last tab, 3, this wraps to (3 + 1) % 4 = 0.
void CEntryTabCtrl::nextTab() { switchTo((currentTab_ + 1) % kTabs); }

void CEntryTabCtrl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (CEntryPage* current = currentPage()) current->focusDateField();
}

void CEntryTabCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
    // Hidden pages are resized too, since switchTo gives no geometry to a page that already
    // exists.
    for (CEntryPage* p : pages_)
        if (p != nullptr) p->setGeometry(pageRect());
}

}  // namespace kov
