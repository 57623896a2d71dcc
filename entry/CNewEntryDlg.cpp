/*
 * Runs the entry screen: the summary lines, the list of recent entries, the entry tabs and the
 * modifying of an entry. totals_ keeps the sums, recent_ decides which entries show, and the pages
 * in the tabs get this object as their host. Ledger edits answer with an EntryChange, where zero
 * means done; the row changes then go to the list widget through followWindow and the totals
 * follow the same change. modifyNode and modifyEntry hold the entry being modified, and both are
 * meaningful only while modifyMode is set.
 */
#include "entry/CNewEntryDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <chrono>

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

// Also places the row menu, so the menu keeps to its row if this changes.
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
    // The encoding counts from Sunday as 0, the order of the table: a Wednesday is 3 and gives 수.
    const unsigned weekday = std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding();
    return QStringLiteral("%1년 %2월 %3일 %4요일")
        .arg(today.year)
        .arg(today.month)
        .arg(today.day)
        .arg(QString::fromUtf16(kWeekdays[weekday % 7]));
}

}  // namespace

CNewEntryDlg::CNewEntryDlg(CLedgerApp& app, QWidget* parent)
    : CFormDialog(kDialogId, parent), app_(app), recent_(app.entries) {
    SetCaption(QStringLiteral("신규 등록"));
    // paintEvent fills the whole background itself.
    setAutoFillBackground(false);
    connect(&ui::InputPanel::Instance(), &ui::InputPanel::changed, this,
            [this](bool shown, int height) { panelChanged(shown, height); });
}

ui::CReportList* CNewEntryDlg::list() const { return Control<ui::CReportList>(kRecentList); }
CEntryTabCtrl* CNewEntryDlg::tabs() const { return Control<CEntryTabCtrl>(kTabControl); }
QLabel* CNewEntryDlg::label(int id) const { return Control<QLabel>(id); }
ui::CPictureButton* CNewEntryDlg::button(int id) const { return Control<ui::CPictureButton>(id); }

void CNewEntryDlg::OnInitDialog() {
    passwordOpen_ = false;
    listShown_ = false;
    modifyMode = false;

    ui::CPictureButton* date = button(kDateButton);
    date->SetFaces(ui::Bitmap(QStringLiteral("DATEU")), {});
    date->SetDisabledFace(ui::Bitmap(QStringLiteral("DATEX")));
    date->setEnabled(false);
    ui::CPictureButton* listButton = button(kListButton);
    listButton->SetFaces(ui::Bitmap(QStringLiteral("LISTU")), {});
    listButton->SetPressedFace(ui::Bitmap(QStringLiteral("LISTD")));
    listButton->setCheckable(true);
    listButton->setChecked(false);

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
    for (const int id : {kTodayLine, kLine1, kLine2}) label(id)->hide();
    // The hidden label still keeps the text and the place, and paintEvent reads both from it.
    label(kTodayLine)->setText(TodayLine(app_.Today()));

    computeTotals();
    recent_ = RecentEntries(app_.entries);
    recent_.ShowNewest();
    // The columns have to exist by now, as this puts the first rows into the list.
    followWindow();

    tabs()->Open(*this, app_);
    connect(tabs(), &CEntryTabCtrl::tabTapped, this, [this] {
        if (modifyMode) endModify();
    });
    // Kept as the fixed starting point for panelChanged, which shifts from here and returns here
    // when the panel goes down.
    tabInitial_ = tabs()->geometry();
    line2Initial_ = label(kLine2)->geometry();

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
    // Set last: panelChanged needs the indicator and the two saved places, and ignores the panel
    // until this is true.
    opened_ = true;
}

void CNewEntryDlg::OnDestroyDialog() { opened_ = false; }

// --- Totals ---

void CNewEntryDlg::computeTotals() {
    totals_.Open(app_, app_.Today());
    update();
}

void CNewEntryDlg::applyToTotals(const DatRecord& record, bool remove) {
    totals_.ApplyToTotals(app_, record, remove);
    update();
}

void CNewEntryDlg::recomputeCardAmounts() {
    totals_.RecomputeCardAmounts(app_, app_.Today());
    update();
}

// The settings choose what each of the two lines shows; a line number other than 1 means the
// second.
SummaryText CNewEntryDlg::summaryLine(int line) const {
    return totals_.SummaryLine(app_,
                               line == 1 ? app_.settings.viewNewLine1 : app_.settings.viewNewLine2);
}

