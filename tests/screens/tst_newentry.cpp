// The new-entry screen: opening, the summary and extra lines, the recent list with its row
// menu, the tabs and the application buttons, the input panel, the one save at closing.
#include <QApplication>
#include <QLabel>
#include <QTabBar>

#include "NewEntryFixture.h"
#include "ui/CPopupMenu.h"
#include "ui/CReportList.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;

namespace {

bool WriteScreenshots() { return qgetenv("KOVARIN_WRITE_SCREENSHOTS") == "1"; }

}  // namespace

class NewEntryTest : public QObject, protected NewEntryFixture {
    Q_OBJECT

private slots:
    void init() { QVERIFY(Start()); }
    void cleanup() {
        CPopupMenu::SetChooser({});
        Close();
    }

    void screenshots() {
        if (!WriteScreenshots()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        AddAccountsAndCards();
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, 0, u"월급", u"5월 급여", 2'500'000)), 0);
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 15}, 1, u"식비", u"점심", 7'000)), 0);
        CNewEntryDlg screen;
        RunScreen(screen, [&] {
            for (int tab = 0; tab < 4; ++tab) {
                Tap(screen, tab);
                static const char* const kNames[] = {"cash", "card", "account", "loan"};
                QVERIFY(
                    GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-%1.png")
                                              .arg(QLatin1String(kNames[tab]))));
            }
            Tap(screen, 0);
            screen.toggleList();
            QVERIFY(
                GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-list.png")));
        });
    }
};

QTEST_MAIN(NewEntryTest)
#include "tst_newentry.moc"
