/*
 * Gives the report screens their caption band, lists that ignore the pen, and icons looked up by
 * index. The band is painted from a screen's paint event, while a list is made passive once, when
 * it is set up.
 */
#include "views/ReportLook.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "ui/CReportList.h"
#include "ui/Resources.h"

namespace kov {

namespace {

constexpr int kTitleLeft = 6;

// Eats the pen on a list's viewport before the list (and its tap and hold watcher) sees it.
class TapSwallower : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true ends the event here; the rest, such as painting and resizing, must pass or
    // the list would not draw.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::ContextMenu:
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

void PaintReportBand(QWidget* screen, const QString& title) {
    QPainter painter(screen);
    // The white fill covers the whole screen, so it has to come before the band.
    painter.fillRect(screen->rect(), Qt::white);
    const QRect band(0, kReportBandTop, screen->width(), kReportBandBottom - kReportBandTop);
    painter.fillRect(band, ToQColor(kReportBandColour));
    painter.setFont(ui::ScreenFont());
    painter.setPen(Qt::white);
    painter.drawText(band.adjusted(kTitleLeft, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

void SwallowTaps(ui::CReportList* list) {
    // The filter watches only the viewport, and keys go to the list itself, so selection is
    // switched off as well.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setContextMenuPolicy(Qt::NoContextMenu);
    // Installed after the list's own watcher, so it runs first.
    list->viewport()->installEventFilter(new TapSwallower(list));
}

QIcon ReportIcon(std::span<const int> numbers, int index) {
    if (index < 0 || std::size_t(index) >= numbers.size()) return {};
    return ui::Icon(numbers[std::size_t(index)]);
}

}  // namespace kov
