#pragma once
// The new-entry screen (148): today's date, two summary lines with the wallet, unpaid and loan
// lines under them, the recent list (three rows of the ledger, hidden until asked for) with
// its row menu, and the four entry pages in a tab control. It keeps the running totals as
// entries are made and rewrites the ledger once at closing when anything else changed.
#include <QRect>
#include <vector>

#include "entry/EntryHost.h"
#include "model/NewEntryTotals.h"
#include "ui/CDialog.h"
#include "ui_dialog148.h"

class QLabel;

namespace kov {

namespace ui {
class CReportList;
}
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
    static constexpr int kIndicatorId = 2001;

    explicit CNewEntryDlg(QWidget* parent = nullptr);

    // EntryHost
    void applyToTotals(const DatRecord& record, bool remove) override;
    void showAddedEntry(const DatRecord& record) override;
    void replaceRow(int row, const DatRecord& record) override;
    void deleteRow(int row) override;
    int rowOf(EntryNode node) const override;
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
    const std::vector<EntryNode>& rowEntries() const { return rows_; }
    EntryNode topEntry() const { return topEntry_; }
    // The two summary lines as painted (label and amount text), and the extra lines' texts.
    SummaryText summaryLine(int line) const;
    // Screen rectangle of summary line 2 (the extra lines are placed from it).
    QRect line2Rect() const;

protected:
    void OnInitDialog() override;
    void OnDestroyDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;
    void OnMessage(int message, int param) override;
    void OnAppButton(int number) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void computeTotals();
    void fillNewest();
    void insertRow(int row, EntryNode node);
    void removeRow(int row);
    void clearRows();
    int selectedRow() const;
    void selectRow(int row);
    // Up on row 0 / Down on row 2: the window moves one entry.
    void scrollUp();
    void scrollDown();
    void openRowMenu(int row);
    void deleteCommand(bool cardRow);
    void modifyCommand(bool cardRow);
    void shiftCommand(int step);
    void cancelCommand();
    void startModify(int row);
    void panelChanged(bool shown, int height);
    void penUpOnFocus();
    void drawExtraLines(QPainter& painter) const;

    NewEntryTotals totals_;
    bool listShown_ = false;
    bool passwordOpen_ = false;
    bool opened_ = false;
    EntryNode topEntry_{};
    std::vector<EntryNode> rows_;
    QLabel* indicator_ = nullptr;
    QRect tabInitial_;
    QRect line2Initial_;
};

}  // namespace kov
