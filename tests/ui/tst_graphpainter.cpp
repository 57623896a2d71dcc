// The graph painter puts each operation's pixels where the drawing list says: pictures built
// by the graphs' own computations, sampled at the pixels their rules name. And kovarin-cli's
// --png is the painter's image of the very list its --json prints.
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/AssetGraph.h"
#include "model/CategoryGraph.h"
#include "model/PeriodGraph.h"
#include "ui/GraphPainter.h"

using namespace kov;

namespace {

QColor Q(const Rgb& c) { return QColor(c.r, c.g, c.b); }

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// True when some pixel of the box (l..r-1, t..b-1) has the colour.
bool AnyIn(const QImage& image, int l, int t, int r, int b, const QColor& colour) {
    for (int y = t; y < b; ++y) {
        for (int x = l; x < r; ++x) {
            if (image.pixelColor(x, y) == colour) return true;
        }
    }
    return false;
}

// The columns a text operation inks, painted alone: the first and the last ({-1, -1} for
// none) and the widest run of blank columns between them.
struct Ink {
    int first = -1, last = -1, widestGap = 0;
};
Ink InkOf(const GraphOp& text) {
    GraphPicture alone;
    alone.ops = {text};
    alone.ops.front().opaque = false;
    const QImage image = ui::GraphImage(alone);
    Ink ink;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == QColor(Qt::white)) continue;
            if (ink.first < 0) ink.first = x;
            ink.widestGap = std::max(ink.widestGap, ink.last < 0 ? 0 : x - ink.last - 1);
            ink.last = x;
            break;
        }
    }
    return ink;
}
std::pair<int, int> InkColumns(const GraphOp& text) {
    const Ink ink = InkOf(text);
    return {ink.first, ink.last};
}

// The text operations drawn from the top line y, in their order.
std::vector<GraphOp> TextsAt(const GraphPicture& p, int y) {
    std::vector<GraphOp> texts;
    for (const GraphOp& op : p.ops) {
        if (op.kind == GraphOpKind::Text && op.y1 == y) texts.push_back(op);
    }
    return texts;
}

const QColor kCream = Q(kPanelColour);
const QColor kGrey = Q(kGridColour);

}  // namespace

class GraphPainterTest : public QObject {
    Q_OBJECT

private slots:
    void monthBarsAndGrid();
    void yearBars();
    void pieSlicesAndRing();
    void assetStepLines();
    void cliPngIsThePainterImageOfItsJson();
    void assetDateLabelsNeverTouch();
    void yearLabelsStandApartUnderTheirColumns();
    void pieLegendStopsShortOfTheCircle();
};

// Whatever the period's length, two date labels keep a digit's width (7 pixels) between them.
void GraphPainterTest::assetDateLabelsNeverTouch() {
    for (int days = 1; days <= kAssetMaxDays; ++days) {
        AssetGraph g;
        g.startDate = {2006, 12, 28};
        g.endDate = NormalizeDate(2006, 12, 28 + days);
        g.dayCount = days;
        g.dataShown = true;
        std::vector<std::pair<int, int>> inks;
        for (const GraphOp& t : TextsAt(DrawAssetGraph(g), 226)) inks.push_back(InkColumns(t));
        std::sort(inks.begin(), inks.end());
        for (std::size_t k = 1; k < inks.size(); ++k) {
            if (inks[k].first - inks[k - 1].second - 1 < 7)
                QFAIL(qPrintable(QStringLiteral("%1 days: labels at %2 and %3")
                                     .arg(days)
                                     .arg(inks[k - 1].first)
                                     .arg(inks[k].first)));
        }
    }
}

// Each month's number sits in the middle of its 16-pixel column, and "10", "11" and "12" are
// further apart than the digits within any of them, so that they read as three numbers.
void GraphPainterTest::yearLabelsStandApartUnderTheirColumns() {
    const std::vector<GraphOp> labels =
        TextsAt(DrawPeriodGraph(OpeningPeriodGraph(PeriodMode::Year)), 220);
    QCOMPARE(labels.size(), std::size_t(12));
    int lastInk = 0, widestInside = 0;
    for (const GraphOp& label : labels)
        widestInside = std::max(widestInside, InkOf(label).widestGap);
    for (int m = 1; m <= 12; ++m) {
        const auto [first, last] = InkColumns(labels[std::size_t(m - 1)]);
        const int left = 44 + 16 * (m - 1), right = left + 15;
        QVERIFY2(first - left >= 1 && right - last >= 1, qPrintable(QString::number(m)));
        QVERIFY2(std::abs((first - left) - (right - last)) <= 3, qPrintable(QString::number(m)));
        if (m > 1)
            QVERIFY2(first - lastInk - 1 > std::max(3, widestInside),
                     qPrintable(QStringLiteral("%1: %2 after %3, digits %4 apart")
                                    .arg(m)
                                    .arg(first)
                                    .arg(lastInk)
                                    .arg(widestInside)));
        lastInk = last;
    }
}

