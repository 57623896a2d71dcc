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

}  // namespace kov::ui
