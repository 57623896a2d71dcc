/*
 * Runs one dialog that shows a monthly, a yearly or a category graph. Each mode has its own stored
 * graph: show() reads the combos and recomputes the current one, and redraw() paints whatever that
 * graph holds. Opening the screen and switching modes both pass through applyLayout(), which
 * arranges the controls for mode_. The scale buttons change the stored graph and repaint without
 * computing the totals again.
 */
#include "views/CGraphDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "model/ViewRows.h"
#include "ui/CMessageBox.h"
#include "views/GraphScreen.h"
#include "views/GraphSurface.h"
#include "views/ViewScreens.h"

namespace kov {

namespace {

constexpr int kToolbarScale = 280;

// Indexed by mode, so the order must match the Mode values; OnCommand also searches it the other
// way, from command to mode.
constexpr int kModeCommands[3] = {kCmdMonthlyGraph, kCmdYearlyGraph, kCmdCategoryGraph};

// Turns a value outside 0 to 2, such as -1 or 7, into 0, so that mode_ can index kModeCommands and
// the titles without a check.
int ModeOf(int mode) { return mode == 1 || mode == 2 ? mode : 0; }

}  // namespace

// The base class is built before mode_ is set, so its argument calls ModeOf(mode) itself instead
// of reading mode_.
CGraphDlg::CGraphDlg(CLedgerApp& app, int mode, QWidget* parent)
    : CViewDlg(245, kModeCommands[ModeOf(mode)], kToolbarScale, parent),
      app_(app),
      mode_(ModeOf(mode)),
      month_(OpeningPeriodGraph(PeriodMode::Month)),
      year_(OpeningPeriodGraph(PeriodMode::Year)) {}

QWidget* CGraphDlg::surface() const { return surface_; }

void CGraphDlg::OnInitDialog() {
    CViewDlg::OnInitDialog();
    // The surface is a child of the dialog, which deletes it, and it lowers itself behind the
    // controls the form has already made.
    surface_ = new CGraphSurface(this);

    const std::vector<int> years = BasicViewYears(app_.Today());
    for (const int id : {kYear, kToYear}) {
        auto* combo = Control<QComboBox>(id);
        // Adding the first item to an empty combo selects it and would signal a change while the
        // form is still being set up.
        const QSignalBlocker quiet(combo);
        for (const int year : years) combo->addItem(QString::number(year));
    }
    for (const int id : {kMonth, kToMonth}) {
        auto* combo = Control<QComboBox>(id);
        const QSignalBlocker quiet(combo);
        for (int month = 1; month <= 12; ++month) combo->addItem(QString::number(month));
    }
    {
        auto* kind = Control<QComboBox>(kKind);
        const QSignalBlocker quiet(kind);
        // The order must follow ShareKind: show() casts the index to it, and applyLayout() selects
        // the item by int(ShareKind::Expense).
        kind->addItems({QStringLiteral("수입"), QStringLiteral("지출")});
    }
    // Both places are taken before applyLayout() first moves the controls. Since it works from
    // these rectangles and not from the current ones, switching modes back and forth cannot swap
    // the two twice.
    showHome_ = Item(kShowButton)->geometry();
    kindHome_ = Item(kKind)->geometry();
    applyLayout();
    redraw();
}

void CGraphDlg::applyLayout() {
    const bool category = mode_ == kByCategory;
    // Mode 2 swaps the places of the kind combo and 보기, each keeping its own size.
    Item(kKind)->setGeometry(
        QRect(category ? showHome_.topLeft() : kindHome_.topLeft(), kindHome_.size()));
    Item(kShowButton)
        ->setGeometry(
            QRect(category ? kindHome_.topLeft() : showHome_.topLeft(), showHome_.size()));
    for (const int id : {kToYear, kToMonth, kToYearLabel, kToMonthLabel, kKind})
        Item(id)->setVisible(category);
    // The yearly mode has no month to choose; the category mode needs it as the start of its
    // range.
    Item(kMonth)->setVisible(mode_ != kYearly);
    Item(kMonthLabel)->setVisible(mode_ != kYearly);
    Control<QLabel>(kMonthLabel)
        ->setText(category ? QStringLiteral("월 부터") : QStringLiteral("월"));
    Item(kYearLabel)->setVisible(true);

    // Each mode switch also resets the choices: the years to the first entry listed, the months to
    // today's (March is index 2) and the kind to expense.
    const int month = app_.Today().month;
    for (const int id : {kYear, kToYear, kMonth, kToMonth, kKind}) {
        auto* combo = Control<QComboBox>(id);
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(id == kMonth || id == kToMonth ? month - 1
                               : id == kKind                  ? int(ShareKind::Expense)
                                                              : 0);
    }
    // The detail combo stays disabled until showLines() fills it from a computed graph.
    Item(kDetail)->setEnabled(false);

    static const QString kTitles[3] = {QStringLiteral("월간 그래프"), QStringLiteral("연간 그래프"),
                                       QStringLiteral("분류 그래프")};
    SetCaption(kTitles[mode_]);
    Item(kShowButton)->setFocus(Qt::OtherFocusReason);
}

// Returns null in the category mode, which is how the scale buttons come to do nothing there.
PeriodGraph* CGraphDlg::periodGraph() {
    return mode_ == kMonthly ? &month_ : mode_ == kYearly ? &year_ : nullptr;
}

void CGraphDlg::show() {
    const int year = Control<QComboBox>(kYear)->currentText().toInt();
    const int month = Control<QComboBox>(kMonth)->currentIndex() + 1;
    // Only the current mode's graph is replaced; the other two keep their totals.
    if (mode_ == kMonthly) {
        month_ = ComputeMonthGraph(app_, year, month);
        showLines(month_.lines, month_.linesEnabled);
    } else if (mode_ == kYearly) {
        year_ = ComputeYearGraph(app_, year);
        showLines(year_.lines, year_.linesEnabled);
    } else {
        // The kind is read here only: changing it later waits for the next 보기.
        const auto kind = ShareKind(Control<QComboBox>(kKind)->currentIndex());
        category_ = ComputeCategoryGraph(app_, year, month,
                                         Control<QComboBox>(kToYear)->currentText().toInt(),
                                         Control<QComboBox>(kToMonth)->currentIndex() + 1, kind);
        // A message does not end the run: the lines and the picture are still updated from the
        // same result.
        if (!category_.message.empty())
            ui::CMessageBox::Show(QString::fromStdU16String(category_.message));
        showLines(category_.lines, category_.linesEnabled);
    }
    redraw();
}

// An empty set of lines leaves nothing selected (-1), otherwise the first line shows. Whether the
// combo is enabled comes from the graph's own flag, not from the number of lines.
void CGraphDlg::showLines(const std::vector<std::u16string>& lines, bool enabled) {
    auto* detail = Control<QComboBox>(kDetail);
    const QSignalBlocker quiet(detail);
    detail->clear();
    for (const std::u16string& line : lines) detail->addItem(QString::fromStdU16String(line));
    detail->setCurrentIndex(lines.empty() ? -1 : 0);
    detail->setEnabled(enabled);
}

// Draws from the stored graphs and not from the controls, so a changed combo has no effect on the
// picture before the next 보기.
GraphPicture CGraphDlg::Picture() const {
    if (mode_ == kMonthly) return DrawPeriodGraph(month_);
    if (mode_ == kYearly) return DrawPeriodGraph(year_);
    return DrawCategoryGraph(category_);
}

void CGraphDlg::redraw() {
    // There is no surface until OnInitDialog has made it.
    if (surface_) surface_->Show(Picture());
}

bool CGraphDlg::PreTranslateKey(QKeyEvent* event) {
    return views::ViewKeys(*this, event, kShowButton, [this] { show(); });
}

void CGraphDlg::OnCommand(int id) {
    switch (id) {
        case kShowButton:
            show();
            return;
        case kScaleSmaller:
        case kScaleLarger:
            if (PeriodGraph* graph = periodGraph()) {
                // A step that returns false leaves the picture as it is, without a repaint.
                if (id == kScaleSmaller ? graph->ScaleSmaller() : graph->ScaleLarger()) redraw();
            }
            return;
        default:
            break;
    }
    // The mode commands are caught before the base class, which closes the screen for a command
    // that leads to another one.
    for (int mode = 0; mode < 3; ++mode) {
        if (kModeCommands[mode] != id) continue;
        // Choosing the current mode again returns before anything is reset, so its picture stays.
        if (mode == mode_) return;
        // The totals stay, but nothing is drawn until the next 보기.
        mode_ = mode;
        month_.dataShown = false;
        year_.dataShown = false;
        category_.dataShown = false;
        Control<QComboBox>(kDetail)->clear();
        applyLayout();
        // This also makes the new command the screen's own in the base class, so the old mode's
        // command no longer counts as such.
        CheckMode(id);
        redraw();
        return;
    }
    CViewDlg::OnCommand(id);
}

void RunGraphScreen(CLedgerApp& app, int mode) {
    CGraphDlg screen(app, mode);
    screen.DoModal();
}

}  // namespace kov