// Long names end before the circle beside their row (shortened, not dropped); a short one is
// drawn whole.
void GraphPainterTest::pieLegendStopsShortOfTheCircle() {
    CategoryGraph g;
    g.dataShown = true;
    g.shares = {{10, 20, u"아주긴분류이름하나"}, {10, 20, u"식비"},
                {10, 20, u"카드수수료"},         {10, 20, u"은행수수료"},
                {10, 10, u"Utilities and more"}, {10, 10, u"교통비와통신비"}};
    const GraphPicture picture = DrawCategoryGraph(g);
    std::vector<GraphOp> legend;
    for (const GraphOp& op : picture.ops) {
        if (op.kind == GraphOpKind::Text && op.x1 == 32) legend.push_back(op);
    }
    QCOMPARE(legend.size(), std::size_t(6));
    for (std::size_t k = 0; k < legend.size(); ++k) {
        const int top = 73 + 15 * int(k);
        // The circle through (70, 75)-(230, 235): its leftmost x over the row's 14 text rows.
        int circleLeft = 240;
        for (int y = top; y < top + 14; ++y) {
            const double dy = y + 0.5 - 155;
            if (std::abs(dy) < 80)
                circleLeft = std::min(circleLeft, int(150 - std::sqrt(80 * 80 - dy * dy)));
        }
        const auto [first, last] = InkColumns(legend[k]);
        QVERIFY2(first >= 32 && last < circleLeft - 1,
                 qPrintable(QString::fromStdU16String(legend[k].text)));
        GraphOp whole = legend[k];
        whole.x2 = 240;
        whole.elide = false;
        const int wholeLast = InkColumns(whole).second;
        if (k == 1) {
            QCOMPARE(last, wholeLast);  // 식비 fits
        } else {
            QVERIFY(last < wholeLast);
            QVERIFY(last > circleLeft - 20);  // shortened to the room there is, not dropped
        }
    }
}

void GraphPainterTest::monthBarsAndGrid() {
    PeriodGraph g = OpeningPeriodGraph(PeriodMode::Month);  // 50,000
    g.dataShown = true;
    g.daysInMonth = 28;
    g.expense[5] = 60000;  // 82 pixels: rows 48 to 129 at x 94 to 101
    g.income[5] = 25000;   // 40 pixels
    g.expense[6] = 10000;
    g.income[6] = 30000;
    const QImage image = ui::GraphImage(DrawPeriodGraph(g));
    QCOMPARE(image.size(), QSize(240, 270));
    // The bar of day 5: its outline's top row two pixels above the panel, red inside, the
    // shorter income bar in front of it, blue.
    QCOMPARE(At(image, 98, 47), QColor(Qt::white));
    QCOMPARE(At(image, 98, 48), QColor(Qt::black));
    QCOMPARE(At(image, 98, 49), QColor(Qt::red));
    QCOMPARE(At(image, 94, 100), QColor(Qt::black));
    QCOMPARE(At(image, 101, 100), QColor(Qt::black));
    QCOMPARE(At(image, 102, 100), kCream);
    QCOMPARE(At(image, 98, 90), QColor(Qt::black));  // the income bar's top: 130 - 40
    QCOMPARE(At(image, 98, 91), QColor(Qt::blue));
    QCOMPARE(At(image, 98, 129), QColor(Qt::black));
    // Day 6: the red bar (16 pixels) in front of the blue one (48).
    QCOMPARE(At(image, 110, 100), QColor(Qt::blue));
    QCOMPARE(At(image, 110, 120), QColor(Qt::red));
    // Day 20 of the lower panel has its stub, day 29 none in February.
    QCOMPARE(At(image, 86, 226), QColor(Qt::black));
    QCOMPARE(At(image, 182, 226), QColor(Qt::black));  // day 28
    QCOMPARE(At(image, 194, 226), kCream);             // day 29
    // The dashed line at x 56: three pixels drawn, three left out, from y 50 on.
    for (int y = 51; y < 69; ++y) {
        const bool drawn = (y - 50) % 6 < 3;
        QCOMPARE(At(image, 56, y), drawn ? QColor(Qt::black) : kCream);
    }
    // The grey grid line at y 70, the rule under the controls at 40.
    QCOMPARE(At(image, 198, 70), kGrey);
    QCOMPARE(At(image, 198, 71), kCream);
    QCOMPARE(At(image, 10, 40), QColor(Qt::black));
    QCOMPARE(At(image, 10, 41), QColor(Qt::white));
    // A label in its right-aligned box: "5" (the top, in ten thousands) near x 36.
    QVERIFY(AnyIn(image, 26, 44, 36, 60, Qt::black));
    QVERIFY(!AnyIn(image, 1, 44, 20, 60, Qt::black));  // x 0 is the outline
}

