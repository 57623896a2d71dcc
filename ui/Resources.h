#pragma once
// Icons and bitmaps of the resources, by the numbers and names the screens use.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kov::ui {

// resources/icons/<number>.svg (or .png), 16 x 16 unless drawn bigger.
QIcon Icon(int number);
// resources/bitmaps/<name>.svg or .png ("M1U", "239", "DATE", ...).
QPixmap Bitmap(const QString& name);
// The Korean font the screens draw with (NanumGothic when installed).
QFont ScreenFont(int pixelSize = 12, int weight = 400);
// font, or the same font smaller (down to a size still read on the screen), so that text fits
// in width pixels: an amount is drawn whole, never cut or over its neighbours.
QFont FittedFont(QFont font, const QString& text, int width);

}  // namespace kov::ui