// panelChanged moves this label, so the extra lines placed from it move along.
QRect CNewEntryDlg::line2Rect() const { return label(kLine2)->geometry(); }

// --- Recent list ---

void CNewEntryDlg::followWindow() {
    ui::CReportList* rows = list();
    // Order matters: each row number counts in the list as the changes before it left it.
    for (const RecentEntries::RowChange& change : recent_.TakeChanges()) {
        if (!change.inserted) {
            rows->DeleteItem(change.row);
            continue;
        }
        const RecentRow& shown = change.shown;
        const int row = change.row;
        // The first column carries only the icon of the kind. kindIcon indexes the table directly
        // and has to lie within it, while a textIcon of 0 or beyond the table just means no icon.
        rows->InsertItem(row, {}, ui::Icon(kListIcons[std::size_t(shown.kindIcon)]));
        rows->SetItemText(row, 1, Qs(shown.date));
        rows->SetItemText(row, 2, Qs(shown.text));
        if (shown.textIcon > 0 && shown.textIcon < int(kListIcons.size()))
            rows->SetItemIcon(row, 2, ui::Icon(kListIcons[std::size_t(shown.textIcon)]));
        rows->SetItemText(row, 3, Qs(shown.amount));
    }
}

int CNewEntryDlg::selectedRow() const { return list()->SelectedRow(); }

void CNewEntryDlg::selectRow(int row) {
    // Rows outside the list are ignored, so callers may pass rowCount() - 1 even for an empty
    // list, where it is -1.
    if (row >= 0 && row < rowCount()) list()->SelectRow(row);
}

void CNewEntryDlg::refreshRows() {
    const int selected = selectedRow();
    recent_.Refill();
    followWindow();
    // Keeps the selection as near as possible: row 2 becomes row 1 when two rows are left, and no
    // selection becomes row 0.
    selectRow(std::min(selected < 0 ? 0 : selected, rowCount() - 1));
}

void CNewEntryDlg::showAddedEntry(EntryNode node) {
    recent_.ShowAdded(node);
    followWindow();
}

// Stores the edited record in place of the one being modified. A refusal leaves the list, the
// totals and modifyNode as they were, and the caller learns of it from the returned change.
EntryChange CNewEntryDlg::replaceModified(const DatRecord& record, LoanLinks links) {
    int select = -1;
    const EntryChange change = recent_.Replace(app_, modifyNode, record, links, select);
    if (change == 0) {
        modifyNode = change.stored;  // never left naming the removed entry
        followWindow();
        totals_.FollowChange(app_, change);
        // Only after followWindow, when the row to select is in the widget; -1 means there is none
        // to select.
        if (select >= 0) selectRow(select);
    }
    update();
    return change;
}

void CNewEntryDlg::scrollUp() {
    if (!recent_.ScrollUp()) return;
    followWindow();
    // The selection stays on the edge row, so that the next Key_Up scrolls again; scrollDown does
    // the same with row 2.
    selectRow(0);
}

void CNewEntryDlg::scrollDown() {
    if (!recent_.ScrollDown()) return;
    followWindow();
    selectRow(2);
}

