#include "entry/CLoanInputDlg.h"

#include <QCheckBox>
#include <algorithm>

#include "entry/CFeeDlg.h"
#include "entry/EntryHost.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"
#include "ui/CMessageBox.h"

namespace kov {

namespace {

constexpr int kLend = 0;
constexpr int kCollect = 2;
constexpr int kRepay = 3;
constexpr int kByAccount = 1;

const std::vector<std::u16string> kMedia = {u"현금", u"계좌", u"현물"};

}  // namespace

CLoanInputDlg::CLoanInputDlg(EntryHost& host, QWidget* parent)
    : CEntryFormPage(kDialogId, kLoan, host, parent) {
    LimitText(form.id1015, 13);
    LimitText(form.id1049, 32);
    form.id1093->hide();
    watchDateField();
}

bool CLoanInputDlg::settling() const {
    const int kind = form.id1021->currentIndex();
    return kind == kCollect || kind == kRepay;
}

void CLoanInputDlg::resetPage() {
    CLedgerApp& app = TheApp();
    form.id1026->setEnabled(true);
    form.id1021->setEnabled(true);
    form.id1059->setEnabled(true);
    form.id1026->setDate(app.Today());
    form.id1026->refresh();
    {
        const QSignalBlocker block(form.id1021);
        FillCombo(form.id1021, std::vector<std::u16string>{u"대출", u"차입", u"회수", u"상환"});
        form.id1021->setCurrentIndex(kLend);
    }
    kindChanged();
    for (QComboBox* media : {form.id1006, form.id1007}) {
        const QSignalBlocker block(media);
        FillCombo(media, kMedia);
        media->setCurrentIndex(0);
    }
    form.id1015->setEditText({});
    form.id1049->setEditText({});
    form.id1016->setValue(0);
    form.id1016->clear();
    account_.clear();
    fee_ = 0;
    FillSorted(form.id1015, app.CounterpartHistory());
    FillMemos(form.id1049, u"");
    mediumChanged();
}

void CLoanInputDlg::showLayout(bool settle) {
    form.id1092->setText(settle ? QStringLiteral("내역") : QStringLiteral("매체"));
    form.id1094->setText(settle ? QStringLiteral("매체") : QStringLiteral("내역"));
    form.id1006->setVisible(!settle);
    form.id1095->setVisible(!settle);
    form.id1015->setVisible(!settle);
    form.id1049->setVisible(!settle);
    form.id1059->setVisible(settle);
    form.id1007->setVisible(settle);
    form.id1023->setVisible(settle);
}

void CLoanInputDlg::kindChanged() {
    CLedgerApp& app = TheApp();
    const int kind = form.id1021->currentIndex();
    if (!settling()) {
        showLayout(false);
        const QSignalBlocker block(form.id1006);
        form.id1006->setCurrentIndex(0);
        mediumChanged();
        return;
    }
    if (!host_.modifyMode) {
        Date date = form.id1026->date();
        app.ParseDate(form.id1026->text().toStdU16String(), date);
        const std::vector<std::u16string> open = OpenLoanTexts(app, kind, date);
        form.id1059->clear();
        FillCombo(form.id1059, open);
        if (open.empty()) {
            ui::CMessageBox::Show(
                QString::fromStdU16String(std::u16string(NoOpenLoanMessage(kind))));
            backToLend();
            return;
        }
    }
    showLayout(true);
    form.id1015->setEditText({});
    form.id1049->setEditText({});
    form.id1023->setChecked(false);
    form.id1059->setCurrentIndex(form.id1059->count() > 0 ? 0 : -1);
    {
        const QSignalBlocker block(form.id1007);
        form.id1007->setCurrentIndex(0);
    }
    mediumChanged();
}

void CLoanInputDlg::backToLend() {
    {
        const QSignalBlocker block(form.id1021);
        form.id1021->setCurrentIndex(kLend);
    }
    kindChanged();
}

void CLoanInputDlg::mediumChanged() {
    const QComboBox* medium = settling() ? form.id1007 : form.id1006;
    form.id1119->setEnabled(medium->currentIndex() == kByAccount);
}

void CLoanInputDlg::completionToggled() {
    form.id1016->setValue(CompletionAmount(ComboText(form.id1059), form.id1023->isChecked()));
    form.id1016->refresh();
}

void CLoanInputDlg::openFeeStrip() {
    CFeeDlg strip(account_, fee_);
    strip.DoModal();
    account_ = strip.account();
    fee_ = strip.fee();
    form.id1119->setFocus(Qt::OtherFocusReason);
}

void CLoanInputDlg::dateFocused() {
    CLedgerApp& app = TheApp();
    if (host_.modifyMode && host_.modifyEntry.kind == kLoan) {
        loadEntry(host_.modifyEntry);
        return;
    }
    form.id1021->setEnabled(true);
    form.id1059->setEnabled(true);
    const int kind = form.id1021->currentIndex();
    if ((kind == kCollect && app.lentLoans.empty()) ||
        (kind == kRepay && app.borrowedLoans.empty())) {
        backToLend();
    }
}

int CLoanInputDlg::buildRecord() {
    LoanForm loan;
    loan.dateText = form.id1026->text().toStdU16String();
    loan.kindIndex = form.id1021->currentIndex();
    loan.lendMedium = form.id1006->currentIndex();
    loan.counterpart = ComboText(form.id1015);
    loan.memo = ComboText(form.id1049);
    loan.openLoan = ComboText(form.id1059);
    loan.settleMedium = form.id1007->currentIndex();
    loan.completed = form.id1023->isChecked();
    loan.amount = form.id1016->value();
    loan.account = account_;
    loan.fee = fee_;
    loan.modifying = host_.modifyMode;
    if (!host_.modifyMode) record_ = MakeDatRecord();
    return BuildLoanRecord(TheApp(), loan, record_);
}

void CLoanInputDlg::entryAdded(EntryNode) { host_.repaintScreen(); }

std::vector<EntryNode> CLoanInputDlg::entryReplacing(const DatRecord& old, EntryNode node) {
    std::vector<EntryNode> shown;
    if (old.subKind != 0 && old.subKind != 1) return shown;
    // The collects and repayments of the loan as it was go with it: those on screen through
    // the list afterwards, the others now.
    CLedgerApp& app = TheApp();
    const std::u16string identity = CLedgerApp::LoanIdentityText(old);
    int row = host_.modifyRow + 1;
    for (auto it = std::next(node); it != app.entries.end(); ++row) {
        if (!CLedgerApp::SettlesLoan(*it, identity)) {
            ++it;
            continue;
        }
        if (row > 2) {
            host_.applyToTotals(*it, true);
            if (app.lastTouched == it) app.lastTouched = app.entries.end();
            it = app.entries.erase(it);
        } else {
            shown.push_back(it);
            ++it;
        }
    }
    return shown;
}

void CLoanInputDlg::entryReplaced(const DatRecord&, EntryNode) {
    TheApp().RebuildLoanLists();
    host_.repaintScreen();
}

void CLoanInputDlg::loadEntry(const DatRecord& record) {
    resetPage();
    form.id1026->setDate(EntryDate(record));
    form.id1026->refresh();
    {
        const QSignalBlocker block(form.id1021);
        form.id1021->setCurrentIndex(std::min<int>(record.subKind, kRepay));
    }
    kindChanged();
    const bool settle = settling();
    if (settle) {
        const QSignalBlocker block(form.id1007);
        form.id1007->setCurrentIndex(std::min<int>(record.medium, 2));
        form.id1023->setChecked(record.settled != 0);
    } else {
        const QSignalBlocker block(form.id1006);
        form.id1006->setCurrentIndex(std::min<int>(record.medium, 2));
        SetComboText(form.id1015, GetText(record.counterpart));
        SetComboText(form.id1049, GetText(record.memo));
    }
    form.id1016->setValue(record.amount);
    form.id1016->refresh();
    (settle ? form.id1007 : form.id1006)->setFocus(Qt::OtherFocusReason);
    form.id1026->setEnabled(false);
    form.id1021->setEnabled(false);
    if (settle) {
        // The loan a collect or repay settles cannot be changed.
        form.id1059->clear();
        form.id1059->addItem(QString::fromStdU16String(GetText(record.memo)));
        form.id1059->setCurrentIndex(0);
        form.id1059->setEnabled(false);
    }
    record_ = record;
    account_ = GetText(record.account);
    fee_ = record.fee;
    form.id1119->setEnabled(record.medium == kByAccount);
}

void CLoanInputDlg::OnCommand(int id) {
    switch (id) {
        case 1009:
            registerEntry();
            break;
        case 1023:
            completionToggled();
            break;
        case 1119:
            openFeeStrip();
            break;
        default:
            CEntryFormPage::OnCommand(id);
    }
}

void CLoanInputDlg::OnSelChange(int id) {
    if (id == 1021)
        kindChanged();
    else if (id == 1006 || id == 1007)
        mediumChanged();
}

}  // namespace kov
