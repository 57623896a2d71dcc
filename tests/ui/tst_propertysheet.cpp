// Property sheets: pages made on first showing, told of every activation and of the sheet
// closing (created pages only, in page order), tabs along the bottom, the common page look.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "ui/CDeviceFrame.h"
#include "ui/CPropertySheet.h"

using kov::ui::CDeviceFrame;
using kov::ui::CDialog;
using kov::ui::CPropertyPage;
using kov::ui::CPropertySheet;
using kov::ui::test::ClickAt;
using kov::ui::test::ClickId;
using kov::ui::test::RunModal;

namespace {

// Writes what happens to it into a log shared by all pages of a sheet.
class LoggingPage : public CPropertyPage {
public:
    LoggingPage(int number, QStringList* log)
        : CPropertyPage(500 + number, QStringLiteral("탭%1").arg(number),
                        QStringLiteral("머리%1").arg(number)),
          number_(number),
          log_(log) {}
    void OnSetActive() override { Log("active"); }
    void OnSheetClosing() override { Log("closing"); }

protected:
    void BuildLayout() override {
        Log("build");
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("id%1").arg(1000 + number_));
        edit->setGeometry(10, 30, 100, 20);
    }
    void OnInitDialog() override { Log("init"); }

private:
    void Log(const char* what) {
        *log_ << QStringLiteral("%1:%2").arg(QLatin1String(what)).arg(number_);
    }
    int number_;
    QStringList* log_;
};

// A sheet of logging pages. The pages are made before the sheet and so outlive it, as the
// pages of a sheet built on the stack beside them do.
struct LoggedSheet {
    explicit LoggedSheet(int count) {
        for (int number = 0; number < count; ++number) {
            pages.push_back(std::make_unique<LoggingPage>(number, &log));
            sheet.AddPage(pages.back().get());
        }
    }
    LoggingPage& page(int number) { return *pages[size_t(number)]; }

    QStringList log;
    std::vector<std::unique_ptr<LoggingPage>> pages;
    CPropertySheet sheet{QStringLiteral("환경 설정")};
};

// A plain page with nothing on it but the look.
class BarePage : public CPropertyPage {
public:
    explicit BarePage(const QString& header) : CPropertyPage(600, QStringLiteral("빈"), header) {}

protected:
    void BuildLayout() override {}
};

QTabBar* Tabs(CPropertySheet& sheet) { return sheet.findChild<QTabBar*>(); }

bool ClickTab(CPropertySheet& sheet, int index) {
    QTabBar* tabs = Tabs(sheet);
    return ClickAt(tabs, tabs->tabRect(index).center());
}

bool NearlyNavy(const QColor& colour) {
    return colour.red() < 40 && colour.green() < 40 && qAbs(colour.blue() - 128) < 40;
}

}  // namespace

class PropertySheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        frame_ = new CDeviceFrame;
        QVERIFY(kov::ui::test::ShowActive(frame_));
    }
    void cleanupTestCase() { delete frame_; }

    // A page never shown is never made and never told of the closing.
    void pagesAreMadeWhenFirstShown() {
        LoggedSheet fixture(3);
        CPropertySheet& sheet = fixture.sheet;
        LoggingPage &first = fixture.page(0), &second = fixture.page(1), &third = fixture.page(2);
        QCOMPARE(sheet.PageCount(), 3);
        QVERIFY(!first.created());

        const int result = RunModal(&sheet, [&] {
            QVERIFY(first.created());
            QVERIFY(!second.created());
            QVERIFY(!third.created());
            QCOMPARE(sheet.ActivePageIndex(), 0);
            QVERIFY(first.isVisible());
            QVERIFY(first.Item(1000)->hasFocus());  // the page's first control
            QVERIFY(ClickTab(sheet, 2));
            QCOMPARE(sheet.ActivePageIndex(), 2);
            QVERIFY(third.isVisible());
            QVERIFY(!first.isVisible());
            QVERIFY(third.Item(1002)->hasFocus());
            QVERIFY(ClickId(&sheet, CDialog::IDOK));
        });
        QCOMPARE(result, CDialog::IDOK);
        QCOMPARE(fixture.log, QStringList({"build:0", "init:0", "active:0", "build:2", "init:2",
                                           "active:2", "closing:0", "closing:2"}));
        QVERIFY(!second.created());
    }

    // Every activation is told; the window is built once.
    void everyActivationIsTold() {
        LoggedSheet fixture(2);
        CPropertySheet& sheet = fixture.sheet;
        RunModal(&sheet, [&] {
            QVERIFY(ClickTab(sheet, 1));
            QVERIFY(ClickTab(sheet, 0));
            sheet.SetActivePage(1);
            sheet.SetActivePage(1);  // already showing
            sheet.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(fixture.log,
                 QStringList({"build:0", "init:0", "active:0", "build:1", "init:1", "active:1",
                              "active:0", "active:1", "closing:0", "closing:1"}));
    }

    void startPageChosenBeforeTheSheetRuns() {
        LoggedSheet fixture(2);
        CPropertySheet& sheet = fixture.sheet;
        sheet.SetActivePage(1);
        QCOMPARE(sheet.ActivePageIndex(), 1);
        QVERIFY(!fixture.page(1).created());
        RunModal(&sheet, [&] {
            QCOMPARE(Tabs(sheet)->currentIndex(), 1);
            QVERIFY(ClickId(&sheet, CDialog::IDOK));
        });
        QCOMPARE(fixture.log, QStringList({"build:1", "init:1", "active:1", "closing:1"}));
    }

    // The pages fill the sheet above the tab row; tabs and "ok" are along the bottom.
    void tabsRunAlongTheBottom() {
        LoggedSheet fixture(2);
        CPropertySheet& sheet = fixture.sheet;
        LoggingPage& first = fixture.page(0);
        RunModal(&sheet, [&] {
            QCOMPARE(sheet.geometry(), CDeviceFrame::ClientRect());
            QTabBar* tabs = Tabs(sheet);
            QCOMPARE(tabs->count(), 2);
            QCOMPARE(tabs->tabText(1), QStringLiteral("탭1"));
            QCOMPARE(tabs->shape(), QTabBar::RoundedSouth);
            const QRect tabRow = tabs->geometry();
            QCOMPARE(tabRow.bottom(), sheet.height() - 1);
            const QRect page = first.geometry();
            QCOMPARE(first.mapTo(&sheet, QPoint(0, 0)), QPoint(0, 0));
            QCOMPARE(page.width(), sheet.width());
            QCOMPARE(first.mapTo(&sheet, QPoint(0, page.height())).y(), tabRow.top());
            const QRect ok = sheet.Item(CDialog::IDOK)->geometry();
            QCOMPARE(ok.right(), sheet.width() - 1);
            QCOMPARE(ok.bottom(), sheet.height() - 1);
            sheet.EndDialog(CDialog::IDOK);
        });
    }

    void pageLook_data() {
        QTest::addColumn<QString>("header");
        QTest::newRow("header") << QStringLiteral("표/그래프 보기 설정");
        QTest::newRow("no header") << QString();
    }
    // White, the header in navy in (7, 5)-(235, 19), a black line at y 22 across the page.
    void pageLook() {
        QFETCH(QString, header);
        BarePage page(header);
        page.setParent(nullptr);
        page.resize(240, 248);
        page.Create();
        const QImage image = page.grab().toImage();
        const QRect headerBox(7, 5, 228, 14);
        bool navySeen = false;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 240; ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour == Qt::white) continue;
                QVERIFY2(headerBox.contains(x, y),
                         qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
                QVERIFY2(colour.blue() >= colour.red(), "header ink is not navy");
                navySeen = navySeen || NearlyNavy(colour);
            }
        QCOMPARE(navySeen, !header.isEmpty());
        for (int x : {0, 120, 239}) {
            QCOMPARE(image.pixelColor(x, 22), QColor(Qt::black));
            QCOMPARE(image.pixelColor(x, 23), QColor(Qt::white));
        }
        QCOMPARE(image.pixelColor(120, 200), QColor(Qt::white));
    }

private:
    CDeviceFrame* frame_ = nullptr;
};

QTEST_MAIN(PropertySheetTest)
#include "tst_propertysheet.moc"
