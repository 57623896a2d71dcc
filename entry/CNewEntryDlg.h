#pragma once
// The new-entry screen (148): today's date, two summary lines with the wallet, unpaid and loan
// lines under them, the recent list (three rows of the ledger, hidden until asked for) with
// its row menu, and the four entry pages in a tab control. It keeps the running totals as
// entries are made and changed; the ledger writes each change as it is made.
#include <QRect>
#include <vector>

#include "entry/EntryHost.h"
#include "model/NewEntryTotals.h"
#include "model/RecentEntries.h"
#include "ui/CDialog.h"
#include "ui_dialog148.h"

class QLabel;

namespace kov {

namespace ui {
class CPictureButton;
class CReportList;
}  // namespace ui
class CEntryTabCtrl;

class CNewEntryDlg : public ui::CFormDialog<Ui::Dialog148>, public EntryHost {
    Q_OBJECT
public:
    static constexpr int kDialogId = 148;
    static constexpr int kRowMenu = 201;
    // Row menu commands: rows that are not card purchases, then card purchases.
    static constexpr int kDelete = 32834;
    static constexpr int kModify = 32835;
    static constexpr int kCardDelete = 32840;
    static constexpr int kCardModify = 32841;
    static constexpr int kBillLater = 32842;    // 결제월 뒤로
    static constexpr int kBillEarlier = 32843;  // 결제월 앞으로
    static constexpr int kCancelPayment = 32844;
    // The controls.
    static constexpr int kTodayLine = 1027;
    static constexpr int kDateButton = 1009;  // DATE: the first day the list shows
    static constexpr int kListButton = 1008;  // LIST: shows or hides the list
    static constexpr int kLine1 = 1028;       // summary line 1 (its label)
    static constexpr int kLine2 = 1029;
    static constexpr int kRecentList = 1048;
    static constexpr int kTabControl = 1017;
    static constexpr int kIndicatorId = 2001;  // 수정, made at run time

    explicit CNewEntryDlg(CLedgerApp& app, QWidget* parent = nullptr);

    // EntryHost
    CLedgerApp& ledger() const override { return app_; }
    void applyToTotals(const DatRecord& record, bool remove) override;
    void showAddedEntry(EntryNode node) override;
    EntryChange replaceModified(const DatRecord& record, LoanLinks links) override;
    void endModify() override;
    void recomputeCardAmounts() override;
    std::int64_t walletBalance() const override { return totals_.walletBalance(); }
    void repaintScreen() override { update(); }

    void toggleList();
    void chooseStartDate();
    // Puts up up to three rows from the top entry again, keeping the selected row index.
    void refreshRows();

    const NewEntryTotals& totals() const { return totals_; }
    bool listShown() const { return listShown_; }
    ui::CReportList* list() const;
    CEntryTabCtrl* tabs() const;
    QLabel* modifyIndicator() const { return indicator_; }
    // The entries the rows show, row 0 first.
    const std::vector<EntryNode>& rowEntries() const { return recent_.rows(); }
    EntryNode topEntry() const { return recent_.top(); }
    // The two summary lines as painted (label and amount text), and the extra lines' texts.
    SummaryText summaryLine(int line) const;
    // Screen rectangle of summary line 2 (the extra lines are placed from it).
    QRect line2Rect() const;

protected:
    void OnInitDialog() override;
    void OnDestroyDialog() override;
    // The list and totals follow a cancel or billing shift the ledger made.
    void followEdit(const EntryChange& change);
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;
    void OnMessage(int message, int param) override;
    void OnAppButton(int number) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label(int id) const;
    ui::CPictureButton* button(int id) const;
    void computeTotals();
    // The list does what the window did.
    void followWindow();
    int selectedRow() const;
    void selectRow(int row);
    int rowCount() const { return int(recent_.rows().size()); }
    // Up on row 0 / Down on row 2: the window moves one entry.
    void scrollUp();
    void scrollDown();
    void openRowMenu(int row);
    // 삭제 of the row menu: the ledger removes the entry (a lend with its collects and repays).
    void deleteCommand();
    void modifyCommand(bool cardRow);
    void shiftCommand(int step);
    void cancelCommand();
    void startModify(int row);
    void panelChanged(bool shown, int height);
    void penUpOnFocus();
    void drawExtraLines(QPainter& painter) const;

    CLedgerApp& app_;
    NewEntryTotals totals_;
    RecentEntries recent_;
    bool listShown_ = false;
    bool passwordOpen_ = false;
    bool opened_ = false;
    QLabel* indicator_ = nullptr;
    QRect tabInitial_;
    QRect line2Initial_;
};

}  // namespace kov