void GraphPainterTest::yearBars() {
    PeriodGraph g = OpeningPeriodGraph(PeriodMode::Year);  // 1,000,000
    g.dataShown = true;
    g.income[3] = 500000;   // 80 pixels
    g.expense[3] = 250000;  // 40
    const QImage image = ui::GraphImage(DrawPeriodGraph(g));
    QCOMPARE(At(image, 78, 140), QColor(Qt::black));  // income bar top, x 78 .. 83
    QCOMPARE(At(image, 80, 150), QColor(Qt::blue));
    QCOMPARE(At(image, 86, 180), QColor(Qt::black));  // expense bar top, x 84 .. 89
    QCOMPARE(At(image, 86, 190), QColor(Qt::red));
    QCOMPARE(At(image, 86, 170), kCream);
    // An empty month draws nothing over the panel.
    QCOMPARE(At(image, 48, 219), QColor(Qt::black));  // the panel's own bottom line
    QCOMPARE(At(image, 48, 218), kCream);
}

void GraphPainterTest::pieSlicesAndRing() {
    CategoryGraph g;
    g.dataShown = true;
    g.shares = {{10, 34, u"식비"}, {10, 34, u"교통비"}, {10, 34, u"통신비"}};
    const QImage image = ui::GraphImage(DrawCategoryGraph(g));
    const auto onDegree = [&](double degrees, int radius) {
        const double a = degrees * std::numbers::pi / 180.0;
        return At(image, 150 + int(radius * std::sin(a)), 155 - int(radius * std::cos(a)));
    };
    QCOMPARE(onDegree(60, 30), Q(kPieColours[0]));
    QCOMPARE(onDegree(180, 20), Q(kPieColours[1]));
    QCOMPARE(onDegree(300, 30), Q(kPieColours[2]));
    QCOMPARE(onDegree(20, 70), Q(kPieColours[0]));
    // The cream ring goes under the slices' spokes: it shows in the gaps between their ends
    // (74 to 80 pixels out), nowhere inside, since the slices take every degree.
    int ringPixels = 0, innerPixels = 0;
    for (int y = 70; y < 240; ++y) {
        for (int x = 65; x < 235; ++x) {
            if (At(image, x, y) != kCream) continue;
            const double r = std::hypot(x + 0.5 - 150, y + 0.5 - 155);
            (r >= 73 && r <= 81 ? ringPixels : innerPixels) += 1;
        }
    }
    QVERIFY(ringPixels > 20);
    QCOMPARE(innerPixels, 0);
    QCOMPARE(At(image, 150, 75), QColor(Qt::black));
    QCOMPARE(At(image, 150, 74), QColor(Qt::white));
    // Swatches: the three named ones in their colours, the others white.
    QCOMPARE(At(image, 20, 80), Q(kPieColours[0]));
    QCOMPARE(At(image, 20, 110), Q(kPieColours[2]));
    QCOMPARE(At(image, 20, 125), QColor(Qt::white));
    // The rule under two rows of controls.
    QCOMPARE(At(image, 5, 60), QColor(Qt::black));
    QCOMPARE(At(image, 5, 40), QColor(Qt::white));
}

void GraphPainterTest::assetStepLines() {
    AssetGraph g;
    g.startDate = {2006, 3, 1};
    g.endDate = {2006, 3, 13};
    g.dayCount = 12;
    g.dataShown = true;
    g.series = {{u"국민", kAccountColours[0], {{0, 300000}, {96, 600000}, {160, -900000}}}};
    const QImage image = ui::GraphImage(DrawAssetGraph(g));
    const QColor line = Q(kAccountColours[0]);
    // 300,000 at 1,000,000: 48 pixels up, y 172, the two-pixel line on rows 171 and 172.
    QCOMPARE(At(image, 100, 170), kCream);
    QCOMPARE(At(image, 100, 171), line);
    QCOMPARE(At(image, 100, 172), line);
    QCOMPARE(At(image, 100, 173), kCream);
    // The one-pixel rise at x 140 to 600,000 (y 124), then the fall past the panel's
    // bottom, held 4 pixels below it (y 224).
    QCOMPARE(At(image, 140, 150), line);
    QCOMPARE(At(image, 141, 150), kCream);
    QCOMPARE(At(image, 180, 124), line);
    QCOMPARE(At(image, 230, 224), line);
    QCOMPARE(At(image, 230, 223), line);
    QCOMPARE(At(image, 230, 225), QColor(Qt::white));
    // The navy band with its title in white.
    QCOMPARE(At(image, 200, 40), QColor(0, 0, 128));
    QVERIFY(AnyIn(image, 6, 30, 90, 54, Qt::white));
}

