// Icons and bitmaps by number and name, and the screen font.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QTest>

#include "ui/Resources.h"

using namespace kov::ui;

// Checks the resource lookups against known answers: icons and bitmaps through tables, fitted font
// sizes against a plain linear search, and the screen font by its properties. Qt Test runs icons
// and bitmaps once for each row of the _data slot that shares their name. In both tables an
// invalid expected value means that the lookup must give a null result.
class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void icons_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QColor>("colour");  // invalid: no icon
        // SVG reading comes from an image plugin, so the colour expected for 90003 depends on the
        // Qt installation: blue with it, green without.
        const bool svg = QImageReader::supportedImageFormats().contains("svg");
        QTest::newRow("PNG only") << 90001 << QColor(255, 0, 0);
        QTest::newRow("SVG preferred when readable")
            << 90003 << (svg ? QColor(0, 0, 255) : QColor(0, 255, 0));
        QTest::newRow("missing") << 90002 << QColor();
    }
    void icons() {
        QFETCH(int, number);
        QFETCH(QColor, colour);
        const QIcon icon = Icon(number);
        QCOMPARE(icon.isNull(), !colour.isValid());
        if (colour.isValid()) QCOMPARE(icon.pixmap(16).toImage().pixelColor(8, 8), colour);
    }

    // The size a text is drawn at to fit a width: the largest from the font's own down that
    // fits, 7 at the least, as a walk down from the top finds it.
    void fittedFont() {
        const auto walkDown = [](QFont font, const QString& text, int width) {
            // A font already at 7 is returned unchanged even if the text is too wide, so a
            // negative width always ends at 7.
            while (font.pixelSize() > 7 && QFontMetrics(font).horizontalAdvance(text) > width)
                font.setPixelSize(font.pixelSize() - 1);
            return font.pixelSize();
        };
        for (const int start : {22, 11, 8, 7}) {
            QFont font = ScreenFont(11);
            font.setPixelSize(start);
            for (const QString& text :
                 {QStringLiteral("-672,158,600"), QStringLiteral("0"),
                  QStringLiteral("1,234,567,890,123"), QStringLiteral("미결제 합계")}) {
                // Runs -5, -2, 1 and so on up to 199, so impossible widths are compared too.
                for (int width = -5; width <= 200; width += 3) {
                    QCOMPARE(FittedFont(font, text, width).pixelSize(),
                             walkDown(font, text, width));
                }
            }
        }
    }

    void bitmaps_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");  // invalid: null pixmap
        QTest::newRow("present") << "KOVTESTU" << QSize(24, 12);
        QTest::newRow("missing") << "KOVTESTF" << QSize();
        QTest::newRow("empty name") << "" << QSize();
    }
    void bitmaps() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QPixmap bitmap = Bitmap(name);
        QCOMPARE(bitmap.isNull(), !size.isValid());
        // Device-independent size divides out the pixel ratio, so 24 x 12 also holds for a pixmap
        // with a higher ratio.
        if (size.isValid()) QCOMPARE(bitmap.deviceIndependentSize().toSize(), size);
    }

    void screenFont() {
        const QFont font = ScreenFont(20, 700);
        QCOMPARE(font.pixelSize(), 20);
        QCOMPARE(font.weight(), QFont::Bold);
        // Where the font is not installed, the family is left unchecked.
        if (QFontDatabase::families().contains(QStringLiteral("NanumGothic")))
            QCOMPARE(font.family(), QStringLiteral("NanumGothic"));
        QCOMPARE(ScreenFont().pixelSize(), 12);
        QCOMPARE(ScreenFont().weight(), QFont::Normal);
    }
};

// Supplies a main that creates the application object, which must exist before any QPixmap or
// QFont is used.
QTEST_MAIN(ResourcesTest)
#include "tst_resources.moc"
