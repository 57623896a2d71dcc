#include "entry/CNewEntryDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>

#include "core/Format.h"
#include "entry/CEntryPage.h"
#include "entry/CEntryTabCtrl.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "fields/CListDateDlg.h"
#include "settings/screens/PasswordGate.h"
#include "ui/CMessageBox.h"
#include "ui/CPictureButton.h"
#include "ui/CPopupMenu.h"
#include "ui/CReportList.h"
#include "ui/InputPanel.h"
#include "ui/Resources.h"

namespace kov {

namespace {

// A menu command posted back from the row menu.
constexpr int kRowCommand = 0x0111;

// Icons of the recent list by index: the kinds, then what EntryListText picks.
constexpr std::array<int, 16> kListIcons = {274, 272, 278, 276, 302, 301, 300, 313,
                                            314, 310, 303, 304, 307, 308, 305, 306};

constexpr int kRowHeight = 18;
constexpr QColor kSummaryBackground(255, 235, 177);

QString Qs(const std::u16string& text) { return QString::fromStdU16String(text); }

QString Thousands(std::int64_t value) { return Qs(FormatAmount(value)); }

QString TodayLine(const Date& today) {
    static constexpr std::array<const char16_t*, 7> kWeekdays = {u"일", u"월", u"화", u"수",
                                                                 u"목", u"금", u"토"};
    const std::chrono::year_month_day ymd{std::chrono::year(today.year),
                                          std::chrono::month(unsigned(today.month)),
                                          std::chrono::day(unsigned(today.day))};
    const unsigned weekday = std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding();
    return QStringLiteral("%1년 %2월 %3일 %4요일")
        .arg(today.year)
        .arg(today.month)
        .arg(today.day)
        .arg(QString::fromUtf16(kWeekdays[weekday % 7]));
}

QString MonthDay(const DatRecord& e) {
    return QStringLiteral("%1%2.%3%4")
        .arg(e.month / 10 % 10)
        .arg(e.month % 10)
        .arg(e.day / 10 % 10)
        .arg(e.day % 10);
}

}  // namespace

CNewEntryDlg::CNewEntryDlg(QWidget* parent) : CFormDialog(kDialogId, parent) {
    SetCaption(QStringLiteral("신규 등록"));
    setAutoFillBackground(false);
    connect(&ui::InputPanel::Instance(), &ui::InputPanel::changed, this,
            [this](bool shown, int height) { panelChanged(shown, height); });
}

ui::CReportList* CNewEntryDlg::list() const { return form.id1048; }
CEntryTabCtrl* CNewEntryDlg::tabs() const { return form.id1017; }

void CNewEntryDlg::OnInitDialog() {
    CLedgerApp& app = TheApp();
    passwordOpen_ = false;
    listShown_ = false;
    modifyMode = false;
    changeCount = 0;

    form.id1009->SetFaces(ui::Bitmap(QStringLiteral("DATEU")), {});
    form.id1009->SetDisabledFace(ui::Bitmap(QStringLiteral("DATEX")));
    form.id1009->setEnabled(false);
    form.id1008->SetFaces(ui::Bitmap(QStringLiteral("LISTU")), {});
    form.id1008->SetPressedFace(ui::Bitmap(QStringLiteral("LISTD")));
    form.id1008->setCheckable(true);
    form.id1008->setChecked(false);

    ui::CReportList* rows = list();
    rows->setColumnCount(0);
    rows->InsertColumn(0, {}, 20);
    rows->InsertColumn(1, {}, 50);
    rows->InsertColumn(2, {}, 90);
    rows->InsertColumn(3, {}, 70, Qt::AlignRight);
    rows->ShowHeaders(false);
    rows->SetGridLines(true);
    rows->SetRowHeight(kRowHeight);
    rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->setSelectionMode(QAbstractItemView::SingleSelection);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setFont(ui::ScreenFont(11));
    rows->hide();
    connect(rows, &QTableWidget::cellClicked, this, [this](int row, int) { openRowMenu(row); });

    // The screen paints these texts itself.
    form.id1027->hide();
    form.id1028->hide();
    form.id1029->hide();
    form.id1027->setText(TodayLine(app.Today()));

    computeTotals();
    fillNewest();

    tabs()->Open(*this);
    connect(tabs(), &CEntryTabCtrl::tabTapped, this, [this] {
        if (modifyMode) endModify();
    });
    tabInitial_ = tabs()->geometry();
    line2Initial_ = form.id1029->geometry();

    indicator_ = new QLabel(QStringLiteral("수정"), this);
    indicator_->setObjectName(QStringLiteral("id%1").arg(kIndicatorId));
    indicator_->setAlignment(Qt::AlignCenter);
    indicator_->setAutoFillBackground(true);
    QPalette inverted = indicator_->palette();
    inverted.setColor(QPalette::Window, Qt::black);
    inverted.setColor(QPalette::WindowText, Qt::white);
    indicator_->setPalette(inverted);
    indicator_->setFont(ui::ScreenFont(11));
    indicator_->setGeometry(200, 140, 30, 16);
    indicator_->hide();
    indicator_->raise();
    // The desktop has no title-bar OK: the screen's bar carries it.
    SetMenu(kDialogId);
    opened_ = true;
}

void CNewEntryDlg::OnDestroyDialog() {
    opened_ = false;
    if (changeCount != 0) TheApp().SaveLedger(1);
}

// --- Totals ---

void CNewEntryDlg::computeTotals() {
    CLedgerApp& app = TheApp();
    totals_.Open(app, app.Today());
    update();
}

void CNewEntryDlg::applyToTotals(const DatRecord& record, bool remove) {
    totals_.ApplyToTotals(TheApp(), record, remove);
    update();
}

void CNewEntryDlg::recomputeCardAmounts() {
    CLedgerApp& app = TheApp();
    totals_.RecomputeCardAmounts(app, app.Today());
    update();
}

SummaryText CNewEntryDlg::summaryLine(int line) const {
    const CLedgerApp& app = TheApp();
    return totals_.SummaryLine(app,
                               line == 1 ? app.settings.viewNewLine1 : app.settings.viewNewLine2);
}

QRect CNewEntryDlg::line2Rect() const { return form.id1029->geometry(); }

// --- Recent list ---

void CNewEntryDlg::insertRow(int row, EntryNode node) {
    row = std::clamp(row, 0, int(rows_.size()));
    const DatRecord& e = *node;
    ui::CReportList* rows = list();
    rows->InsertItem(row, {}, ui::Icon(kListIcons[std::min<std::size_t>(e.kind, 3)]));
    rows->SetItemText(row, 1, MonthDay(e));
    std::u16string text;
    const int icon = EntryListText(e, text);
    rows->SetItemText(row, 2, Qs(text));
    if (icon > 0 && icon < int(kListIcons.size()))
        rows->SetItemIcon(row, 2, ui::Icon(kListIcons[std::size_t(icon)]));
    rows->SetItemText(row, 3, Thousands(e.amount));
    rows_.insert(rows_.begin() + row, node);
}

void CNewEntryDlg::removeRow(int row) {
    if (row < 0 || row >= int(rows_.size())) return;
    list()->DeleteItem(row);
    rows_.erase(rows_.begin() + row);
}

void CNewEntryDlg::clearRows() {
    list()->DeleteAllItems();
    rows_.clear();
}

int CNewEntryDlg::selectedRow() const { return list()->SelectedRow(); }

void CNewEntryDlg::selectRow(int row) {
    if (row >= 0 && row < int(rows_.size())) list()->SelectRow(row);
}

void CNewEntryDlg::fillNewest() {
    EntryList& entries = TheApp().entries;
    clearRows();
    auto first = entries.end();
    for (int i = 0; i < 3 && first != entries.begin(); ++i) --first;
    for (auto it = first; it != entries.end(); ++it) insertRow(int(rows_.size()), it);
    topEntry_ = first;
}

void CNewEntryDlg::refreshRows() {
    EntryList& entries = TheApp().entries;
    const int selected = selectedRow();
    clearRows();
    auto it = topEntry_;
    for (int i = 0; i < 3 && it != entries.end(); ++i, ++it) insertRow(i, it);
    selectRow(std::min(selected < 0 ? 0 : selected, int(rows_.size()) - 1));
}

void CNewEntryDlg::showAddedEntry(const DatRecord&) {
    CLedgerApp& app = TheApp();
    EntryList& entries = app.entries;
    const EntryNode added = app.lastTouched;
    if (added == entries.end()) return;
    const int n = int(rows_.size());
    const bool noTop = rows_.empty();
    if (std::next(added) == entries.end()) {
        // The newest entry: the window shows the three newest again.
        if (n >= 3) {
            fillNewest();
        } else {
            insertRow(n, added);
        }
        if (noTop) topEntry_ = entries.begin();
        return;
    }
    int position = 0;
    for (auto it = topEntry_; it != entries.end(); ++it, ++position) {
        if (it != added) continue;
        if (position == 1 || position == 2) {
            if (n >= 3) removeRow(2);
            insertRow(position, added);
        }
        return;  // further below the window: nothing to show
    }
    // Above the window: shown only when it became the first entry just before the window.
    if (added == entries.begin() && std::next(added) == topEntry_) {
        if (n >= 3) removeRow(2);
        insertRow(0, added);
        topEntry_ = added;
    }
}

void CNewEntryDlg::replaceRow(int row, const DatRecord&) {
    const EntryNode node = TheApp().lastTouched;
    removeRow(row);
    if (row == 0) topEntry_ = node;
    insertRow(row, node);
}

void CNewEntryDlg::deleteRow(int row) {
    CLedgerApp& app = TheApp();
    app.EnsureHistories();  // they keep what the entry gave them
    EntryList& entries = app.entries;
    if (row < 0 || row >= int(rows_.size())) return;
    // The entry after the window moves up into it.
    if (rows_.size() == 3 && std::next(rows_[2]) != entries.end())
        insertRow(3, std::next(rows_[2]));
    const EntryNode victim = rows_[std::size_t(row)];
    if (row == 0) topEntry_ = std::next(topEntry_);
    if (victim->kind == kCard) {
        app.BillEntry(*victim, 1);
        recomputeCardAmounts();
    }
    applyToTotals(*victim, true);
    if (app.lastTouched == victim) app.lastTouched = entries.end();
    if (modifyMode && modifyNode == victim) endModify();
    app.MarkUnsaved();  // the file still holds it until the rewrite at closing
    entries.erase(victim);
    removeRow(row);
    if (rows_.size() < 3 && !entries.empty() && topEntry_ != entries.begin()) {
        topEntry_ = std::prev(topEntry_);
        insertRow(0, topEntry_);
    }
    selectRow(std::min(row, int(rows_.size()) - 1));
}

int CNewEntryDlg::rowOf(EntryNode node) const {
    const auto shown = std::find(rows_.begin(), rows_.end(), node);
    return shown == rows_.end() ? -1 : int(shown - rows_.begin());
}

void CNewEntryDlg::scrollUp() {
    EntryList& entries = TheApp().entries;
    if (rows_.empty() || topEntry_ == entries.begin()) return;
    topEntry_ = std::prev(topEntry_);
    if (rows_.size() >= 3) removeRow(2);
    insertRow(0, topEntry_);
    selectRow(0);
}

void CNewEntryDlg::scrollDown() {
    EntryList& entries = TheApp().entries;
    if (rows_.size() < 3 || std::next(rows_[2]) == entries.end()) return;
    const EntryNode next = std::next(rows_[2]);
    removeRow(0);
    insertRow(2, next);
    selectRow(2);
    topEntry_ = std::next(topEntry_);
}

void CNewEntryDlg::toggleList() {
    CLedgerApp& app = TheApp();
    if (passwordOpen_) return;
    if (NewEntryTotals::Hidden(app)) {
        passwordOpen_ = true;
        const bool given = AskPassword(app);
        passwordOpen_ = false;
        if (!given) {
            list()->hide();
            listShown_ = false;
            form.id1008->setChecked(false);
            form.id1009->setEnabled(false);
            tabs()->setFocus(Qt::OtherFocusReason);
            return;
        }
        app.unlocked = 1;
        update();
    }
    if (listShown_) {
        list()->hide();
        form.id1009->setEnabled(false);
        tabs()->setFocus(Qt::OtherFocusReason);
    } else {
        list()->show();
        list()->raise();
        list()->setFocus(Qt::OtherFocusReason);
        selectRow(int(rows_.size()) - 1);
        form.id1009->setEnabled(true);
    }
    listShown_ = !listShown_;
    form.id1008->setChecked(listShown_);
}

void CNewEntryDlg::chooseStartDate() {
    EntryList& entries = TheApp().entries;
    CListDateDlg dialog;
    dialog.DoModal();
    const Date start = dialog.date();
    const auto first = std::find_if(entries.begin(), entries.end(),
                                    [&](const DatRecord& e) { return EntryDate(e) >= start; });
    if (first != entries.end()) {
        topEntry_ = first;
        refreshRows();
        list()->setFocus(Qt::OtherFocusReason);
        selectRow(0);
    } else {
        list()->setFocus(Qt::OtherFocusReason);
    }
}

// --- Row menu ---

void CNewEntryDlg::openRowMenu(int row) {
    if (row < 0 || row >= int(rows_.size())) return;
    selectRow(row);
    const bool card = rows_[std::size_t(row)]->kind == kCard;
    const int command =
        ui::CPopupMenu::Track(kRowMenu, card ? QStringLiteral("2") : QStringLiteral("1"),
                              QPoint(73, 110 + kRowHeight * row));
    if (command != 0) PostMessage(kRowCommand, command);
}

void CNewEntryDlg::deleteCommand(bool cardRow) {
    CLedgerApp& app = TheApp();
    app.EnsureHistories();  // they keep what the entries removed here gave them
    if (!ui::CMessageBox::Ask(QStringLiteral("삭제하시겠습니까?"))) return;
    const int row = selectedRow();
    bool loan = false;
    if (row >= 0 && row < std::min(3, int(rows_.size()))) {
        const EntryNode node = rows_[std::size_t(row)];
        if (cardRow || node->kind != kLoan) {
            deleteRow(row);
        } else if (node->subKind >= 2) {
            // A collect or repay: its loan is open again.
            const EntryNode parent = app.FindLoanOf(*node);
            if (parent != app.entries.end()) parent->settled = 0;
            deleteRow(row);
            loan = true;
        } else {
            // A lend or borrow goes with every later entry that settles it.
            const std::u16string identity = CLedgerApp::LoanIdentityText(*node);
            std::vector<EntryNode> victims{node};
            for (auto it = std::next(node); it != app.entries.end(); ++it)
                if (CLedgerApp::SettlesLoan(*it, identity)) victims.push_back(it);
            for (const EntryNode victim : victims) {
                const auto shown = std::find(rows_.begin(), rows_.end(), victim);
                if (shown != rows_.end() && shown - rows_.begin() < 3) {
                    deleteRow(int(shown - rows_.begin()));
                } else {
                    if (shown != rows_.end()) removeRow(int(shown - rows_.begin()));
                    applyToTotals(*victim, true);
                    if (app.lastTouched == victim) app.lastTouched = app.entries.end();
                    app.entries.erase(victim);
                }
            }
            loan = true;
        }
    }
    if (loan) {
        app.RebuildLoanLists();
        update();
    }
    app.MarkUnsaved();
    ++changeCount;
    if (modifyMode) endModify();
}

void CNewEntryDlg::startModify(int row) {
    modifyMode = true;
    indicator_->show();
    indicator_->raise();
    modifyNode = rows_[std::size_t(row)];
    modifyEntry = *modifyNode;
    modifyRow = row;
}

void CNewEntryDlg::modifyCommand(bool cardRow) {
    const int row = selectedRow();
    if (row < 0 || row >= std::min(3, int(rows_.size()))) return;
    startModify(row);
    if (!cardRow && modifyEntry.kind == kAccount && modifyEntry.subKind == 3) {
        // The balance reset of an account settlement is made by the account register only.
        ui::CMessageBox::Show(QStringLiteral("계좌 초기정산 데이터는 수정할 수 없습니다"));
        endModify();
        return;
    }
    tabs()->selectTab(cardRow ? 1 : std::min<int>(modifyEntry.kind, 3));
}

void CNewEntryDlg::shiftCommand(int step) {
    const int row = selectedRow();
    if (row < 0 || row >= int(rows_.size())) return;
    if (totals_.ShiftBillMonth(TheApp(), *rows_[std::size_t(row)], step) != 0) return;
    refreshRows();
    TheApp().MarkUnsaved();
    ++changeCount;
    update();
    if (modifyMode) endModify();
}

void CNewEntryDlg::cancelCommand() {
    const int row = selectedRow();
    if (row < 0 || row >= int(rows_.size())) return;
    if (totals_.ToggleCancelled(TheApp(), *rows_[std::size_t(row)]) != 0) return;
    update();
    refreshRows();
    TheApp().MarkUnsaved();
    ++changeCount;
    if (modifyMode) endModify();
}

void CNewEntryDlg::endModify() {
    modifyMode = false;
    if (indicator_ != nullptr) indicator_->hide();
}

// --- Commands and keys ---

void CNewEntryDlg::OnCommand(int id) {
    switch (id) {
        case 1008:
            toggleList();
            return;
        case 1009:
            chooseStartDate();
            return;
        case IDOK:
            ui::InputPanel::Instance().WaitDown();
            EndDialog(IDOK);
            return;
        case kDelete:
        case kCardDelete:
            deleteCommand(id == kCardDelete);
            return;
        case kModify:
        case kCardModify:
            modifyCommand(id == kCardModify);
            return;
        case kBillLater:
            shiftCommand(-1);
            return;
        case kBillEarlier:
            shiftCommand(+1);
            return;
        case kCancelPayment:
            cancelCommand();
            return;
        default:
            CFormDialog::OnCommand(id);
    }
}

void CNewEntryDlg::OnMessage(int message, int param) {
    if (message == kRowCommand)
        OnCommand(param);
    else
        CFormDialog::OnMessage(message, param);
}

void CNewEntryDlg::OnAppButton(int number) {
    switch (number) {
        case 1:
            toggleList();
            break;
        case 2:
            tabs()->nextTab();
            if (modifyMode) endModify();
            break;
        case 3:
            penUpOnFocus();
            break;
        case 4:
            EndDialog(IDCANCEL);
            break;
        default:
            break;
    }
}

void CNewEntryDlg::penUpOnFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<CAmountEdit*>(focus) == nullptr && qobject_cast<CDateEdit*>(focus) == nullptr)
        return;
    const QPointF centre = QRectF(focus->rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, centre, focus->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
}

