#pragma once
// The view screens' tests: a started ledger holding a realistic spring 2006 (cash, credit and
// check cards, two accounts with a transfer and fees, a card payment, loans, a cancelled and an
// instalment purchase), the clock on 17 May 2006, and the list helpers the tests share.
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <vector>

#include "ScreenFixture.h"
#include "core/LedgerBuilder.h"
#include "model/GraphPicture.h"
#include "model/ViewRows.h"
#include "ui/CDialog.h"
#include "ui/CReportList.h"
#include "ui/GraphPainter.h"
#include "views/ViewScreens.h"

namespace kov::ui::test {

using kov::test::EntryMaker;

class ViewFixture : public ScreenFixture {
protected:
    // Starts the app and puts the spring's ledger in it.
    void StartSpring() {
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        CLedgerApp& app = *app_;
        app.cards = {
            kov::test::MakeCard(u"신한카드", 0, 25, 9, 8, 9, 8),
            kov::test::MakeCard(u"국민카드", 0, 10, 1, 31, 1, 31),
            kov::test::MakeCard(u"우리체크", 1, 1, 1, 31, 1, 31, u"우리은행"),
        };
        app.accounts = {kov::test::MakeAccount(u"우리은행", 0), kov::test::MakeAccount(u"농협", 0)};
        const auto cash = [](Date d, int sub, const char16_t* category, const char16_t* place,
                             const char16_t* memo, std::int32_t amount) {
            return EntryMaker(kCash, sub, amount, d).Category(category).Place(place).Memo(memo);
        };
        const auto card = [](Date d, const char16_t* name, const char16_t* place,
                             const char16_t* memo, std::int32_t amount) {
            return EntryMaker(kCard, 0, amount, d)
                .Card(name)
                .Category(u"식비")
                .Place(place)
                .Memo(memo);
        };
        const auto bank = [](Date d, int sub, const char16_t* category, const char16_t* account,
                             std::int32_t amount) {
            return EntryMaker(kAccount, sub, amount, d).Category(category).Account(account);
        };
        std::vector<DatRecord> entries = {
            bank({2006, 4, 1}, 3, u"계좌정산", u"우리은행", 1200000).Memo(u"잔액 설정"),
            bank({2006, 4, 25}, 0, u"급여", u"우리은행", 2500000).Memo(u"4월 급여"),
            card({2006, 4, 28}, u"국민카드", u"전자랜드", u"청소기", 240000).Instalments(3),
            bank({2006, 5, 2}, 2, u"계좌간이체", u"우리은행", 300000).ToAccount(u"농협").Fee(1000),
            cash({2006, 5, 3}, 1, u"식비", u"김밥천국", u"점심", 4500),
            cash({2006, 5, 3}, 1, u"교통비", u"버스", u"교통카드 충전", 20000),
            card({2006, 5, 6}, u"신한카드", u"이마트", u"장보기", 86300),
            card({2006, 5, 8}, u"신한카드", u"롯데百", u"운동화", 100000).Instalments(3),
            card({2006, 5, 9}, u"우리체크", u"스타벅스", u"커피", 3800),
            card({2006, 5, 10}, u"국민카드", u"옥션", u"반품한 책", 32000).Cancelled(),
            bank({2006, 5, 10}, 1, u"카드결제", u"우리은행", 80000).Memo(u"국민카드 결제"),
            cash({2006, 5, 12}, 0, u"수당", u"", u"출장 수당", 100000),
            EntryMaker(kLoan, 0, 50000, {2006, 5, 13})
                .Category(u"빌려줌")
                .Counterpart(u"철수")
                .Memo(u"점심값")
                .Settled(1),
            bank({2006, 5, 15}, 0, u"기타수입", u"농협", 1250),
            cash({2006, 5, 16}, 1, u"여가비", u"CGV", u"영화", 16000),
            card({2006, 5, 17}, u"신한카드", u"주유소", u"주유", 50000),
            card({2006, 6, 1}, u"국민카드", u"약국", u"감기약", 8000),
        };
        app.entries.clear();
        for (const DatRecord& e : entries) app.entries.push_back(e);
    }

    // Writes the ledger to its folder and runs kovarin-cli on it (with --data and a home of its
    // own): what it printed, or false when it failed.
    bool CliOutput(const QStringList& args, QByteArray& printed) {
        if (app_->SaveLedger(kov::kSaveRewriteNoMirror) != 0) return false;
        // A copy of the file: the running app holds its folder's lock.
        const std::filesystem::path data = dir_->path() / "cli-data";
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(DataFolder() / "Money.Dat", data / "Money.Dat",
                                   std::filesystem::copy_options::overwrite_existing);
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = QString::fromStdString((dir_->path() / "home").string());
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        cli.setProcessEnvironment(env);
        cli.start(
            QString::fromUtf8(KOVARIN_CLI_PATH),
            QStringList{QStringLiteral("--data"), QString::fromStdString(data.string())} + args);
        if (!cli.waitForFinished(30000) || cli.exitCode() != 0) {
            qWarning() << "kovarin-cli failed:" << cli.readAllStandardError();
            return false;
        }
        printed = cli.readAllStandardOutput();
        return true;
    }

