#pragma once
// What the two report screens share: the navy band with the report's title under their
// controls, lists that swallow taps, and the model's colours and icon numbers as drawn.
#include <QColor>
#include <QIcon>
#include <QString>
#include <span>

#include "model/Colour.h"
#include "ui/QtColour.h"

class QWidget;

namespace kov::ui {
class CReportList;
}  // namespace kov::ui

namespace kov {

// The band's place on the screen (dialog coordinates) and its colour.
inline constexpr int kReportBandTop = 30;
inline constexpr int kReportBandBottom = 54;
inline constexpr Rgb kReportBandColour{0, 0, 128};

// Fills screen white, then paints the band across its width with title in white.
void PaintReportBand(QWidget* screen, const QString& title);

// A tap on list is swallowed and no key selects a row: the report lists never show a
// selection, nor a row menu.
void SwallowTaps(ui::CReportList* list);

// The icon of image-list index of a list whose images are the resource icons numbers; none
// for kNoIcon or an index outside them.
QIcon ReportIcon(std::span<const int> numbers, int index);

}  // namespace kov