bool CNewEntryDlg::PreTranslateKey(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) return true;
    if (focusWidget() != list()) return false;
    const int row = selectedRow();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (row < 0) return false;
            openRowMenu(row);
            return true;
        case Qt::Key_Up:
            if (row != 0) return false;
            scrollUp();
            return true;
        case Qt::Key_Down:
            if (row != 2) return false;
            scrollDown();
            return true;
        default:
            return false;
    }
}

// --- Input panel ---

void CNewEntryDlg::panelChanged(bool shown, int height) {
    if (!opened_) return;
    const bool up = shown && ui::InputPanel::Instance().docked();
    if (up) {
        tabs()->move(tabInitial_.x(), tabInitial_.y() - (height - 4));
        indicator_->move(200, 144 - height);
        form.id1029->setGeometry(line2Initial_.translated(0, -4));
    } else {
        tabs()->move(tabInitial_.topLeft());
        indicator_->move(200, 140);
        form.id1029->setGeometry(line2Initial_);
    }
    indicator_->raise();
    update();
}

// --- Painting ---

void CNewEntryDlg::paintEvent(QPaintEvent*) {
    const CLedgerApp& app = TheApp();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kSummaryBackground);
    painter.drawRect(QRect(QPoint(4, 26), QPoint(width() - 5, 65)));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(ui::ScreenFont(12));

    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    painter.drawText(form.id1027->geometry(), flags, form.id1027->text());
    const SummaryText line1 = summaryLine(1);
    const SummaryText line2 = summaryLine(2);
    form.id1028->setText(Qs(line1.label));
    form.id1029->setText(Qs(line2.label));
    painter.drawText(form.id1028->geometry(), flags, form.id1028->text());
    painter.drawText(form.id1029->geometry(), flags, form.id1029->text());
    painter.drawText(form.id1028->geometry(), Qt::AlignRight | Qt::AlignVCenter, Qs(line1.amount));
    painter.drawText(form.id1029->geometry(), Qt::AlignRight | Qt::AlignVCenter, Qs(line2.amount));

    if (!NewEntryTotals::Hidden(app)) drawExtraLines(painter);
}

