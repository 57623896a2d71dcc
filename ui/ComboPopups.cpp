#include "ui/ComboPopups.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QTimer>

#include "ui/CDeviceFrame.h"

namespace kov::ui {

namespace {

// Where the popup goes: the side of the combo with the room for it (below when both have),
// as high as the list wants or the room allows, and no wider than the client area.
QRect FittedPopup(QRect popup, const QRect& box, const QRect& client) {
    const int below = client.bottom() - box.bottom();
    const int above = box.top() - client.top();
    const int wanted = popup.height();
    if (wanted <= below || below >= above) {
        popup.moveTop(box.bottom() + 1);
        popup.setHeight(qMin(wanted, below));
    } else {
        const int height = qMin(wanted, above);
        popup.setRect(popup.x(), box.top() - height, popup.width(), height);
    }
    popup.setWidth(qMin(popup.width(), client.width()));
    if (popup.right() > client.right()) popup.moveRight(client.right());
    if (popup.left() < client.left()) popup.moveLeft(client.left());
    return popup;
}

class ComboPopupFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* popup = static_cast<QWidget*>(watched);
        auto* combo = qobject_cast<QComboBox*>(popup->parentWidget());
        if (!popup->isWindow() || !combo || combo->view()->window() != popup) return false;
        auto* frame = qobject_cast<CDeviceFrame*>(combo->window());
        if (!frame) return false;
        const QRect client(frame->mapToGlobal(CDeviceFrame::ClientRect().topLeft()),
                           CDeviceFrame::ClientRect().size());
        const QRect box(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        popup->setGeometry(FittedPopup(popup->geometry(), box, client));
        if (popup->layout()) popup->layout()->activate();
        // Cut to the room, the list scrolls: the current item is the one to see, once the
        // combo has done its own placing of the list.
        QTimer::singleShot(0, combo, [combo] {
            combo->view()->scrollTo(combo->view()->currentIndex(),
                                    QAbstractItemView::EnsureVisible);
        });
        return false;
    }
};

}  // namespace

void InstallComboPopupFit() {
    static ComboPopupFit* fit = nullptr;
    if (fit) return;
    fit = new ComboPopupFit(qApp);
    qApp->installEventFilter(fit);
}

}  // namespace kov::ui
