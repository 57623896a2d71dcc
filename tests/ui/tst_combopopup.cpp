// Drop-down lists open inside the device frame's client area, as on the device: never over the
// title bar or the menu strip, never past the frame, scrolling when the items do not fit.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include "TestDialogs.h"
#include "UiTestSupport.h"
#include "ui/CDeviceFrame.h"

using namespace kov::ui;
using namespace kov::ui::test;

class ComboPopupTest : public FrameTest {
    Q_OBJECT

private slots:
    // The tops are relative to the dialog, which fills the 270 pixel high client area. At 240 only
    // 30 pixels remain, the combo's own height included, so the list cannot simply hang below it.
    // Thirty items force scrolling, while three test the short list.
    void popupStaysInsideTheClientArea_data() {
        QTest::addColumn<int>("top");  // the combo's top in the dialog
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("current");
        QTest::newRow("near the top, a long list") << 4 << 30 << 0;
        QTest::newRow("near the top, the last item current") << 4 << 30 << 29;
        QTest::newRow("in the middle, a long list") << 120 << 30 << 15;
        QTest::newRow("near the bottom, a long list") << 240 << 30 << 0;
        QTest::newRow("near the bottom, a short list") << 240 << 3 << 2;
    }
    void popupStaysInsideTheClientArea() {
        QFETCH(int, top);
        QFETCH(int, items);
        QFETCH(int, current);
        TestDialog dialog(500);
        QRect popup, client;
        bool currentShown = false;
        // The list exists only while the dialog runs, so the script just measures and the checks
        // follow after the loop. A QVERIFY that fails in here leaves only the lambda, and
        // RunModal's safety stop then ends the dialog.
        RunModal(&dialog, [&] {
            auto* combo = dialog.Control<QComboBox>(1003);
            combo->clear();
            for (int i = 0; i < items; ++i) combo->addItem(QString::number(i + 1) + u'월');
            combo->setCurrentIndex(current);
            combo->move(combo->x(), top);
            // Items, current index and position have to be set first, because the popup is laid
            // out for the state it finds here.
            combo->showPopup();
            QWidget* list = combo->view()->window();
            QVERIFY(QTest::qWaitForWindowExposed(list));
            QCoreApplication::processEvents();
            popup = list->geometry();
            // The list is a window with its geometry in screen coordinates, so the client area is
            // mapped to the screen before the two are compared.
            client = QRect(frame_->mapToGlobal(CDeviceFrame::ClientRect().topLeft()),
                           CDeviceFrame::ClientRect().size());
            // visualRect is relative to the viewport, so a current item scrolled out of view lies
            // above or below room.
            const QRect item = combo->view()->visualRect(combo->view()->currentIndex());
            const QRect room = combo->view()->viewport()->rect();
            currentShown = item.top() >= room.top() && item.bottom() <= room.bottom();
            combo->hidePopup();
            dialog.EndDialog(0);
        });
        QVERIFY2(client.contains(popup), qPrintable(QStringLiteral("popup %1,%2 %3x%4")
                                                        .arg(popup.x())
                                                        .arg(popup.y())
                                                        .arg(popup.width())
                                                        .arg(popup.height())));
        QVERIFY(popup.height() >= 3 * 12);  // a usable list, not a sliver
        QVERIFY(currentShown);
    }
};

QTEST_MAIN(ComboPopupTest)
#include "tst_combopopup.moc"