// kovarin-cli on a small ledger: the image of --png, pixel for pixel, is what this painter
// draws from the operations of --json.
void GraphPainterTest::cliPngIsThePainterImageOfItsJson() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
    const QString data = home.filePath(QStringLiteral("data"));
    const auto run = [&](const QStringList& args, const QByteArray& input = {}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KOVARIN_CLI_PATH),
                QStringList{QStringLiteral("--data"), data} + args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return std::pair(p.exitCode(), p.readAllStandardOutput());
    };
    const QByteArray entries =
        R"({"year":2006,"month":5,"day":3,"kind":0,"subKind":1,"category":"식비","place":"분식집","memo":"점심","amount":6000})"
        "\n"
        R"({"year":2006,"month":5,"day":20,"kind":0,"subKind":1,"category":"교통비","place":"역","memo":"기차","amount":36000})"
        "\n"
        R"({"year":2006,"month":5,"day":25,"kind":0,"subKind":0,"category":"급여","place":"회사","memo":"월급","amount":1500000})"
        "\n";
    QCOMPARE(run({QStringLiteral("--create"), QStringLiteral("add")}, entries).first, 0);
    const QStringList graphs[] = {
        {QStringLiteral("monthly"), QStringLiteral("--month"), QStringLiteral("2006-05")},
        {QStringLiteral("yearly"), QStringLiteral("--year"), QStringLiteral("2006")},
        {QStringLiteral("category"), QStringLiteral("--from"), QStringLiteral("2006-05"),
         QStringLiteral("--to"), QStringLiteral("2006-05")},
        {QStringLiteral("assets"), QStringLiteral("--from"), QStringLiteral("2006-05-01"),
         QStringLiteral("--to"), QStringLiteral("2006-06-01"), QStringLiteral("--series"),
         QStringLiteral("wallet,total")},
    };
    for (const QStringList& graph : graphs) {
        const QString png = home.filePath(graph.front() + QStringLiteral(".png"));
        const auto [status, out] =
            run(QStringList{QStringLiteral("graph")} + graph +
                QStringList{QStringLiteral("--json"), QStringLiteral("--png"), png});
        QCOMPARE(status, 0);
        const QJsonArray ops =
            QJsonDocument::fromJson(out).object().value(QStringLiteral("ops")).toArray();
        QVERIFY(!ops.isEmpty());
        GraphPicture picture;
        for (const QJsonValue& v : ops) {
            const QJsonObject o = v.toObject();
            const QColor c(o.value(QStringLiteral("color")).toString());
            const Rgb colour{std::uint8_t(c.red()), std::uint8_t(c.green()),
                             std::uint8_t(c.blue())};
            const int x1 = o.value(QStringLiteral("x1")).toInt(),
                      y1 = o.value(QStringLiteral("y1")).toInt();
            const int x2 = o.value(QStringLiteral("x2")).toInt(),
                      y2 = o.value(QStringLiteral("y2")).toInt();
            const QString kind = o.value(QStringLiteral("kind")).toString();
            if (kind == QStringLiteral("rectangle")) {
                picture.Rectangle(x1, y1, x2, y2, colour);
            } else if (kind == QStringLiteral("fill")) {
                picture.Fill(x1, y1, x2, y2, colour);
            } else if (kind == QStringLiteral("line")) {
                picture.Line(x1, y1, x2, y2, colour, o.value(QStringLiteral("width")).toInt(),
                             o.value(QStringLiteral("dashed")).toBool());
            } else if (kind == QStringLiteral("ellipse")) {
                picture.Ellipse(x1, y1, x2, y2, colour, o.value(QStringLiteral("width")).toInt());
            } else {
                const QString align = o.value(QStringLiteral("align")).toString();
                GraphOp& text = picture.TextIn(
                    x1, y1, x2, y2, o.value(QStringLiteral("text")).toString().toStdU16String(),
                    align == QStringLiteral("right")    ? TextAlign::Right
                    : align == QStringLiteral("centre") ? TextAlign::Centre
                                                        : TextAlign::Left,
                    colour, o.value(QStringLiteral("opaque")).toBool());
                text.textSize = o.value(QStringLiteral("size")).toInt();
                text.elide = o.value(QStringLiteral("elide")).toBool();
            }
        }
        const QImage written(png);
        QCOMPARE(written.size(), QSize(240, 270));
        const QImage painted = ui::GraphImage(picture);
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), painted);
    }
}

QTEST_MAIN(GraphPainterTest)
#include "tst_graphpainter.moc"