void CNewEntryDlg::drawExtraLines(QPainter& painter) const {
    const CLedgerApp& app = TheApp();
    const QRect l = line2Rect();
    painter.setFont(ui::ScreenFont(11));
    const auto line = [&](const QRect& area, int icon, const QString& label,
                          const QColor& labelColour, const QString& amount,
                          const QColor& amountColour) {
        ui::Icon(icon).paint(&painter, QRect(area.x(), area.y(), 16, 16));
        painter.setPen(labelColour);
        painter.drawText(area.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
        // The amount gets the room right of its label; a long one is drawn smaller there.
        const QFont font = painter.font();
        const int room = area.width() - 18 - painter.fontMetrics().horizontalAdvance(label) - 4;
        painter.setFont(ui::FittedFont(font, amount, room));
        painter.setPen(amountColour);
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, amount);
        painter.setFont(font);
    };
    const std::int64_t wallet = totals_.walletBalance();
    line(QRect(l.x() - 3, l.y() + 22, 120, 16), 285, QStringLiteral("내지갑"), Qt::black,
         Thousands(wallet), wallet < 0 ? Qt::red : Qt::black);
    if (totals_.cardUnpaid() > 0) {
        line(QRect(l.x() - 3, l.y() + 40, 120, 16), 287, QStringLiteral("미결제"), Qt::black,
             Thousands(totals_.cardUnpaid()), Qt::red);
    }
    const QRect right(l.x() + 125, l.y() + 22, 95, 16);
    if (const OpenLoans lent = NewEntryTotals::LentLoans(app); lent.count > 0) {
        line(right, 291, QString::asprintf("%2d", lent.count), Qt::blue, Thousands(lent.sum),
             Qt::black);
    }
    if (const OpenLoans borrowed = NewEntryTotals::BorrowedLoans(app); borrowed.count > 0) {
        line(right.translated(0, 18), 292, QString::asprintf("%2d", borrowed.count), Qt::red,
             Thousands(borrowed.sum), Qt::black);
    }
}

}  // namespace kov
