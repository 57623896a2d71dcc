// The backup page and the folder chooser: the count lines, back up now, restore from the backup
// (Money.Old, the ledger reloaded, a typed data folder), the folder tree, and what closing stores.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "FolderChooser.h"
#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/CLedgerApp.h"
#include "core/LedgerBuilder.h"
#include "platform/FileSizeLimit.h"
#include "platform/Text.h"
#include "settings/SettingNames.h"
#include "settings/SettingsStore.h"
#include "shell/CFolderDlg.h"
#include "shell/CGnlCfgPage.h"
#include "shell/RepairOffer.h"
#include "support/TestSupport.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"
#include "ui/CPropertySheet.h"

namespace fs = std::filesystem;
using kov::CFolderDlg;
using kov::CGnlCfgPage;
using kov::CLedgerApp;
using kov::LedgerCollections;
using kov::LedgerCounts;
using kov::ui::CDialog;
using kov::ui::test::ClickAt;
using kov::ui::test::ClickId;
using kov::ui::test::OpenChild;
using kov::ui::test::OpenPath;
using kov::ui::test::ScreenFixture;
using kov::ui::test::WhenFolderDialogOpens;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The narrow path string is taken as UTF-8, so Korean folder names survive the conversion.
std::u16string U16(const fs::path& path) { return kov::platform::FromUtf8(path.string()); }
QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }
QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }
// Compares whole contents, so a copy that keeps the counts but differs in a single byte still
// fails.
bool Holds(const fs::path& file, const Bytes& bytes) { return kov::test::ReadBytes(file) == bytes; }

// A ledger of the given size whose categories include the built-in ones, so that loading it
// adds nothing and writing it back gives the same bytes.
LedgerCollections Sample(int accounts, int cards, int entries, std::u16string_view place = u"") {
    // 3 income and 7 expense names make the 10 categories that the count lines of the tests
    // expect.
    LedgerCollections l;
    l.incomeCategories.names = {u"급여", u"정산수입", u"기타수입"};
    l.expenseCategories.names = {u"식비",   u"교통비",   u"통신비",  u"의료비",
                                 u"공과금", u"정산지출", u"기타지출"};
    // Names end in a letter counted up from A, so three accounts get the endings A, B and C.
    for (int i = 0; i < accounts; ++i)
        l.accounts.push_back(
            kov::test::MakeAccount(u"계좌" + std::u16string(1, char16_t(u'A' + i)), 1000));
    for (int i = 0; i < cards; ++i)
        l.cards.push_back(kov::test::MakeCard(u"카드" + std::u16string(1, char16_t(u'A' + i)), 0,
                                              25, 9, 8, 27, 26));
    // Days stay within 1 to 28, so every date is valid even in February. Entry 27 falls on
    // 2006-01-28, entry 28 on 2006-02-01, and the last of 63 entries, number 62, on 2006-03-07.
    // All lie before the date the tests start the app with, 2006-05-17.
    for (int i = 0; i < entries; ++i)
        l.entries.push_back(
            kov::test::EntryMaker(kov::kCash, 1, 100 + i, {2006, 1 + i / 28, 1 + i % 28})
                .Category(u"식비")
                .Place(place));
    return l;
}

// A backup with no accounts, cards or entries that still counts as data, because it has
// categories. It separates "no entries" from "nothing in the file" in the restore tests.
LedgerCollections CategoriesOnly() {
    LedgerCollections l;
    l.expenseCategories.names = {u"식비", u"정산지출", u"기타지출"};
    return l;
}

// Reads the counts from the file itself, independently of the ledger in memory. This lets a test
// prove that a change really reached the disk.
LedgerCounts CountsOfFile(const fs::path& file) {
    LedgerCounts counts;
    kov::CountLedgerFile(file, counts);
    return counts;
}

// Builds the expected text with the program's own formatter. Tests that use it check which counts
// are shown, while the format is pinned by the literal strings elsewhere.
QString CountLineOf(const LedgerCounts& counts) {
    return QString::fromStdU16String(kov::CountLine(counts));
}

// The settings as the next run reads them.
kov::Settings StoredSettings(const fs::path& registryFile) {
    // A fresh store has only the file to read from, so a value changed in app_->settings but not
    // written out is not seen here.
    kov::SettingsStore store(registryFile, u"/unused");
    kov::Settings settings;
    store.LoadSettings(settings);
    return settings;
}

