#pragma once
// The model's colours as Qt paints them.
#include <QColor>

#include "model/Colour.h"

namespace kov {

inline QColor ToQColor(const Rgb& colour) { return QColor(colour.r, colour.g, colour.b); }

}  // namespace kov
