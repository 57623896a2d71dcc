#pragma once
// What the three table views' screens share: the period combos, the list filled from the
// model's rows, the Enter key on the query button, and the enlarged list over the period.
#include <QIcon>
#include <QRect>
#include <functional>
#include <vector>

#include "model/ViewRows.h"
#include "ui/QtColour.h"

class QKeyEvent;

namespace kov::ui {
class CDialog;
class CReportList;
}  // namespace kov::ui

namespace kov::views {

// Ids of the period combos every view has.
inline constexpr int kFromYear = 1007;
inline constexpr int kToYear = 1008;
inline constexpr int kFromMonth = 1056;
inline constexpr int kToMonth = 1057;
// The enlarged list covers the period controls: its top moves up this far.
inline constexpr int kEnlargeRise = 60;

// Fills the year combos with years (first entry first) and the month combos with 1..12, and
// selects span (a year not offered selects the first entry).
void FillPeriodCombos(const ui::CDialog& dialog, const std::vector<int>& years,
                      const MonthSpan& span);
// The four combos as numbers.
MonthSpan ReadPeriodCombos(const ui::CDialog& dialog);

// The screens' key rule: Enter on the query button runs it, Enter elsewhere and Right go to the
// next control, Left to the previous one, Escape is swallowed. True when the key was taken.
bool ViewKeys(ui::CDialog& dialog, QKeyEvent* event, int queryButton,
              const std::function<void()>& query);

// The column set of a list: headers, widths and alignments (right-aligned amounts).
struct Column {
    const char16_t* header;
    Qt::Alignment align;
};
// Headers on, and rows low enough that the list shows as many rows as the column widths
// count on before the scroll bar comes (11 in a full list, 9 above the totals).
void PrepareList(ui::CReportList* list);
void SetColumns(ui::CReportList* list, const std::vector<Column>& columns,
                const std::vector<int>& widths);
void ApplyWidths(ui::CReportList* list, const std::vector<int>& widths);

// Replaces the list's rows by the card or passbook rows, every cell in the colours that
// background(row, column) and text(row, column) give; shows the last row.
void FillColourRows(ui::CReportList* list, const std::vector<ColourRow>& rows,
                    const std::function<Rgb(std::size_t, int)>& background,
                    const std::function<Rgb(std::size_t, int)>& text);
// "조회기간이 잘못되었습니다." in an OK box.
void ShowBadPeriod();
// Puts the list at its layout rectangle or, enlarged, over the period controls, with widths.
void PlaceList(ui::CReportList* list, const QRect& layout, bool enlarged,
               const std::vector<int>& widths);
// The list's rectangle: its layout one, the top raised over the period when enlarged.
QRect ListRect(const QRect& layout, bool enlarged);

}  // namespace kov::views
