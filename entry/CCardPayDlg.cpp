#include "entry/CCardPayDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

#include "core/CLedgerApp.h"
#include "core/Records.h"
#include "entry/EntryHost.h"
#include "ui/CMessageBox.h"

namespace kov {

namespace {

std::u16string TwoDigits(int value) {
    return {static_cast<char16_t>(u'0' + value / 10 % 10),
            static_cast<char16_t>(u'0' + value % 10)};
}

std::u16string ItemText(const Date& payDate, const std::u16string& card, std::int32_t amount) {
    return TwoDigits(payDate.month) + u"/" + TwoDigits(payDate.day) + u"  " + card + u"  " +
           FormatAmount(amount) + u"원";
}

}  // namespace

std::vector<CardPayItem> CardPayItems(std::vector<CardBilling>& billing) {
    std::stable_sort(
        billing.begin(), billing.end(),
        [](const CardBilling& a, const CardBilling& b) { return a.payDay < b.payDay; });
    std::vector<CardPayItem> items;
    if (billing.empty()) return items;
    const std::size_t months = billing.front().billMonths.size();
    for (std::size_t m = 0; m < months; ++m) {
        for (const CardBilling& card : billing) {
            if (m >= card.billMonths.size()) continue;
            const BillingPeriod& period = card.billMonths[m];
            if (period.billed.empty()) continue;
            std::int64_t sum = 0;
            for (const DatRecord& copy : period.billed)
                sum += InstalmentShare(copy, period.payDate);
            const auto amount = static_cast<std::int32_t>(sum);
            items.push_back({card.name, amount, ItemText(period.payDate, card.name, amount)});
        }
    }
    return items;
}

CCardPayDlg::CCardPayDlg(EntryHost& host, QWidget* parent)
    : CFormDialog(kDialogId, parent), host_(host) {
    SetCaption(QStringLiteral("카드 결제"));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(200, 200, 200));
    setPalette(grey);
}

void CCardPayDlg::OnInitDialog() {
    CLedgerApp& app = TheApp();
    items_ = CardPayItems(app.billing);
    for (const CardPayItem& item : items_)
        form.id1006->addItem(QString::fromStdU16String(item.text));
    if (items_.empty()) {
        form.id1006->setPlaceholderText(QStringLiteral("결제 내역이 없습니다"));
        form.id1006->setCurrentIndex(-1);
        form.id1006->setEnabled(false);
    } else {
        form.id1006->setCurrentIndex(0);
    }
    form.id1007->setDate(app.Today());
    form.id1007->refresh();
    itemChanged();
}

void CCardPayDlg::itemChanged() {
    const int index = form.id1006->currentIndex();
    form.id1136->setValue(index >= 0 ? items_[static_cast<std::size_t>(index)].amount : 0);
    form.id1136->refresh();
    form.id1137->setValue(0);
    form.id1137->refresh();
}

void CCardPayDlg::updateFee() {
    const int index = form.id1006->currentIndex();
    const std::int32_t computed = index >= 0 ? items_[static_cast<std::size_t>(index)].amount : 0;
    form.id1137->setValue(form.id1136->value() - computed);
    form.id1137->refresh();
}

bool CCardPayDlg::addEntry(const DatRecord& entry) {
    const AddedEntry added = TheApp().AddEntry(entry);
    if (added != 0) return false;
    host_.applyToTotals(entry, false);
    host_.showAddedEntry(added.node);
    return true;
}

void CCardPayDlg::registerPayment() {
    CLedgerApp& app = TheApp();
    if (form.id1006->count() == 0) {
        ui::CMessageBox::Show(QStringLiteral("카드 결제할 내역이 없습니다"));
        return;
    }
    Date date = form.id1007->date();
    if (app.ParseDate(form.id1007->text().toStdU16String(), date) < 0) {
        ui::CMessageBox::Show(QStringLiteral("일자 입력이 잘못되었습니다"));
        return;
    }
    const CardPayItem& item = items_[static_cast<std::size_t>(form.id1006->currentIndex())];
    const auto card = std::find_if(app.cards.begin(), app.cards.end(), [&](const CrdRecord& c) {
        return GetText(c.name) == item.card;
    });
    if (card == app.cards.end()) {
        ui::CMessageBox::Show(QStringLiteral("카드 결제 통장이 잘못되었습니다"));
        return;
    }
    // The fee as the charged amount now stands, also when 등록 is reached without leaving it.
    updateFee();

    DatRecord entry = MakeDatRecord();
    entry.year = date.year;
    entry.month = date.month;
    entry.day = date.day;
    entry.kind = kAccount;
    entry.subKind = 1;  // withdrawal
    SetText(entry.account, GetText(card->account));
    SetText(entry.category, u"카드결제");
    SetText(entry.memo, item.card + u" 결제");
    entry.fee = 0;
    // The bill as computed; what more or less was charged is the card fee entry, so that the
    // account loses what was charged and no more.
    entry.amount = item.amount;
    if (!addEntry(entry)) return;

    if (const std::int32_t fee = form.id1137->value(); fee != 0) {
        SetText(entry.category, u"카드수수료");
        SetText(entry.memo, item.card + u" 수수료");
        entry.amount = fee;
        if (!addEntry(entry)) return;
    }
    EndDialog(IDOK);
}

bool CCardPayDlg::PreTranslateKey(QKeyEvent* event) { return HandleFormKeys(event); }

void CCardPayDlg::OnCommand(int id) {
    if (id == 1138)
        registerPayment();
    else
        CFormDialog::OnCommand(id);
}

void CCardPayDlg::OnSelChange(int id) {
    if (id == 1006) itemChanged();
}

bool CCardPayDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form.id1136 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateFee();
    return CFormDialog::eventFilter(watched, event);
}

}  // namespace kov