// Shows or hides the recent list, asking for the password first while the amounts are hidden. The
// focus goes with it: to the list when it opens, back to the tabs when it closes.
void CNewEntryDlg::toggleList() {
    if (passwordOpen_) return;
    if (NewEntryTotals::Hidden(app_)) {
        // Marks the time the password is being asked, during which a further call returns at once.
        passwordOpen_ = true;
        const bool given = AskPassword(app_);
        passwordOpen_ = false;
        if (!given) {
            list()->hide();
            listShown_ = false;
            // The button is checkable and a click has already flipped it, so it is set back along
            // with the list.
            button(kListButton)->setChecked(false);
            button(kDateButton)->setEnabled(false);
            tabs()->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Repaints as well, because paintEvent leaves out the extra lines while the amounts are
        // hidden.
        app_.unlocked = true;
        update();
    }
    if (listShown_) {
        list()->hide();
        button(kDateButton)->setEnabled(false);
        tabs()->setFocus(Qt::OtherFocusReason);
    } else {
        list()->show();
        list()->raise();
        list()->setFocus(Qt::OtherFocusReason);
        selectRow(rowCount() - 1);
        button(kDateButton)->setEnabled(true);
    }
    listShown_ = !listShown_;
    // Set explicitly, since app button 1 comes here without touching the checkable button.
    button(kListButton)->setChecked(listShown_);
}

void CNewEntryDlg::chooseStartDate() {
    CListDateDlg dialog(app_);
    dialog.DoModal();
    const int selected = selectedRow();
    // When this gives false the rows and the selection stay; the list gets the focus either way.
    if (recent_.StartAt(dialog.date())) {
        followWindow();
        selectRow(std::min(selected < 0 ? 0 : selected, rowCount() - 1));
        list()->setFocus(Qt::OtherFocusReason);
        selectRow(0);
    } else {
        list()->setFocus(Qt::OtherFocusReason);
    }
}

// --- Row menu ---

void CNewEntryDlg::openRowMenu(int row) {
    if (row < 0 || row >= rowCount()) return;
    selectRow(row);
    const bool card = recent_.rows()[std::size_t(row)]->kind == kCard;
    const int command =
        ui::CPopupMenu::Track(kRowMenu, card ? QStringLiteral("2") : QStringLiteral("1"),
                              QPoint(73, 110 + kRowHeight * row));
    // Comes back through OnMessage, which hands the number to OnCommand like a button's id. Zero
    // means nothing was chosen.
    if (command != 0) PostMessage(kRowCommand, command);
}

// Deletes the selected entry after a question; a no changes nothing and keeps modify mode as it
// is.
void CNewEntryDlg::deleteCommand() {
    if (!ui::CMessageBox::Ask(QStringLiteral("삭제하시겠습니까?"))) return;
    const int row = selectedRow();
    if (row >= 0 && row < std::min(3, rowCount())) {
        int select = -1;
        const EntryChange change = recent_.Delete(app_, row, select);
        if (change == 0) {
            followWindow();
            totals_.FollowChange(app_, change);
            if (select >= 0) selectRow(select);
        }
        update();
    }
    // The entry just deleted may be the one being modified, and modifyNode must not be used after
    // that.
    if (modifyMode) endModify();
}

// Keeps both the node, which says what to replace, and a copy of its record, which a page loads
// into its controls.
void CNewEntryDlg::startModify(int row) {
    modifyMode = true;
    indicator_->show();
    indicator_->raise();
    modifyNode = recent_.rows()[std::size_t(row)];
    modifyEntry = *modifyNode;
    modifyRow = row;
}

void CNewEntryDlg::modifyCommand(bool cardRow) {
    const int row = selectedRow();
    if (row < 0 || row >= std::min(3, rowCount())) return;
    // Has to come before selectTab: the switch puts the focus on the date field, and the page then
    // looks at modifyMode and modifyEntry to load the entry.
    startModify(row);
    if (!cardRow && modifyEntry.kind == kAccount && modifyEntry.subKind == account::kReset) {
        // The balance reset of an account settlement is made by the account register only.
        ui::CMessageBox::Show(QStringLiteral("계좌 초기정산 데이터는 수정할 수 없습니다"));
        endModify();
        return;
    }
    // Kinds share their numbers with the tabs, and a kind above 3 goes to the last one.
    tabs()->selectTab(cardRow ? 1 : std::min<int>(modifyEntry.kind, 3));
}

void CNewEntryDlg::shiftCommand(int step) {
    const int row = selectedRow();
    if (row < 0 || row >= rowCount()) return;
    followEdit(app_.ShiftBillMonth(recent_.rows()[std::size_t(row)], step));
}

void CNewEntryDlg::cancelCommand() {
    const int row = selectedRow();
    if (row < 0 || row >= rowCount()) return;
    followEdit(app_.ToggleCancelled(recent_.rows()[std::size_t(row)]));
}

// The common end of a bill month shift and a cancellation: the totals follow the change first,
// then the rows are filled again with the selection kept.
void CNewEntryDlg::followEdit(const EntryChange& change) {
    if (change != 0) return;  // a refusal has had its message
    totals_.FollowChange(app_, change);
    refreshRows();
    update();
    // The copy in modifyEntry may no longer match the stored entry, so modifying ends.
    if (modifyMode) endModify();
}

void CNewEntryDlg::endModify() {
    modifyMode = false;
    // The indicator is made in OnInitDialog and may not exist yet.
    if (indicator_ != nullptr) indicator_->hide();
}

// --- Commands and keys ---

void CNewEntryDlg::OnCommand(int id) {
    switch (id) {
        case kListButton:
            toggleList();
            return;
        case kDateButton:
            chooseStartDate();
            return;
        case IDOK:
            ui::InputPanel::Instance().WaitDown();
            EndDialog(IDOK);
            return;
        case kDelete:
        case kCardDelete:
            deleteCommand();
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
            // nextTab emits no tabTapped, so the handler that ends modify mode on a tap does not
            // run and it is done here.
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

// Sends the focused amount or date field a left button release at its centre, as if the pen had
// been lifted there. Other widgets, or no focus at all, get nothing, as the casts then give null.
void CNewEntryDlg::penUpOnFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<CAmountEdit*>(focus) == nullptr && qobject_cast<CDateEdit*>(focus) == nullptr)
        return;
    const QPointF centre = QRectF(focus->rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, centre, focus->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
}

// Returns true for a key used up here. Escape is swallowed wherever the focus is; the other keys
// count only while the list has it.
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
            // Within the window the list moves its own selection; only at the top row, or at row 2
            // for Key_Down, does the window of entries scroll.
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
    // A floating panel counts as down, since only a docked one takes room from the screen.
    const bool up = shown && ui::InputPanel::Instance().docked();
    if (up) {
        // For a panel 80 high the tabs go up by 76 and the indicator from y = 140 to 144 - 80 =
        // 64, the same distance. Shifting from the saved place keeps repeated changes from adding
        // up.
        tabs()->move(tabInitial_.x(), tabInitial_.y() - (height - 4));
        indicator_->move(200, 144 - height);
        label(kLine2)->setGeometry(line2Initial_.translated(0, -4));
    } else {
        tabs()->move(tabInitial_.topLeft());
        indicator_->move(200, 140);
        label(kLine2)->setGeometry(line2Initial_);
    }
    indicator_->raise();
    update();
}

// --- Painting ---

void CNewEntryDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kSummaryBackground);
    painter.drawRect(QRect(QPoint(4, 26), QPoint(width() - 5, 65)));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(ui::ScreenFont(12));

    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    const QLabel* today = label(kTodayLine);
    painter.drawText(today->geometry(), flags, today->text());
    for (const int line : {1, 2}) {
        // The labels only hold the places: a paint changes no widget.
        const QLabel* shown = label(line == 1 ? kLine1 : kLine2);
        const SummaryText text = summaryLine(line);
        painter.drawText(shown->geometry(), flags, Qs(text.label));
        painter.drawText(shown->geometry(), Qt::AlignRight | Qt::AlignVCenter, Qs(text.amount));
    }

    // The wallet, card and loan amounts stay off the screen until the list has been unlocked, if a
    // password hides them.
    if (!NewEntryTotals::Hidden(app_)) drawExtraLines(painter);
}