// The settings sheet with only the backup page on it.
class BackupSheet : public kov::ui::CPropertySheet {
public:
    // The page member is already constructed when this body runs, so its address can be handed to
    // AddPage. Sheet and page live and end together.
    BackupSheet() : CPropertySheet(QStringLiteral("환경 설정")) { AddPage(&page); }
    CGnlCfgPage page{kov::TheApp()};
};

// Where a folder field points in a data row: the folder already in the settings, another folder
// typed into the field, or a path that cannot be created.
enum class Folder { Stored, Typed, Unusable };

}  // namespace

// Lets the enum travel through the QVariant-based test columns of addColumn and QFETCH. The macro
// must stand at global scope, which is why the unnamed namespace is closed before it.
Q_DECLARE_METATYPE(Folder)

class BackupPageTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // A data folder holding a ledger of 3 accounts, 5 cards, 10 categories and 63 entries, a
    // backup folder with a backup of 2 accounts, 1 card, 10 categories and 4 entries.
    fs::path Bak() const { return dir_->path() / "bak"; }
    fs::path DataFile() const { return DataFolder() / "Money.Dat"; }
    fs::path OldFile() const { return DataFolder() / "Money.Old"; }
    fs::path BakFile() const { return Bak() / "Money.Bak"; }
    // A folder that can never be made: its parent is a regular file.
    fs::path Unusable() const {
        // Creating a folder below a regular file fails whatever rights the user has, so the
        // failure does not depend on who runs the tests. Each call writes the file again, which
        // does no harm.
        kov::test::WriteBytes(dir_->path() / "afile", {1});
        return dir_->path() / "afile" / "sub";
    }

    // Runs the page; script runs once it is up, then the sheet closes.
    void RunPage(const std::function<void(CGnlCfgPage&)>& script) {
        // A new sheet and page are built for each call, so a second RunPage in one test shows what
        // a reopened page reads. Code after the call sees the state after closing, code in the
        // script the state before it.
        BackupSheet sheet;
        // A failed check inside script returns from script only. EndDialog still runs then, so the
        // modal loop ends instead of hanging the test.
        const int result = kov::ui::test::RunModal(&sheet, [&] {
            script(sheet.page);
            sheet.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(result, CDialog::IDOK);
    }
    // Copies the recorded message texts, in the order they appeared, into a list that QCOMPARE can
    // compare as a whole. An unexpected extra message therefore fails the test too.
    QStringList Shown() const { return QStringList(script_.shown.begin(), script_.shown.end()); }
    // Reads either kind of control: a line edit is tried first, then a label. The id must belong
    // to one of the two, since the label is used without a null check.
    static QString Text(CGnlCfgPage& page, int id) {
        if (auto* field = page.Control<QLineEdit>(id)) return field->text();
        return page.Control<QLabel>(id)->text();
    }
    // Replaces the whole text at once, without key presses. Nothing is stored by this alone; the
    // page uses the text when a button is clicked or the sheet closes.
    static void Type(CGnlCfgPage& page, int id, const QString& text) {
        page.Control<QLineEdit>(id)->setText(text);
    }
    // Adds one entry on the day the app was started with, 2006-05-17, and expects the return value
    // 0. Tests call it after a restore to see which ledger the next save writes. A failed check
    // leaves only this helper, and the calling test goes on.
    void AddEntryToday() {
        QCOMPARE(app_->AddEntry(
                     kov::test::EntryMaker(kov::kCash, 1, 777, {2006, 5, 17}).Category(u"식비")),
                 0);
    }
    static void Screenshot(const QString& name) {
        // In a normal run nothing is grabbed, so the tests do not depend on the screenshot folder.
        if (!kov::ui::test::ScreenshotsWanted()) return;
        QVERIFY(kov::ui::test::GrabPng(kov::ui::CDeviceFrame::Instance(),
                                       QStringLiteral(KOVARIN_SCREENSHOT_DIR "/") + name));
    }

    // Contents of Money.Dat and Money.Bak as init wrote them, before the app started. They are the
    // reference for "untouched" and "restored". A test that writes a different backup must refresh
    // backup_ before it compares with it.
    Bytes original_;
    Bytes backup_;

private slots:
    void init() {
        QVERIFY(ShowFrame());
        dir_ = std::make_unique<kov::test::TempDir>();
        // The folders and both ledger files must exist before StartApp, because the app loads its
        // ledger while starting.
        fs::create_directories(DataFolder());
        fs::create_directories(Bak());
        QVERIFY(kov::WriteLedgerFile(DataFile(), Sample(3, 5, 63)));
        QVERIFY(kov::WriteLedgerFile(BakFile(), Sample(2, 1, 4)));
        original_ = kov::test::ReadBytes(DataFile());
        backup_ = kov::test::ReadBytes(BakFile());
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        // Writes the backup folder to the settings file and to the running app's settings
        // together. The page then opens with it, and closing an unchanged page has nothing new to
        // store.
        app_->settingsStore().WriteString(kov::setting::kBackupPath, U16(Bak()),
                                          app_->settings.backupPath);
    }
    // QtTest runs this after every test function and data row, failed ones included, so each
    // starts from a newly built app and folder.
    void cleanup() { Close(); }

    void countLinesAtOpening() {
        // Set before the page is built, since the check box takes its state from the setting at
        // opening.
        app_->settingsStore().WriteNumber(kov::setting::kBackupOnTheFly, 1,
                                          app_->settings.backupOnTheFly);
        RunPage([&](CGnlCfgPage& page) {
            QCOMPARE(Text(page, CGnlCfgPage::kDataFolderField), Q(DataFolder()));
            QCOMPARE(Text(page, CGnlCfgPage::kBackupFolderField), Q(Bak()));
            QCOMPARE(Text(page, CGnlCfgPage::kDataCountLine),
                     QStringLiteral("계 3, 카 5, 분 10, 자료 63"));
            QCOMPARE(Text(page, CGnlCfgPage::kBackupCountLine),
                     QStringLiteral("계 2, 카 1, 분 10, 자료 4"));
            for (const int id : {CGnlCfgPage::kDataCountLine, CGnlCfgPage::kBackupCountLine})
                QCOMPARE(page.Control<QLabel>(id)->palette().color(QPalette::WindowText),
                         QColor(200, 200, 200));
            QVERIFY(page.Control<QCheckBox>(CGnlCfgPage::kMirrorCheck)->isChecked());
            Screenshot(QStringLiteral("settings-backup.png"));
        });
        // Opening and closing an unchanged page must not bring up any message.
        QVERIFY(script_.shown.empty());
    }

    void missingBackupCountsZero() {
        // A missing backup is an ordinary state: the page opens and counts zero.
        fs::remove(BakFile());
        RunPage([&](CGnlCfgPage& page) {
            QCOMPARE(Text(page, CGnlCfgPage::kBackupCountLine),
                     QStringLiteral("계 0, 카 0, 분 0, 자료 0"));
            QVERIFY(!page.Control<QCheckBox>(CGnlCfgPage::kMirrorCheck)->isChecked());
        });
    }

    void backUpNow_data() {
        QTest::addColumn<Folder>("folder");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");

        QTest::newRow("declined") << Folder::Stored << false << QString();
        QTest::newRow("stored folder")
            << Folder::Stored << true << QStringLiteral("백업을 성공적으로 마쳤습니다");
        QTest::newRow("typed folder")
            << Folder::Typed << true << QStringLiteral("백업을 성공적으로 마쳤습니다");
        QTest::newRow("unusable folder")
            << Folder::Unusable << true << QStringLiteral("백업에 실패하였습니다");
    }
    void backUpNow() {
        QFETCH(Folder, folder);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        const fs::path typed = dir_->path() / "typed";
        fs::create_directories(typed);
        // The folder that both the copy and the count line should use. Only the typed and unusable
        // rows put it into the field; the others leave the stored folder there.
        const fs::path target = folder == Folder::Typed      ? typed
                                : folder == Folder::Unusable ? Unusable()
                                                             : Bak();
        // One answer is enough although two boxes may appear, because only the first one is a
        // question.
        script_.answers = {yes};
        RunPage([&](CGnlCfgPage& page) {
            if (folder != Folder::Stored) Type(page, CGnlCfgPage::kBackupFolderField, Q(target));
            QVERIFY(ClickId(&page, CGnlCfgPage::kBackUpNow));
            // The count is that of the ledger being copied, so it is 63 in every row, whatever the
            // target folder holds.
            QStringList expected{QStringLiteral("원본(63개)을 백업하겠습니까?")};
            if (!message.isEmpty()) expected << message;
            QCOMPARE(Shown(), expected);
            // Refreshed from the folder in the field, whatever the copy did.
            QCOMPARE(Text(page, CGnlCfgPage::kBackupCountLine),
                     yes ? CountLineOf(CountsOfFile(target / "Money.Bak"))
                         : QStringLiteral("계 2, 카 1, 분 10, 자료 4"));
            // The typed folder is stored only when the page closes.
            QCOMPARE(Q(app_->settings.backupPath), Q(Bak()));
        });
        // No Money.Bak can exist below a regular file, so there are no contents to compare.
        if (folder == Folder::Unusable) return;
        // A confirmed backup is a byte-for-byte copy of Money.Dat; a declined one leaves the old
        // backup as it was.
        QVERIFY(Holds(target / "Money.Bak", yes ? original_ : backup_));
        if (folder == Folder::Typed) {
            // Backing up to a typed folder must not touch the backup in the stored folder.
            QVERIFY(Holds(BakFile(), backup_));
            QCOMPARE(Q(StoredSettings(RegistryFile()).backupPath), Q(typed));
        }
    }

    // A backup with nothing in it is refused before the question.
    void restoreRefusesEmptyBackup_data() {
        QTest::addColumn<bool>("keepFile");  // an empty Money.Bak, or none at all
        QTest::newRow("missing") << false;
        QTest::newRow("empty file") << true;
    }
    void restoreRefusesEmptyBackup() {
        QFETCH(bool, keepFile);
        if (keepFile)
            kov::test::WriteBytes(BakFile(), {});
        else
            fs::remove(BakFile());
        // A yes is ready although no question is expected. Should the page ask after all, the
        // question would appear as an extra text in the list below.
        script_.answers = {true};
        RunPage([&](CGnlCfgPage& page) { QVERIFY(ClickId(&page, CGnlCfgPage::kRestore)); });
        QCOMPARE(Shown(), QStringList{QStringLiteral("백업 파일에 데이터가 존재하지 않습니다")});
        QVERIFY(Holds(DataFile(), original_));
        // A refused restore stops before the current ledger is set aside, so no Money.Old appears.
        QVERIFY(!fs::exists(OldFile()));
    }

    // The last count said there was a backup, but the backup folder typed since holds none.
    void restoreFromTypedEmptyBackupFolder() {
        const fs::path empty = dir_->path() / "empty";
        fs::create_directories(empty);
        script_.answers = {true};
        RunPage([&](CGnlCfgPage& page) {
            // Typing does not refresh the count line. The question therefore still names the 4
            // entries counted at opening, and the typed folder is looked at only after the yes.
            Type(page, CGnlCfgPage::kBackupFolderField, Q(empty));
            QVERIFY(ClickId(&page, CGnlCfgPage::kRestore));
        });
        QCOMPARE(Shown(), (QStringList{QStringLiteral("원본(63개)을 백업(4개)으로 복구하겠습니까?"),
                                       QStringLiteral("백업 파일에 데이터가 존재하지 않습니다")}));
        QVERIFY(Holds(DataFile(), original_));
    }

    void restoreDeclined() {
        script_.answers = {false};
        RunPage([&](CGnlCfgPage& page) { QVERIFY(ClickId(&page, CGnlCfgPage::kRestore)); });
        QCOMPARE(script_.shown.size(), size_t(1));
        // Declining must leave the disk and the ledger in memory as they were, so both are
        // checked.
        QVERIFY(Holds(DataFile(), original_));
        QVERIFY(!fs::exists(OldFile()));
        QCOMPARE(app_->entries.size(), size_t(63));
    }

    void restoreFromBackup_data() {
        QTest::addColumn<bool>("categoriesOnly");
        QTest::newRow("entries") << false;
        QTest::newRow("categories only") << true;
    }
    void restoreFromBackup() {
        QFETCH(bool, categoriesOnly);
        if (categoriesOnly) {
            QVERIFY(kov::WriteLedgerFile(BakFile(), CategoriesOnly()));
            // The backup was replaced after init read it, so the reference bytes are read again
            // for the comparison after the restore.
            backup_ = kov::test::ReadBytes(BakFile());
        }
        // Taken before the restore, so the expected numbers come from the backup itself: 4 entries
        // in the first row and 0 in the second.
        const LedgerCounts restored = CountsOfFile(BakFile());
        script_.answers = {true};
        RunPage([&](CGnlCfgPage& page) {
            QVERIFY(ClickId(&page, CGnlCfgPage::kRestore));
            QCOMPARE(Text(page, CGnlCfgPage::kDataCountLine), CountLineOf(restored));
        });
        QCOMPARE(
            Shown(),
            (QStringList{
                QStringLiteral("원본(63개)을 백업(%1개)으로 복구하겠습니까?").arg(restored.entries),
                QStringLiteral("복구를 성공적으로 마쳤습니다")}));
        // The replaced ledger is kept whole as Money.Old, and the backup becomes Money.Dat without
        // a changed byte, so reloading it writes nothing back.
        QVERIFY(Holds(OldFile(), original_));
        QVERIFY(Holds(DataFile(), backup_));

        // The ledger in memory is the restored one: the next save builds on it.
        QCOMPARE(int(app_->entries.size()), restored.entries);
        // If the old ledger were still in memory, this save would write 64 entries over the
        // restored file. Expected are 5 in the first row and 1 in the second.
        AddEntryToday();
        LedgerCounts expected = restored;
        expected.entries += 1;
        QCOMPARE(CountsOfFile(DataFile()).entries, expected.entries);
        QCOMPARE(CountsOfFile(DataFile()).accounts, restored.accounts);
    }

    // A damaged Money.Dat opens read-only; restoring the backup ends that, and its mark.
    void restoreEndsADamagedLedger() {
        // init has already started the app on an intact ledger. That run is closed and everything
        // built anew, because the damage has to be in the file before the app loads it. original_
        // outlives this and supplies the bytes.
        Close();
        QVERIFY(ShowFrame());
        dir_ = std::make_unique<kov::test::TempDir>();
        fs::create_directories(DataFolder());
        fs::create_directories(Bak());
        Bytes damaged = original_;
        // One flipped bit in the first byte is enough to make the file count as damaged.
        damaged[0] ^= 0x01;
        kov::test::WriteBytes(DataFile(), damaged);
        QVERIFY(kov::WriteLedgerFile(BakFile(), Sample(2, 1, 4)));
        // Starting still returns 0: a damaged ledger does not stop the app but makes it read-only.
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), 0);
        app_->settingsStore().WriteString(kov::setting::kBackupPath, U16(Bak()),
                                          app_->settings.backupPath);
        // Declining the repair keeps the ledger read-only, which is the state the restore has to
        // end.
        script_.answers = {false};
        kov::OfferRepairAtStart(*app_, *frame_);
        QCOMPARE(frame_->statusMark(), QStringLiteral("읽기 전용"));

        script_.answers = {true};
        RunPage([&](CGnlCfgPage& page) { QVERIFY(ClickId(&page, CGnlCfgPage::kRestore)); });
        // Even the damaged file is kept byte for byte as Money.Old.
        QVERIFY(Holds(OldFile(), damaged));
        QVERIFY(Holds(DataFile(), kov::test::ReadBytes(BakFile())));
        QCOMPARE(app_->readOnly(), kov::CLedgerApp::ReadOnly::No);
        QVERIFY(frame_->statusMark().isEmpty());
        // Adding an entry must succeed again, which shows that the read-only state is really gone
        // and not just its mark.
        AddEntryToday();
    }

    void secondRestoreKeepsBothOldFiles() {
        // One answer for the question of each restore; they are used up in order across both runs
        // of the page.
        script_.answers = {true, true};
        RunPage([&](CGnlCfgPage& page) { QVERIFY(ClickId(&page, CGnlCfgPage::kRestore)); });
        // Turns the 4 restored entries into 5, so the ledger set aside by the second restore
        // differs from the first backup and can be told apart.
        AddEntryToday();
        const Bytes firstRestored = kov::test::ReadBytes(DataFile());
        QVERIFY(kov::WriteLedgerFile(BakFile(), Sample(1, 1, 2)));

        // Drops the messages of the first restore, so that front() below is the second question.
        script_.shown.clear();
        RunPage([&](CGnlCfgPage& page) {
            QCOMPARE(Text(page, CGnlCfgPage::kDataCountLine),
                     QStringLiteral("계 2, 카 1, 분 10, 자료 5"));
            QVERIFY(ClickId(&page, CGnlCfgPage::kRestore));
        });
        QCOMPARE(script_.shown.front(),
                 QStringLiteral("원본(5개)을 백업(2개)으로 복구하겠습니까?"));
        // The second restore does not overwrite the first Money.Old. It takes the next name,
        // Money.Old.1, so the oldest ledger stays available.
        QVERIFY(Holds(OldFile(), original_));
        QVERIFY(Holds(DataFolder() / "Money.Old.1", firstRestored));
        QVERIFY(Holds(DataFile(), kov::test::ReadBytes(BakFile())));
        QCOMPARE(app_->entries.size(), size_t(2));
    }

    // Money.Old cannot be written (the disk takes no file that large): nothing is restored.
    void restoreFailure() {
        script_.answers = {true};
        RunPage([&](CGnlCfgPage& page) {
            {
                // The limit lives only in this inner block. The checks below and the closing of
                // the sheet run without it, so only the restore meets the failure.
                const kov::test::FileSizeLimit limit(100);
                QVERIFY(limit.ok());
                QVERIFY(ClickId(&page, CGnlCfgPage::kRestore));
            }
            QCOMPARE(Text(page, CGnlCfgPage::kDataCountLine),
                     QStringLiteral("계 3, 카 5, 분 10, 자료 63"));
        });
        QCOMPARE(script_.shown.back(), QStringLiteral("복구에 실패하였습니다"));
        QVERIFY(Holds(DataFile(), original_));
        QCOMPARE(app_->entries.size(), size_t(63));
    }

    // A data folder typed and then restored into: the ledger moves there first, so that the
    // restore is what stays in the new folder once the page closes.
    void restoreIntoTypedDataFolder() {
        const fs::path moved = dir_->path() / "moved";
        fs::create_directories(moved);
        script_.answers = {true};
        RunPage([&](CGnlCfgPage& page) {
            Type(page, CGnlCfgPage::kDataFolderField, Q(moved));
            QVERIFY(ClickId(&page, CGnlCfgPage::kRestore));
            // Unlike a backup folder, a typed data folder is taken over during the restore and not
            // first at closing.
            QCOMPARE(Q(app_->settings.dataPath), Q(moved));
            QCOMPARE(Text(page, CGnlCfgPage::kDataCountLine),
                     QStringLiteral("계 2, 카 1, 분 10, 자료 4"));
        });
        QCOMPARE(script_.shown.back(), QStringLiteral("복구를 성공적으로 마쳤습니다"));
        QVERIFY(Holds(moved / "Money.Dat", backup_));
        // The ledger was moved to the new folder first, so its 63 entries are the ones set aside
        // there when the backup takes their place.
        QVERIFY(Holds(moved / "Money.Old", original_));
        QVERIFY(Holds(DataFile(), original_));  // the old folder is left alone
        QCOMPARE(Q(StoredSettings(RegistryFile()).dataPath), Q(moved));
        QCOMPARE(app_->entries.size(), size_t(4));

        AddEntryToday();
        // The 4 restored entries plus the new one. The old folder still counts 63, so later saves
        // go to the new folder only.
        QCOMPARE(CountsOfFile(moved / "Money.Dat").entries, 5);
        QCOMPARE(CountsOfFile(DataFile()).entries, 63);
    }

    void restoreIntoUnusableTypedDataFolder() {
        const fs::path unusable = Unusable();
        script_.answers = {true};
        RunPage([&](CGnlCfgPage& page) {
            Type(page, CGnlCfgPage::kDataFolderField, Q(unusable));
            QVERIFY(ClickId(&page, CGnlCfgPage::kRestore));
            Type(page, CGnlCfgPage::kDataFolderField,
                 Q(DataFolder()));  // so that closing does not try again
        });
        // The page asks first and tries the folder only after the yes, then reports the failed
        // folder and the failed restore separately. The exact list also shows that closing added
        // no further message.
        QCOMPARE(Shown(),
                 (QStringList{QStringLiteral("원본(63개)을 백업(4개)으로 복구하겠습니까?"),
                              QStringLiteral("%1 폴더를 만들 수 없습니다").arg(Q(unusable)),
                              QStringLiteral("복구에 실패하였습니다")}));
        QVERIFY(Holds(DataFile(), original_));
        QCOMPARE(Q(app_->settings.dataPath), Q(DataFolder()));
        QCOMPARE(app_->entries.size(), size_t(63));
    }

    void closingStores_data() {
        QTest::addColumn<Folder>("dataFolder");
        QTest::addColumn<bool>("toggleMirror");
        QTest::newRow("nothing changed") << Folder::Stored << false;
        QTest::newRow("mirror switched on") << Folder::Stored << true;
        QTest::newRow("new data folder") << Folder::Typed << false;
        QTest::newRow("unusable data folder") << Folder::Unusable << false;
    }
    void closingStores() {
        QFETCH(Folder, dataFolder);
        QFETCH(bool, toggleMirror);
        // The "new" folder is deliberately not created here, so the page has to make it when it
        // closes.
        const fs::path folder = dataFolder == Folder::Typed      ? dir_->path() / "new"
                                : dataFolder == Folder::Unusable ? Unusable()
                                                                 : DataFolder();
        // Read after init has stored the backup folder, so any difference later comes from closing
        // the page.
        const Bytes registryBefore = kov::test::ReadBytes(RegistryFile());
        RunPage([&](CGnlCfgPage& page) {
            // The row with the stored folder types the same text again, which must not count as a
            // change.
            Type(page, CGnlCfgPage::kDataFolderField, Q(folder));
            if (toggleMirror) QVERIFY(ClickId(&page, CGnlCfgPage::kMirrorCheck));
        });
        const kov::Settings stored = StoredSettings(RegistryFile());
        QCOMPARE(stored.backupOnTheFly, toggleMirror ? 1 : 0);
        QCOMPARE(app_->settings.backupOnTheFly, stored.backupOnTheFly);
        switch (dataFolder) {
            case Folder::Stored:
                QCOMPARE(Q(stored.dataPath), Q(DataFolder()));
                // With nothing changed the settings file must stay identical to the byte. With the
                // mirror switched on it has to differ, so the comparison is skipped.
                if (!toggleMirror) QVERIFY(Holds(RegistryFile(), registryBefore));
                QVERIFY(script_.shown.empty());
                break;
            case Folder::Typed:
                // Choosing another data folder takes the ledger along unchanged, and the app uses
                // the file there from then on.
                QVERIFY(Holds(folder / "Money.Dat", original_));
                QCOMPARE(Q(stored.dataPath), Q(folder));
                QCOMPARE(Q(app_->DataFilePath()), Q(folder / "Money.Dat"));
                break;
            case Folder::Unusable:
                QCOMPARE(Shown(),
                         QStringList{QStringLiteral("%1 폴더를 만들 수 없습니다").arg(Q(folder))});
                // A folder that cannot be made is reported once; the sheet still closes and the
                // old data folder stays in force.
                QCOMPARE(Q(stored.dataPath), Q(DataFolder()));
                break;
        }
    }

    // The root item is selected when the chooser opens; it gives the empty folder string.
    void rootFolderGivesEmptyField() {
        QString caption;
        // Has to be set up before the click that opens the chooser, because the chooser is modal
        // and the script continues only after it has closed. The caption is compared at the end,
        // so the test also fails if the chooser never opened.
        WhenFolderDialogOpens([&](CFolderDlg& dialog) {
            caption = dialog.Caption();
            auto* tree = dialog.Control<QTreeWidget>(CFolderDlg::kTreeId);
            QCOMPARE(tree->topLevelItemCount(), 1);
            QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
            QTreeWidgetItem* root = tree->topLevelItem(0);
            QCOMPARE(root->text(0), QStringLiteral("/"));
            QCOMPARE(root->childCount(), 0);
            // Opening it lists the folders of the root, the one of this test among them.
            const QString first = Q(dir_->path()).split(QLatin1Char('/'), Qt::SkipEmptyParts)[0];
            QVERIFY(OpenChild(root, first));
            // Opening an item must not move the selection, or OK would return another folder than
            // the root.
            QCOMPARE(tree->currentItem(), root);
            Screenshot(QStringLiteral("folder.png"));
            QVERIFY(ClickId(&dialog, CDialog::IDOK));
        });
        RunPage([&](CGnlCfgPage& page) {
            QVERIFY(ClickId(&page, CGnlCfgPage::kChooseBackupFolder));
            QCOMPARE(Text(page, CGnlCfgPage::kBackupFolderField), QString());
        });
        QCOMPARE(caption, QStringLiteral("백업파일 저장 폴더 선택"));
        QCOMPARE(Q(StoredSettings(RegistryFile()).backupPath), QString());
    }

    void cancelledChooserChangesNothing() {
        QString caption;
        WhenFolderDialogOpens([&](CFolderDlg& dialog) {
            caption = dialog.Caption();
            // Leaves by Cancel without choosing anything; the field must then still show the data
            // folder it had.
            QVERIFY(ClickId(&dialog, CDialog::IDCANCEL));
        });
        RunPage([&](CGnlCfgPage& page) {
            QVERIFY(ClickId(&page, CGnlCfgPage::kChooseDataFolder));
            QCOMPARE(Text(page, CGnlCfgPage::kDataFolderField), Q(DataFolder()));
        });
        QCOMPARE(caption, QStringLiteral("폴더 선택"));
    }

    // Folders only, hidden ones left out, sorted by name, listed when opened; an item shows
    // that it can be opened only while it may have subfolders.
    void treeListsFoldersWhenOpened() {
        const fs::path top = dir_->path() / "tree";
        // "b/c" gives b a subfolder while a stays empty, and ".hidden/d" checks that a hidden
        // folder is left out even when it has one. Having both "b" and "B" needs a file system
        // that tells upper and lower case apart.
        for (const char* sub : {"b/c", "a", "가나", ".hidden/d", "B"})
            fs::create_directories(top / sub);
        kov::test::WriteBytes(top / "file.txt", {1});

        WhenFolderDialogOpens([&](CFolderDlg& dialog) {
            auto* tree = dialog.Control<QTreeWidget>(CFolderDlg::kTreeId);
            QTreeWidgetItem* item = OpenPath(tree, top);
            QVERIFY(item);
            QCOMPARE(item->childCount(), 0);
            item->setExpanded(true);
            QStringList names;
            for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
            // Sorted by character code, so capital B comes before a, and Hangul after the Latin
            // letters. file.txt and .hidden are missing from the list.
            QCOMPARE(names, QStringList({"B", "a", "b", QStringLiteral("가나")}));
            QTreeWidgetItem* a = item->child(1);
            QTreeWidgetItem* b = item->child(2);
            QCOMPARE(b->childCount(), 0);  // not listed before it is opened
            QCOMPARE(b->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
            QVERIFY(OpenChild(b, QStringLiteral("c")));
            // Trying to open a finds no subfolders, and only then does its indicator disappear, as
            // the next check shows.
            QVERIFY(!OpenChild(a, QStringLiteral("x")));
            QCOMPARE(a->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
            a->setExpanded(false);
            a->setExpanded(true);  // listed once
            QCOMPARE(b->childCount(), 1);

            // The click needs a point inside the viewport, so b is scrolled into view before its
            // rectangle is asked for.
            tree->scrollToItem(b);
            QVERIFY(ClickAt(tree->viewport(), tree->visualItemRect(b).center()));
            // The dialog's own result ends with a slash; the page's field, checked below, shows
            // the folder without it.
            QCOMPARE(dialog.result(), Q(top / "b") + QLatin1Char('/'));
            QVERIFY(ClickId(&dialog, CDialog::IDOK));
        });
        RunPage([&](CGnlCfgPage& page) {
            QVERIFY(ClickId(&page, CGnlCfgPage::kChooseDataFolder));
            QCOMPARE(Text(page, CGnlCfgPage::kDataFolderField), Q(top / "b"));
            // Puts the old folder back, so that closing does not move the ledger into the test
            // tree.
            Type(page, CGnlCfgPage::kDataFolderField, Q(DataFolder()));
        });
    }
};

// Supplies main with the QApplication that the widgets need. The test class is defined in this
// source file, so its moc output has to be included after it.
QTEST_MAIN(BackupPageTest)
#include "tst_backuppage.moc"
