// A damaged Money.Dat at the window's start: the repair is offered; taken, the ledger is
// salvaged and writable; declined, the ledger stays read-only, marked in the title bar, and
// every save is refused with a message while the damaged file stays as it was.
#include <QTest>

#include <cerrno>

#include "ScreenFixture.h"
#include "core/LedgerBuilder.h"
#include "shell/CMainMenuDlg.h"
#include "shell/RepairOffer.h"
#include "ui/CMenuBar.h"

using kov::CMainMenuDlg;
using kov::ui::CDialog;
using namespace kov::ui::test;
namespace fs = std::filesystem;

namespace {

const QString kMark = QStringLiteral("읽기 전용");

// The lock call of a file system without locks.
int NoLocks(int, int, struct ::flock*) {
    errno = ENOLCK;
    return -1;
}

}  // namespace

class RepairOfferTest : public QObject, protected ScreenFixture {
    Q_OBJECT

    kov::test::Bytes good_;
    kov::test::Bytes damaged_;

    fs::path DataFile() const { return DataFolder() / "Money.Dat"; }

    // A small ledger with its fourth category's start tag damaged, then the app started on it.
    void StartOnDamagedFile() {
        dir_ = std::make_unique<kov::test::TempDir>();
        fs::create_directories(DataFolder());
        kov::LedgerCollections l;
        l.incomeCategories.names = {u"급여"};
        l.expenseCategories.names = {u"식비", u"교통비", u"통신비"};
        for (int i = 0; i < 5; ++i) {
            l.entries.push_back(kov::test::PlainEntry(1 + i, kov::kCash, 1, 1000 * (i + 1), u"식비",
                                                      u"시장", u"저녁"));
        }
        QVERIFY(kov::WriteLedgerFile(DataFile(), l));
        good_ = kov::test::ReadBytes(DataFile());
        damaged_ = good_;
        damaged_[132] ^= 0x01;
        kov::test::WriteBytes(DataFile(), damaged_);
        QCOMPARE(StartApp({2026, 12, 18, 12, 0, 0}), 0);
        QCOMPARE(app_->readOnly(), kov::CLedgerApp::ReadOnly::Damaged);
    }

private slots:
    void init() { QVERIFY(ShowFrame()); }
    void cleanup() { Close(); }

    void repairTakenSalvagesTheLedger() {
        StartOnDamagedFile();
        script_.answers = {true};
        kov::OfferRepairAtStart(*app_, *frame_);
        QCOMPARE(int(script_.shown.size()), 2);
        QVERIFY2(script_.shown[0].contains(QStringLiteral("132 바이트 위치")),
                 qPrintable(script_.shown[0]));
        QVERIFY2(script_.shown[1].contains(QStringLiteral("자료 5")), qPrintable(script_.shown[1]));
        QCOMPARE(app_->readOnly(), kov::CLedgerApp::ReadOnly::No);
        QCOMPARE(app_->entries.size(), std::size_t(5));
        QVERIFY(kov::test::ReadBytes(DataFile()) == good_);
        QVERIFY(kov::test::ReadBytes(DataFolder() / "Money.Damaged") == damaged_);
        QVERIFY(frame_->statusMark().isEmpty());
    }

    // Where the file system cannot lock, the window opens the ledger read-only and says why,
    // never that another program used the folder.
    void locklessFileSystemOpensReadOnlyAndSaysWhy() {
        dir_ = std::make_unique<kov::test::TempDir>();
        fs::create_directories(DataFolder());
        kov::LedgerCollections l;
        l.expenseCategories.names = {u"식비"};
        l.entries.push_back(kov::test::PlainEntry(1, kov::kCash, 1, 1000, u"식비", u"", u"점심"));
        QVERIFY(kov::WriteLedgerFile(DataFile(), l));
        const kov::test::Bytes before = kov::test::ReadBytes(DataFile());
        kov::platform::InstanceLock::SetLockCall(NoLocks);
        const int started = StartApp({2026, 12, 18, 12, 0, 0});
        kov::platform::InstanceLock::SetLockCall(nullptr);
        QCOMPARE(started, 0);
        QCOMPARE(app_->readOnly(), kov::CLedgerApp::ReadOnly::NoLocking);
        QCOMPARE(app_->entries.size(), std::size_t(1));

        kov::OfferRepairAtStart(*app_, *frame_);
        QCOMPARE(int(script_.shown.size()), 1);
        QCOMPARE(script_.shown[0],
                 QString::fromStdString(DataFolder().string()) +
                     QStringLiteral(" 폴더의 파일 시스템이 파일 잠금을 지원하지 않아, 다른 "
                                    "프로그램이 같은 장부를 고쳐 쓰는 것을 막을 수 없으므로 "
                                    "읽기 전용으로 엽니다. 바꾼 것은 저장되지 않습니다."));
        QCOMPARE(frame_->statusMark(), kMark);
        QCOMPARE(app_->SaveLedger(kov::kSaveRewrite), -1);
        QVERIFY(kov::test::ReadBytes(DataFile()) == before);
    }

    void repairDeclinedStaysReadOnly() {
        StartOnDamagedFile();
        script_.answers = {false};
        kov::OfferRepairAtStart(*app_, *frame_);
        QCOMPARE(frame_->statusMark(), kMark);
        QCOMPARE(frame_->windowTitle(), QStringLiteral("Kovarin (읽기 전용)"));

        // Nothing is taken that cannot be saved, and nothing is written.
        script_.shown.clear();
        const std::size_t before = app_->entries.size();
        QCOMPARE(
            app_->AddEntry(kov::test::PlainEntry(18, kov::kCash, 1, 700, u"식비", u"", u"간식")),
            -1);
        QCOMPARE(app_->entries.size(), before);
        QCOMPARE(app_->SaveLedger(kov::kSaveRewrite), -1);
        QCOMPARE(int(script_.shown.size()), 2);
        QVERIFY(script_.shown[0].contains(QStringLiteral("저장하지 않았습니다")));
        QVERIFY(kov::test::ReadBytes(DataFile()) == damaged_);
        QVERIFY(!fs::exists(DataFolder() / "Money.Bak"));

        // The mark is drawn red in the title bar, left of the clock.
        CMainMenuDlg menu(kov::TheApp());
        const int result = RunModal(&menu, [&] {
            const QImage screen = frame_->grab().toImage();
            int red = 0;
            for (int y = 0; y < 26; ++y)
                for (int x = 120; x < 200; ++x)
                    if (screen.pixelColor(x, y) == QColor(192, 0, 0)) ++red;
            QVERIFY2(red > 200, qPrintable(QString::number(red)));
            if (ScreenshotsWanted())
                QVERIFY(
                    GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/readonly.png")));
            menu.menu()->Trigger(CMainMenuDlg::kExit);
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
    }
};

QTEST_MAIN(RepairOfferTest)
#include "tst_repairoffer.moc"
