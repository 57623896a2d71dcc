// kovarin_grab_screen X Y W H PNG: a part of the X screen as a PNG, to look at what a test saw.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: kovarin_grab_screen X Y W H PNG\n");
        return 2;
    }
    int box[4];
    for (int i = 0; i < 4; ++i) box[i] = QString::fromLocal8Bit(argv[i + 1]).toInt();
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, box[0], box[1], box[2], box[3]);
    return !shot.isNull() && shot.save(QString::fromLocal8Bit(argv[5]), "PNG") ? 0 : 1;
}
