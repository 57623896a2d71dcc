#include "ui/CPictureButton.h"

#include <QPainter>

#include "ui/Resources.h"

namespace kov::ui {

CPictureButton::CPictureButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void CPictureButton::LoadFaces(const QString& caption) {
    setText(caption);
    SetFaces(Bitmap(caption + QLatin1Char('U')), Bitmap(caption + QLatin1Char('F')));
}

void CPictureButton::SetFaces(const QPixmap& normal, const QPixmap& focused) {
    normal_ = normal;
    focused_ = focused;
    updateGeometry();
    update();
}

void CPictureButton::SetDisabledFace(const QPixmap& face) {
    disabled_ = face;
    update();
}

void CPictureButton::SetPressedFace(const QPixmap& face) {
    pressed_ = face;
    update();
}

QSize CPictureButton::sizeHint() const {
    if (!normal_.isNull()) return normal_.deviceIndependentSize().toSize();
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(12, 8);
}

void CPictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The face is copied as it is, at the top left, like the device's bitmap buttons; without a
    // focused face the normal one stays up.
    const QPixmap* face = &normal_;
    if (!isEnabled() && !disabled_.isNull())
        face = &disabled_;
    else if ((isDown() || isChecked()) && !pressed_.isNull())
        face = &pressed_;
    else if (hasFocus() && !focused_.isNull())
        face = &focused_;
    if (!face->isNull()) {
        painter.drawPixmap(QPointF(0, 0), *face);
        return;
    }
    // No picture: a plain framed box with the caption, so the button is still usable.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(),
                     isDown() ? palette().color(QPalette::Mid) : palette().color(QPalette::Button));
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawRect(box);
    if (hasFocus()) painter.drawRect(box.adjusted(2, 2, -2, -2));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace kov::ui
