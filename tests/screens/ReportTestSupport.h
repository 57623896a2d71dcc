#pragma once
// What the two report screen tests share: a list's cells as the user reads them, the pixels
// of a cell as drawn, and kovarin-cli run on a copy of the screen's ledger.
#include <QByteArray>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <filesystem>
#include <functional>

#include "UiTestSupport.h"
#include "ui/CDialog.h"
#include "ui/CReportList.h"

namespace kov::ui::test {

// Runs report modally; script runs once it is up, then the report is closed (the navigation
// that closes it belongs to the main menu).
template <class Report>
void RunReport(Report& report, const std::function<void(Report&)>& script) {
    const int result = RunModal(&report, [&] {
        script(report);
        QVERIFY(report.running());
        report.EndDialog(kov::ui::CDialog::IDCANCEL);
    });
    QCOMPARE(result, int(kov::ui::CDialog::IDCANCEL));
}

// The list as drawn (its viewport), in logical pixels.
inline QImage Drawn(QWidget* widget) {
    QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    if (ratio != 1.0)
        image = image.scaled(qRound(image.width() / ratio), qRound(image.height() / ratio));
    return image;
}

// Where a cell is drawn in its list's viewport.
inline QRect CellRect(const kov::ui::CReportList* list, int row, int column) {
    return list->visualRect(list->model()->index(row, column));
}

enum class Tint { None, Red, Blue };

// The icon drawn at the left of a cell: the increase icon is red, the decrease icon blue.
inline Tint IconTint(const QImage& drawn, const QRect& cell) {
    int red = 0, blue = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x < cell.left() + 22 && x <= cell.right(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110) ++red;
            if (c.blue() > 180 && c.red() < 110 && c.green() < 150) ++blue;
        }
    }
    if (red > 10 && blue == 0) return Tint::Red;
    if (blue > 10 && red == 0) return Tint::Blue;
    return Tint::None;
}

// The darkest grey level in a cell: the text's colour where it is drawn solid.
inline int DarkestGrey(const QImage& drawn, const QRect& cell) {
    int darkest = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
    return darkest;
}

struct CliRun {
    int status = -1;
    QByteArray out, err;
    QJsonDocument json() const { return QJsonDocument::fromJson(out); }
};

// kovarin-cli with args on a copy of data (the screen's app holds its folder), its settings
// in a fresh folder under scratch.
inline CliRun RunCli(const std::filesystem::path& data, const std::filesystem::path& scratch,
                     QStringList args) {
    namespace fs = std::filesystem;
    const fs::path copy = scratch / "cli-data";
    const fs::path home = scratch / "cli-home";
    fs::create_directories(copy);
    fs::create_directories(home);
    fs::copy_file(data, copy / "Money.Dat", fs::copy_options::overwrite_existing);
    const auto q = [](const fs::path& p) { return QString::fromStdString(p.string()); };
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), q(home));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), q(home / "config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), q(home / "data"));
    cli.setProcessEnvironment(env);
    args.prepend(q(copy));
    args.prepend(QStringLiteral("--data"));
    cli.start(QString::fromUtf8(KOVARIN_CLI_PATH), args);
    if (!cli.waitForStarted() || !cli.waitForFinished(30000)) return {};
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            cli.readAllStandardOutput(), cli.readAllStandardError()};
}

}  // namespace kov::ui::test
