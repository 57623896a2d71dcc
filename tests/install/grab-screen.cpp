// kovarin_grab_screen X Y W H PNG [REFERENCE]: a part of the X screen as a PNG, to look at what
// a test saw. With REFERENCE, fails unless the shot matches it below the title bar (whose clock
// changes): at most 10% of the pixels may differ clearly. The real window's drawing differs
// from the docs' offscreen one by some 3%; another screen (the folder question, the password,
// the about box) by 35% and more.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTitleBar = 60;  // the device's title bar at scale 2

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 48 && std::abs(qGreen(a) - qGreen(b)) <= 48 &&
           std::abs(qBlue(a) - qBlue(b)) <= 48;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: kovarin_grab_screen X Y W H PNG [REFERENCE]\n");
        return 2;
    }
    int box[4];
    for (int i = 0; i < 4; ++i) box[i] = QString::fromLocal8Bit(argv[i + 1]).toInt();
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, box[0], box[1], box[2], box[3]);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[5]), "PNG")) return 1;
    if (argc == 6) return 0;
    const QImage seen = shot.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage want =
        QImage(QString::fromLocal8Bit(argv[6])).convertToFormat(QImage::Format_RGB32);
    if (want.size() != seen.size()) {
        std::fprintf(stderr, "the shot is %dx%d, the reference %dx%d\n", seen.width(),
                     seen.height(), want.width(), want.height());
        return 1;
    }
    long differ = 0, all = 0;
    for (int y = kTitleBar; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x, ++all) {
            if (!Near(seen.pixel(x, y), want.pixel(x, y))) ++differ;
        }
    }
    std::printf("%ld of %ld pixels differ from the reference\n", differ, all);
    return differ * 10 <= all ? 0 : 1;
}
