// libkovarin_graph_png.so: kovarin-cli loads it for `graph --png`. The image is the one the
// graph screens paint (ui::GraphImage), on Qt's offscreen platform: no display is needed.
#include <QBuffer>
#include <QGuiApplication>
#include <cstdio>

#include "cli/GraphPng.h"
#include "ui/GraphPainter.h"

namespace {

// Qt's notes about the environment (no runtime folder, ...) are not the command's output.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(message));
}

QGuiApplication* Application() {
    if (QGuiApplication::instance() != nullptr) return qGuiApp;
    qInstallMessageHandler(QuietHandler);
    static int argc = 3;
    static char name[] = "kovarin-cli", platformOption[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, platformOption, offscreen, nullptr};
    // Left to the end of the process, as the ledger is.
    return new QGuiApplication(argc, argv);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kovarin_graph_png(
    const kov::GraphPicture* picture, std::string* png, std::string* error) {
    if (Application() == nullptr) {
        *error = "그래픽 환경을 시작할 수 없습니다";
        return -1;
    }
    const QImage image = kov::ui::GraphImage(*picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        *error = "PNG로 저장할 수 없습니다";
        return -1;
    }
    png->assign(bytes.constData(), std::size_t(bytes.size()));
    return 0;
}
