/*
 * Drives one form for two jobs: recording a loan given or taken, and settling one that is still
 * open. The chosen kind decides which controls show; kindChanged switches the layout and
 * settling() tells the other methods which one applies. buildRecord packs the controls into a
 * LoanForm to fill record_, and loadEntry goes the other way, from a stored record to the
 * controls. The account and fee have no field on the page: they live in account_ and fee_, which
 * the fee strip edits.
 */
#include "entry/CLoanInputDlg.h"

#include <QCheckBox>
#include <algorithm>

#include "core/EntryKinds.h"
#include "entry/CFeeDlg.h"
#include "entry/EntryHost.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"
#include "ui/CMessageBox.h"

namespace kov {

namespace {

const std::vector<std::u16string> kMedia = {u"현금", u"계좌", u"현물"};

}  // namespace

CLoanInputDlg::CLoanInputDlg(EntryHost& host, QWidget* parent)
    : CEntryFormPage(kDialogId, kLoan, host, parent) {
    LimitText(person(), 13);
    LimitText(memo(), 32);
    unusedCaption()->hide();
    watchDateField();
}

bool CLoanInputDlg::settling() const {
    const int kind = kindList()->currentIndex();
    return kind == loan::kCollect || kind == loan::kRepay;
}

void CLoanInputDlg::resetPage() {
    // loadEntry disables these three for an entry being modified, so a reset has to enable them
    // again.
    dateField()->setEnabled(true);
    kindList()->setEnabled(true);
    openLoans()->setEnabled(true);
    dateField()->setDate(app_.Today());
    dateField()->refresh();
    {
        // Signals are held back while the list is refilled; kindChanged then runs once on the
        // finished state.
        const QSignalBlocker block(kindList());
        FillCombo(kindList(), std::vector<std::u16string>{u"대출", u"차입", u"회수", u"상환"});
        kindList()->setCurrentIndex(loan::kLend);
    }
    kindChanged();
    for (QComboBox* media : {lendMedium(), settleMedium()}) {
        const QSignalBlocker block(media);
        FillCombo(media, kMedia);
        media->setCurrentIndex(0);
    }
    person()->setEditText({});
    memo()->setEditText({});
    amount()->setValue(0);
    amount()->clear();
    account_.clear();
    fee_ = 0;
    FillSorted(person(), app_.CounterpartHistory());
    FillMemos(memo(), u"");
    // Needed again, because kindChanged above ran before the media lists were filled.
    mediumChanged();
}

// The two layouts have their rows in opposite order: a new loan shows the medium first and the
// person and memo after it, a settlement the open loan first and then the medium. The captions
// therefore swap their texts.
void CLoanInputDlg::showLayout(bool settle) {
    secondCaption()->setText(settle ? QStringLiteral("내역") : QStringLiteral("매체"));
    thirdCaption()->setText(settle ? QStringLiteral("매체") : QStringLiteral("내역"));
    lendMedium()->setVisible(!settle);
    personCaption()->setVisible(!settle);
    person()->setVisible(!settle);
    memo()->setVisible(!settle);
    openLoans()->setVisible(settle);
    settleMedium()->setVisible(settle);
    completed()->setVisible(settle);
}

void CLoanInputDlg::kindChanged() {
    const int kind = kindList()->currentIndex();
    if (!settling()) {
        showLayout(false);
        const QSignalBlocker block(lendMedium());
        lendMedium()->setCurrentIndex(0);
        mediumChanged();
        return;
    }
    // While an entry is modified the list of open loans is left alone, since loadEntry puts in the
    // one loan the entry settles; asking here could also end in the message and throw the kind
    // back.
    if (!host_.modifyMode) {
        Date date = dateField()->date();
        app_.ParseDate(dateField()->text().toStdU16String(), date);
        const std::vector<std::u16string> open = OpenLoanTexts(app_, kind, date);
        openLoans()->clear();
        FillCombo(openLoans(), open);
        if (open.empty()) {
            ui::CMessageBox::Show(
                QString::fromStdU16String(std::u16string(NoOpenLoanMessage(kind))));
            // This calls kindChanged again, now with the lend kind, which takes the first branch
            // and so ends the recursion.
            backToLend();
            return;
        }
    }
    showLayout(true);
    person()->setEditText({});
    memo()->setEditText({});
    completed()->setChecked(false);
    openLoans()->setCurrentIndex(openLoans()->count() > 0 ? 0 : -1);
    {
        const QSignalBlocker block(settleMedium());
        settleMedium()->setCurrentIndex(0);
    }
    mediumChanged();
}

void CLoanInputDlg::backToLend() {
    {
        const QSignalBlocker block(kindList());
        kindList()->setCurrentIndex(loan::kLend);
    }
    kindChanged();
}

void CLoanInputDlg::mediumChanged() {
    const QComboBox* medium = settling() ? settleMedium() : lendMedium();
    detail()->setEnabled(medium->currentIndex() == loan::kByAccount);
}

void CLoanInputDlg::completionToggled() {
    // Ticking and unticking both overwrite the amount, including one typed by hand.
    amount()->setValue(CompletionAmount(ComboText(openLoans()), completed()->isChecked()));
    amount()->refresh();
}

void CLoanInputDlg::openFeeStrip() {
    CFeeDlg strip(app_, account_, fee_);
    strip.DoModal();
    // Copied back however the strip was closed: without a confirmation it still holds the values
    // passed in, so nothing changes.
    account_ = strip.account();
    fee_ = strip.fee();
    detail()->setFocus(Qt::OtherFocusReason);
}

void CLoanInputDlg::dateFocused() {
    // An entry to modify is loaded when the date field gets the focus, not when modify mode
    // starts. loadEntry then moves the focus on to the medium.
    if (host_.modifyMode && host_.modifyEntry.kind == kLoan) {
        loadEntry(host_.modifyEntry);
        return;
    }
    kindList()->setEnabled(true);
    openLoans()->setEnabled(true);
    const int kind = kindList()->currentIndex();
    // The last open loan may be gone since the kind was chosen; the page then returns to lending
    // without a message.
    if ((kind == loan::kCollect && app_.lentLoans.empty()) ||
        (kind == loan::kRepay && app_.borrowedLoans.empty())) {
        backToLend();
    }
}

int CLoanInputDlg::buildRecord() {
    LoanForm loan;
    loan.dateText = dateField()->text().toStdU16String();
    loan.kindIndex = kindList()->currentIndex();
    loan.lendMedium = lendMedium()->currentIndex();
    loan.counterpart = ComboText(person());
    loan.memo = ComboText(memo());
    loan.openLoan = ComboText(openLoans());
    loan.settleMedium = settleMedium()->currentIndex();
    loan.completed = completed()->isChecked();
    loan.amount = amount()->value();
    loan.account = account_;
    loan.fee = fee_;
    loan.modifying = host_.modifyMode;
    // A new entry starts from a fresh record, a modified one from the record loadEntry stored.
    if (!host_.modifyMode) record_ = MakeDatRecord();
    return BuildLoanRecord(app_, loan, record_);
}

// Builds the record ahead of the base registration so that its amount can be checked. With 30000
// still open, an amount of 50000 asks and 30000 does not; a negative result skips the question.
// Answering no leaves the form as it is, with nothing registered.
void CLoanInputDlg::registerEntry() {
    // A form the builder refuses gets its message from the registration itself.
    if (buildRecord() == 0 && IsCollectOrRepay(record_)) {
        const std::int64_t open =
            LoanStillOpen(app_, record_, host_.modifyMode ? host_.modifyNode : app_.entries.end());
        if (open >= 0 && record_.amount > open &&
            !ui::CMessageBox::Ask(
                QString::fromStdU16String(OverSettlementQuestion(record_, open)))) {
            return;
        }
    }
    CEntryFormPage::registerEntry();
}

void CLoanInputDlg::entryAdded(EntryNode) { host_.repaintScreen(); }

// Decides what happens to the settlements of an edited loan; an empty result means the user
// declined the edit. For a lend with collects of 30000 and 20000 that no longer keeps its
// identity, the question names 2 entries and a sum of 50000, and a yes gives Remove.
std::optional<LoanLinks> CLoanInputDlg::replaceLinks(const DatRecord& old) {
    if (CLedgerApp::KeepsLoanIdentity(old, record_)) return LoanLinks::Relink;
    const std::vector<EntryNode> going = app_.SettlementsOf(host_.modifyNode);
    if (going.empty()) return LoanLinks::Relink;
    std::int64_t sum = 0;
    for (const EntryNode settlement : going) sum += settlement->amount;
    const bool lend = old.subKind == loan::kLend;
    const QString question =
        QStringLiteral("이 %1의 %2 %3건(%4원)이 함께 삭제됩니다. 수정하시겠습니까?")
            .arg(lend ? QStringLiteral("대출") : QStringLiteral("차입"),
                 lend ? QStringLiteral("회수") : QStringLiteral("상환"))
            .arg(going.size())
            .arg(QString::fromStdU16String(FormatAmount(sum)));
    if (!ui::CMessageBox::Ask(question)) return std::nullopt;
    return LoanLinks::Remove;
}

// The ledger took the loan's collects and repays along and built the loan lists again.
void CLoanInputDlg::entryReplaced(const DatRecord&, EntryNode) { host_.repaintScreen(); }

void CLoanInputDlg::loadEntry(const DatRecord& record) {
    resetPage();
    dateField()->setDate(EntryDate(record));
    dateField()->refresh();
    {
        const QSignalBlocker block(kindList());
        // A stored kind or medium beyond the last known one is cut to it, so the list gets an
        // index it has.
        kindList()->setCurrentIndex(std::min<int>(record.subKind, loan::kRepay));
    }
    kindChanged();
    const bool settle = settling();
    if (settle) {
        const QSignalBlocker block(settleMedium());
        settleMedium()->setCurrentIndex(std::min<int>(record.medium, loan::kInKind));
        completed()->setChecked(record.settled != 0);
    } else {
        const QSignalBlocker block(lendMedium());
        lendMedium()->setCurrentIndex(std::min<int>(record.medium, loan::kInKind));
        SetComboText(person(), GetText(record.counterpart));
        SetComboText(memo(), GetText(record.memo));
    }
    amount()->setValue(record.amount);
    amount()->refresh();
    (settle ? settleMedium() : lendMedium())->setFocus(Qt::OtherFocusReason);
    // Disabled only after the focus has gone to the medium, because Qt moves the focus by itself
    // when the widget holding it is disabled.
    dateField()->setEnabled(false);
    kindList()->setEnabled(false);
    if (settle) {
        // The loan a collect or repay settles cannot be changed.
        openLoans()->clear();
        // A settlement carries the text of its loan in the memo field. As the only item here it is
        // also what buildRecord reads back as the open loan.
        openLoans()->addItem(QString::fromStdU16String(GetText(record.memo)));
        openLoans()->setCurrentIndex(0);
        openLoans()->setEnabled(false);
    }
    // Set after resetPage, which clears the account and fee.
    record_ = record;
    account_ = GetText(record.account);
    fee_ = record.fee;
    // Taken from the record, since the medium was selected with its signals blocked and
    // mediumChanged last ran on the default one.
    detail()->setEnabled(record.medium == loan::kByAccount);
}

void CLoanInputDlg::OnCommand(int id) {
    switch (id) {
        case kRegister:
            registerEntry();
            break;
        case kCompleted:
            completionToggled();
            break;
        case kDetail:
            openFeeStrip();
            break;
        default:
            CEntryFormPage::OnCommand(id);
    }
}

void CLoanInputDlg::OnSelChange(int id) {
    if (id == kKindList)
        kindChanged();
    else if (id == kLendMedium || id == kSettleMedium)
        mediumChanged();
}

}  // namespace kov
