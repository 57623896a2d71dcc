// The device frame: its size and areas, what it paints, the application buttons.
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "TestDialogs.h"
#include "UiTestSupport.h"
#include "platform/Clock.h"
#include "ui/CDeviceFrame.h"
#include "ui/Resources.h"

using namespace kov::ui;
using namespace kov::ui::test;

namespace {

// White pixels (caption text) in the caption part of the title bar, left of the clock.
int CaptionPixels(CDeviceFrame* frame) {
    const QImage image = frame->grab().toImage();
    int white = 0;
    for (int y = 0; y < CDeviceFrame::kTitleHeight; ++y)
        for (int x = 0; x < 150; ++x)
            if (image.pixelColor(x, y).lightness() > 200) ++white;
    return white;
}

// The clock corner of the title bar as the frame draws it.
QImage ClockCorner(CDeviceFrame* frame) {
    return frame->grab().toImage().copy(QRect(150, 0, 90, CDeviceFrame::kTitleHeight));
}

// The clock corner with hhmm drawn on it as the title bar draws its clock.
QImage ClockCornerShowing(const QString& hhmm) {
    CDeviceFrame blank;
    QImage image = blank.grab().toImage();
    image.fill(QColor(0, 0, 139));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setFont(ScreenFont(12));
    painter.drawText(QRect(CDeviceFrame::kWidth - 6 - 44, 0, 44, CDeviceFrame::kTitleHeight),
                     Qt::AlignRight | Qt::AlignVCenter, hhmm);
    painter.end();
    return image.copy(QRect(150, 0, 90, CDeviceFrame::kTitleHeight));
}

}  // namespace

class DeviceFrameTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ResetHooks(); }

    void geometry() {
        CDeviceFrame frame;
        QCOMPARE(frame.size(), QSize(240, 320));
        QCOMPARE(frame.minimumSize(), frame.maximumSize());
        QCOMPARE(CDeviceFrame::ClientRect(), QRect(0, 26, 240, 270));
        QCOMPARE(CDeviceFrame::MenuRect(), QRect(0, 296, 240, 24));
    }

    void instanceIsTheLastCreated() {
        QCOMPARE(CDeviceFrame::Instance(), nullptr);
        auto first = std::make_unique<CDeviceFrame>();
        QCOMPARE(CDeviceFrame::Instance(), first.get());
        auto second = std::make_unique<CDeviceFrame>();
        QCOMPARE(CDeviceFrame::Instance(), second.get());
        second.reset();
        QCOMPARE(CDeviceFrame::Instance(), nullptr);
    }

    void paintsTitleClientAndMenuStrip_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("title bar") << QPoint(2, 2) << QColor(0, 0, 139);
        QTest::newRow("client area") << QPoint(120, 150) << QColor(Qt::white);
        QTest::newRow("menu strip") << QPoint(120, 310) << QColor(232, 232, 232);
    }
    void paintsTitleClientAndMenuStrip() {
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        CDeviceFrame frame;
        QCOMPARE(frame.grab().toImage().pixelColor(at), colour);
    }

    // The program's clock, not the machine's: a screenshot taken at any hour shows the same.
    void titleClockShowsTheProgramsClock() {
        kov::platform::FixedClock clock({2006, 5, 17, 3, 7, 0});
        CDeviceFrame frame;
        frame.SetClock(&clock);
        QCOMPARE(ClockCorner(&frame), ClockCornerShowing(QStringLiteral("03:07")));
        clock.Set({2006, 5, 17, 21, 48, 30});
        QCOMPARE(ClockCorner(&frame), ClockCornerShowing(QStringLiteral("21:48")));
    }

    // Shown at start, the window takes the keyboard without a click or the pointer over it
    // (on X with no window manager nothing else gives it the focus), and the first dialog has
    // it.
    void shownFrameTakesTheKeyboard() {
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        CDeviceFrame frame;
        frame.move(0, 0);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame, 3000));
        TestDialog dialog(500);
        QWidget* focused = nullptr;
        RunModal(&dialog, [&] {
            focused = QApplication::focusWidget();
            dialog.EndDialog(0);
        });
        QVERIFY(focused && dialog.isAncestorOf(focused));
    }

    void titleShowsTheTopCaption() {
        CDeviceFrame frame;
        QVERIFY(ShowActive(&frame));
        QCOMPARE(CaptionPixels(&frame), 0);
        TestDialog screen(500);
        screen.SetCaption(QStringLiteral("새로 기입"));
        SmallDialog popup(501);  // no caption: the screen's stays up
        int withScreen = 0, withPopup = 0;
        CDialog::SetStartHook([&](CDialog* started) {
            if (started != &popup) return;
            withPopup = CaptionPixels(&frame);
            popup.EndDialog(0);
        });
        RunModal(&screen, [&] {
            withScreen = CaptionPixels(&frame);
            popup.DoModal();
            screen.EndDialog(0);
        });
        QVERIFY(withScreen > 0);
        QCOMPARE(withPopup, withScreen);
        QCOMPARE(CaptionPixels(&frame), 0);
    }

    void functionKeysAreApplicationButtons_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("number");  // 0: none
        QTest::newRow("F1") << int(Qt::Key_F1) << 1;
        QTest::newRow("F4") << int(Qt::Key_F4) << 4;
        QTest::newRow("F5 is no button") << int(Qt::Key_F5) << 0;
    }
    void functionKeysAreApplicationButtons() {
        QFETCH(int, key);
        QFETCH(int, number);
        CDeviceFrame frame;
        QSignalSpy spy(&frame, &CDeviceFrame::appButton);
        QTest::keyClick(&frame, Qt::Key(key));
        QCOMPARE(spy.count(), number ? 1 : 0);
        if (number) QCOMPARE(spy.at(0).at(0).toInt(), number);
    }
};

QTEST_MAIN(DeviceFrameTest)
#include "tst_deviceframe.moc"
