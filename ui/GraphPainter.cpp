#include "ui/GraphPainter.h"

#include <QFontMetrics>
#include <QPen>
#include <algorithm>

#include "ui/QtColour.h"
#include "ui/Resources.h"

namespace kov::ui {

namespace {

// The platform's rectangles: l..r-1, t..b-1, whichever way round the corners are given.
QRect Covered(int l, int t, int r, int b) {
    return QRect(QPoint(std::min(l, r), std::min(t, b)),
                 QPoint(std::max(l, r) - 1, std::max(t, b) - 1));
}

void Rectangle(QPainter& p, const GraphOp& op, bool outline) {
    const QRect r = Covered(op.x1, op.y1, op.x2, op.y2);
    if (r.isEmpty()) return;
    p.fillRect(r, ToQColor(op.colour));
    if (!outline) return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::black);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), Qt::black);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), Qt::black);
}

// Straight lines across or down are set pixel by pixel, as the platform's pens set them: from
// the start point up to, not including, the end point; a two-pixel line also covers the row
// above (or the column left of) its own; a dashed one draws kDashOn pixels and skips kDashOff.
void StraightLine(QPainter& p, const GraphOp& op) {
    const bool across = op.y1 == op.y2;
    const int from = across ? op.x1 : op.y1;
    const int to = across ? op.x2 : op.y2;
    const int step = to >= from ? 1 : -1;
    const int count = std::abs(to - from);
    const QColor colour = ToQColor(op.colour);
    const int thick = std::max(op.width, 1);
    for (int k = 0; k < count;) {
        int run = count - k;
        if (op.dashed) {
            const int phase = k % (kDashOn + kDashOff);
            if (phase >= kDashOn) {
                k += kDashOn + kDashOff - phase;
                continue;
            }
            run = std::min(run, kDashOn - phase);
        }
        const int a = from + step * k;
        const int b = from + step * (k + run - 1);
        const int lo = std::min(a, b), len = std::abs(b - a) + 1;
        if (across) {
            p.fillRect(QRect(lo, op.y1 - (thick - 1), len, thick), colour);
        } else {
            p.fillRect(QRect(op.x1 - (thick - 1), lo, thick, len), colour);
        }
        k += run;
    }
}

void Line(QPainter& p, const GraphOp& op) {
    if (op.x1 == op.x2 || op.y1 == op.y2) {
        StraightLine(p, op);
        return;
    }
    QPen pen(ToQColor(op.colour), op.width, op.dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(op.x1, op.y1, op.x2, op.y2);
}

void Ellipse(QPainter& p, const GraphOp& op) {
    p.setPen(QPen(ToQColor(op.colour), op.width, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(Covered(op.x1, op.y1, op.x2, op.y2));
}

void Text(QPainter& p, const GraphOp& op) {
    const QRect box = Covered(op.x1, op.y1, op.x2, op.y2);
    const int align = Qt::AlignTop | Qt::TextSingleLine |
                      (op.align == TextAlign::Centre  ? Qt::AlignHCenter
                       : op.align == TextAlign::Right ? Qt::AlignRight
                                                      : Qt::AlignLeft);
    const QFont font = p.font();
    if (op.textSize > 0 && op.textSize != font.pixelSize()) {
        QFont sized = font;
        sized.setPixelSize(op.textSize);
        p.setFont(sized);
    }
    QString text = QString::fromStdU16String(op.text);
    if (op.elide) text = p.fontMetrics().elidedText(text, Qt::ElideRight, box.width());
    p.setClipRect(box);
    QRect drawn = p.boundingRect(box, align, text);
    if (op.align == TextAlign::Centre) {
        // Centred by its ink, not its advance: a "1" stands left in its advance, and "11" or a
        // short label in a narrow column would sit off its middle.
        const QFontMetrics metrics = p.fontMetrics();
        const QRect ink = metrics.tightBoundingRect(text);
        drawn.moveLeft(box.left() + (box.width() - ink.width()) / 2 - ink.left());
    }
    if (op.opaque) p.fillRect(drawn & box, Qt::white);
    p.setPen(ToQColor(op.colour));
    p.drawText(drawn, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine, text);
    p.setClipping(false);
    p.setFont(font);
}

QFont GraphFont() {
    QFont font = ScreenFont(kGraphTextSize);
    // Text in whole pixels of its colour, as the rest of the picture.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

void PaintGraph(QPainter& painter, const GraphPicture& picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(GraphFont());
    for (const GraphOp& op : picture.ops) {
        switch (op.kind) {
            case GraphOpKind::Rectangle:
                Rectangle(painter, op, true);
                break;
            case GraphOpKind::Fill:
                Rectangle(painter, op, false);
                break;
            case GraphOpKind::Line:
                Line(painter, op);
                break;
            case GraphOpKind::Ellipse:
                Ellipse(painter, op);
                break;
            case GraphOpKind::Text:
                Text(painter, op);
                break;
        }
    }
    painter.restore();
}

QImage GraphImage(const GraphPicture& picture) {
    QImage image(kGraphWidth, kGraphHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintGraph(painter, picture);
    return image;
}

}  // namespace kov::ui
