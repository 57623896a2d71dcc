#include "ui/Resources.h"

#include <algorithm>
#include <cstdint>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPair>

namespace kov::ui {

namespace {

// A drawing of the resources: the SVG when this Qt can read it (drawn at the screen's scale,
// so it stays sharp in the enlarged frame), else the PNG. Missing: a null pixmap.
QPixmap LoadPicture(const QString& base) {
    QImageReader svg(base + QStringLiteral(".svg"));
    if (svg.canRead()) {
        const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
        const QSize size = svg.size();
        if (size.isValid()) svg.setScaledSize(size * scale);
        QImage image = svg.read();
        if (!image.isNull()) {
            image.setDevicePixelRatio(scale);
            return QPixmap::fromImage(image);
        }
    }
    return QPixmap(base + QStringLiteral(".png"));
}

}  // namespace

QIcon Icon(int number) {
    // Screens ask on every paint and for every row: each drawing is decoded once per scale.
    // Never destroyed: pixmaps must not outlive the application's end in a static's exit.
    static auto* const loaded = new QHash<QPair<int, qreal>, QIcon>;
    const QPair<int, qreal> key(number, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    if (const auto found = loaded->constFind(key); found != loaded->constEnd()) return *found;
    const QPixmap picture = LoadPicture(QStringLiteral(":/icons/%1").arg(number));
    return (*loaded)[key] = picture.isNull() ? QIcon() : QIcon(picture);
}

QPixmap Bitmap(const QString& name) {
    if (name.isEmpty()) return QPixmap();
    return LoadPicture(QStringLiteral(":/bitmaps/") + name);
}

QFont ScreenFont(int pixelSize, int weight) {
    static const bool haveNanum = QFontDatabase::families().contains(QStringLiteral("NanumGothic"));
    QFont font = haveNanum ? QFont(QStringLiteral("NanumGothic")) : QFont();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont FittedFont(QFont font, const QString& text, int width) {
    constexpr int kSmallest = 7;
    if (font.pixelSize() <= 0) font.setPixelSize(QFontMetrics(font).height());
    const int largest = font.pixelSize();
    const auto fits = [&](int size) {
        font.setPixelSize(size);
        return QFontMetrics(font).horizontalAdvance(text) <= width;
    };
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    if (largest <= kSmallest || advance <= width) return font;
    // Each size asked for loads a font: start where the width is about in proportion, then step
    // to the largest size that fits, as a walk down from the largest would end.
    int size = std::clamp(int(std::int64_t(largest) * std::max(width, 0) / advance), kSmallest,
                          largest - 1);
    while (size > kSmallest && !fits(size)) --size;
    while (size + 1 < largest && fits(size + 1)) ++size;
    font.setPixelSize(size);
    return font;
}

}  // namespace kov::ui
