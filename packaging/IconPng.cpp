// kovarin_icon_png SVG PNG SIZE: draws the SVG icon as a SIZE x SIZE PNG for the icon theme.
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: kovarin_icon_png SVG PNG SIZE\n");
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[3]).toInt();
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "kovarin_icon_png: %s\n", qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
