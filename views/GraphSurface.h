#pragma once
// The painted picture of a graph screen, over the whole dialog behind its controls. It is
// drawn at the surface's logical size, so the device frame's scale enlarges it pixel for pixel.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "model/GraphPicture.h"
#include "ui/GraphPainter.h"

namespace kov {

class CGraphSurface : public QWidget {
public:
    explicit CGraphSurface(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);  // taps on the graph do nothing
        setGeometry(0, 0, kGraphWidth, kGraphHeight);
        lower();
        show();
    }
    void Show(const GraphPicture& picture) {
        image_ = ui::GraphImage(picture);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QRect(0, 0, kGraphWidth, kGraphHeight), image_);
    }

private:
    QImage image_;
};

}  // namespace kov