// Draws up to four small lines under the second summary line: wallet and unpaid card amounts at
// the left, lent and borrowed loans at the right, the rows 18 pixels apart. All but the wallet
// line appear only when there is something to show.
void CNewEntryDlg::drawExtraLines(QPainter& painter) const {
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
        // 18 pixels go to the icon and its gap, 4 to the space after the label: in an area 95
        // wide, a label of 14 leaves 95 - 18 - 14 - 4 = 59 for the amount.
        const int room = area.width() - 18 - painter.fontMetrics().horizontalAdvance(label) - 4;
        painter.setFont(ui::FittedFont(font, amount, room));
        painter.setPen(amountColour);
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, amount);
        // Puts the normal size back, or a shrunken amount would make the next line's label small
        // too.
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
    if (const OpenLoans lent = NewEntryTotals::LentLoans(app_); lent.count > 0) {
        line(right, 291, QString::asprintf("%2d", lent.count), Qt::blue, Thousands(lent.sum),
             Qt::black);
    }
    if (const OpenLoans borrowed = NewEntryTotals::BorrowedLoans(app_); borrowed.count > 0) {
        // The place is fixed, so borrowed loans stay on the lower row even when no lent ones are
        // drawn above.
        line(right.translated(0, 18), 292, QString::asprintf("%2d", borrowed.count), Qt::red,
             Thousands(borrowed.sum), Qt::black);
    }
}

}  // namespace kov