    // kovarin-cli with --json: the cells of the rows it prints, or nothing when it failed.
    std::vector<std::vector<QString>> CliRows(const QStringList& args) {
        std::vector<std::vector<QString>> rows;
        QByteArray output;
        if (!CliOutput(args + QStringList{QStringLiteral("--json")}, output)) return rows;
        const QJsonArray printed = QJsonDocument::fromJson(output).object().value("rows").toArray();
        for (const QJsonValue& row : printed) {
            std::vector<QString> cells;
            for (const QJsonValue& cell : row.toObject().value("cells").toArray())
                cells.push_back(cell.toString());
            rows.push_back(cells);
        }
        return rows;
    }

    // The list's cells, row by row.
    static std::vector<std::vector<QString>> ListCells(const CReportList* list) {
        std::vector<std::vector<QString>> rows;
        for (int r = 0; r < list->ItemCount(); ++r) {
            std::vector<QString> cells;
            for (int c = 0; c < list->columnCount(); ++c) cells.push_back(list->ItemText(r, c));
            rows.push_back(cells);
        }
        return rows;
    }
    template <class Rows>
    static std::vector<std::vector<QString>> ModelCells(const Rows& rows) {
        std::vector<std::vector<QString>> out;
        for (const auto& row : rows) {
            std::vector<QString> cells;
            for (const auto& cell : row.cells) cells.push_back(QString::fromStdU16String(cell));
            out.push_back(cells);
        }
        return out;
    }

    // What the list draws: its viewport grabbed, and the colour in the middle of a strip near
    // the left edge of a cell (clear of its text, which is drawn from the left or the right).
    static QImage Drawn(CReportList* list) { return list->viewport()->grab().toImage(); }
    static QColor Pixel(const QImage& image, const CReportList* list, int row, int column,
                        int fromLeft = 2) {
        const QRect cell = list->visualRect(list->model()->index(row, column));
        const qreal scale = image.devicePixelRatio();
        return image.pixelColor(int((cell.left() + fromLeft) * scale),
                                int((cell.top() + 2) * scale));
    }
    // True when some pixel of the cell is of colour's hue: its text drawn in that colour
    // (smoothed edges blend it with the background, the strokes keep it).
    static bool CellHasColour(const QImage& image, const CReportList* list, int row, int column,
                              const QColor& colour) {
        const QRect cell = list->visualRect(list->model()->index(row, column));
        const qreal scale = image.devicePixelRatio();
        const auto near = [](int a, int b) { return std::abs(a - b) < 60; };
        for (int y = int(cell.top() * scale); y < int(cell.bottom() * scale); ++y)
            for (int x = int(cell.left() * scale); x < int(cell.right() * scale); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (near(p.red(), colour.red()) && near(p.green(), colour.green()) &&
                    near(p.blue(), colour.blue()))
                    return true;
            }
        return false;
    }

    // What a graph screen shows: its surface grabbed.
    static QImage Shown(QWidget* surface) {
        QImage shown = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        shown.setDevicePixelRatio(1);
        return shown;
    }
    // The grab against the painter's image of picture: equal in every pixel.
    static void ShowsPicture(QWidget* surface, const GraphPicture& picture) {
        const QImage shown = Shown(surface);
        QCOMPARE(shown.size(), QSize(kGraphWidth, kGraphHeight));
        QVERIFY(shown == ui::GraphImage(picture));
    }
    // The picture kovarin-cli graph writes with --png for args, against the grab.
    void CliDrawsTheSame(QWidget* surface, const QStringList& args) {
        const QString png = QString::fromStdString((dir_->path() / "graph.png").string());
        QByteArray printed;
        QVERIFY(CliOutput(
            QStringList{QStringLiteral("graph")} + args + QStringList{QStringLiteral("--png"), png},
            printed));
        const QImage written = QImage(png).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(written.size(), QSize(kGraphWidth, kGraphHeight));
        QVERIFY(written == Shown(surface));
    }

    // Runs screen modally; script runs once it is up and the screen closes afterwards.
    template <class Screen>
    static void RunScreen(Screen& screen, const std::function<void()>& script) {
        const int result = RunModal(&screen, [&] {
            script();
            if (screen.running()) screen.EndDialog(CDialog::IDCANCEL);
        });
        QVERIFY(result != kLeftRunning);
    }

    // Picks the span and presses Enter on the query button.
    static void QueryBy(CDialog* dialog, int button, const MonthSpan& span) {
        SetSpan(dialog, span);
        dialog->Item(button)->setFocus(Qt::OtherFocusReason);
        TypeKeys(dialog, Qt::Key_Return);
    }

    static std::vector<int> ColumnWidths(const CReportList* list) {
        std::vector<int> widths;
        for (int c = 0; c < list->columnCount(); ++c) widths.push_back(list->ColumnWidth(c));
        return widths;
    }

    void Shot(const QString& name) {
        // The list lays out its scroll bars for new widths from the event loop.
        QCoreApplication::processEvents();
        if (ScreenshotsWanted())
            QVERIFY(GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/") + name +
                                              QStringLiteral(".png")));
    }

    static void SetSpan(CDialog* dialog, const MonthSpan& span) {
        const auto pick = [dialog](int id, int value) {
            auto* combo = dialog->Control<QComboBox>(id);
            combo->setCurrentIndex(combo->findText(QString::number(value)));
        };
        pick(kov::views::kFromYear, span.fromYear);
        pick(kov::views::kFromMonth, span.fromMonth);
        pick(kov::views::kToYear, span.toYear);
        pick(kov::views::kToMonth, span.toMonth);
    }
};

}  // namespace kov::ui::test
