// The window's start over a stored folder that cannot be used: the folder is asked for (a
// message naming the value, then the chooser), the one chosen is stored and the ledger opens
// from it; nothing falls back to the default folder.
#include <QTest>
#include <filesystem>
#include <vector>

#include "FolderChooser.h"
#include "ScreenFixture.h"
#include "core/CLedgerApp.h"
#include "core/LedgerBuilder.h"
#include "shell/FolderQuestion.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using kov::CLedgerApp;
using kov::ui::test::ScreenFixture;

namespace {

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// The texts are written out here in full, so a change of wording in the program fails the test.
// Each row fills %1 with the name of the setting, its value where that can be read, and the reason
// it was refused.
const QString kAskData = QStringLiteral(
    "저장된 폴더 설정을 쓸 수 없습니다: %1. Money.Dat가 있는 자료 폴더를 골라 주십시오");
const QString kAskBackup =
    QStringLiteral("저장된 폴더 설정을 쓸 수 없습니다: %1. 백업 파일을 둘 폴더를 골라 주십시오");

}  // namespace

class FolderQuestionTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // Three folders under one temporary folder: this one gets a Money.Dat, Empty() starts without
    // one, and Bak() serves as the backup folder. Their last path parts are the words the data
    // rows use, which Named() turns back into paths.
    fs::path Ledger() const { return dir_->path() / "ledger"; }
    fs::path Empty() const { return dir_->path() / "empty"; }
    fs::path Bak() const { return dir_->path() / "bak"; }
    // The folder a row names: "ledger", "empty" or "bak"; "" is the chooser cancelled.
    fs::path Named(const QString& name) const { return dir_->path() / name.toStdString(); }

private slots:
    // StartApp is not called here, because the settings file it reads differs by row and has to be
    // written first. The test body starts the app itself.
    void init() {
        QVERIFY(ShowFrame());
        dir_ = std::make_unique<kov::test::TempDir>();
        for (const fs::path& folder : {Ledger(), Empty(), Bak()}) fs::create_directories(folder);
        kov::LedgerCollections ledger;
        ledger.expenseCategories.names = {u"식비"};
        // Three entries of 100, 200 and 300 on the first three days of May. The count of three is
        // what later tells this ledger from a newly made one.
        for (int day = 1; day <= 3; ++day)
            ledger.entries.push_back(
                kov::test::EntryMaker(kov::kCash, 1, 100 * day, {2006, 5, day}).Category(u"식비"));
        QVERIFY(kov::WriteLedgerFile(Ledger() / "Money.Dat", ledger));
    }
    void cleanup() { Close(); }

    // Each row gives the two stored values, the user's scripted behaviour (folders picked and
    // questions answered, in turn) and then everything expected from it: the return value,
    // messages, chooser captions and stored settings.
    void damagedFolderIsAskedFor_data() {
        QTest::addColumn<QString>("dataPath");    // the values as the file holds them
        QTest::addColumn<QString>("backupPath");  // ("@bak": the backup folder's path)
        QTest::addColumn<QStringList>("picks");   // folders chosen in turn ("" cancels)
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("shown");     // %1 the folder described, %2 "empty"
        QTest::addColumn<QStringList>("captions");  // of the choosers opened
        QTest::addColumn<QString>("storedData");    // a folder name, or the line kept as it was
        QTest::addColumn<QString>("storedBackup");

        const QString chooser = QStringLiteral("폴더 선택");
        // QTest calls the data function before init() has made this test's folders, so the path
        // cannot be filled in yet. %2 stays in the text until the test body replaces it.
        const QString noLedger =
            QStringLiteral("%2 폴더에는 Money.Dat가 없습니다. 이 폴더에 새 장부를 만들겠습니까?");
        QTest::newRow("relative, the ledger's folder chosen")
            << "\"rel\""
            << "@bak" << QStringList{"ledger"} << QList<bool>{} << 0
            << QStringList{kAskData.arg(QStringLiteral("DataPath \"rel\" (상대 경로)"))}
            << QStringList{chooser} << "ledger"
            << "bak";
        // Cancelling leaves the setting as it was. The expected value here is therefore the whole
        // original line, leading quote included, which the test body looks for unchanged.
        QTest::newRow("damaged, the chooser cancelled")
            << "dword:00000005"
            << "@bak" << QStringList{""} << QList<bool>{} << CLedgerApp::kSettingsDamaged
            << QStringList{kAskData.arg(QStringLiteral("DataPath (읽을 수 없는 값)"))}
            << QStringList{chooser} << "\"DataPath\"=dword:00000005"
            << "bak";
        // Declining the new ledger opens the chooser a second time but does not repeat the first
        // message: two captions are expected, yet only one kAskData text.
        QTest::newRow("a folder without a ledger declined, then the ledger's")
            << "\"rel\""
            << "@bak" << QStringList{"empty", "ledger"} << QList<bool>{false} << 0
            << QStringList{kAskData.arg(QStringLiteral("DataPath \"rel\" (상대 경로)")), noLedger}
            << QStringList{chooser, chooser} << "ledger"
            << "bak";
        // The same folder as in the row above, but answered with yes: it becomes the data folder,
        // with a new Money.Dat and no entries.
        QTest::newRow("a new ledger where the user says so")
            << "\"rel\""
            << "@bak" << QStringList{"empty"} << QList<bool>{true} << 0
            << QStringList{kAskData.arg(QStringLiteral("DataPath \"rel\" (상대 경로)")), noLedger}
            << QStringList{chooser} << "empty"
            << "bak";
        // Only the backup setting is bad here, so there is one question and one chooser with its
        // own caption. The chosen folder holds no Money.Dat, and nothing is asked about that,
        // unlike for a data folder.
        QTest::newRow("relative backup folder")
            << "@ledger"
            << "\"bak\"" << QStringList{"bak"} << QList<bool>{} << 0
            << QStringList{kAskBackup.arg(QStringLiteral("BackupPath \"bak\" (상대 경로)"))}
            << QStringList{QStringLiteral("백업파일 저장 폴더 선택")} << "ledger"
            << "bak";
    }
    void damagedFolderIsAskedFor() {
        QFETCH(QString, dataPath);
        QFETCH(QString, backupPath);
        QFETCH(QStringList, picks);
        QFETCH(QList<bool>, answers);
        QFETCH(int, result);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, captions);
        QFETCH(QString, storedData);
        QFETCH(QString, storedBackup);

        // A value beginning with @ becomes the quoted full path of that test folder, so @bak turns
        // into the path ending in bak. Anything else goes into the file exactly as written, which
        // lets a row store a dword or a relative path.
        const auto value = [&](const QString& v) {
            return v.startsWith('@') ? QStringLiteral("\"%1\"").arg(Q(Named(v.mid(1)))) : v;
        };
        const QString registry = QStringLiteral(
                                     "[Software\\Kovarin]\n\"DataPath\"=%1\n"
                                     "\"BackupPath\"=%2\n")
                                     .arg(value(dataPath), value(backupPath));
        const QByteArray bytes = registry.toUtf8();
        kov::test::WriteBytes(RegistryFile(),
                              std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

        // A bad value in either setting makes the start return this code. The file has to be in
        // place before the call.
        QCOMPARE(StartApp({2006, 5, 17, 12, 0, 0}), CLedgerApp::kSettingsDamaged);
        QVERIFY(script_.shown.empty());  // the core leaves the asking to the window
        script_.answers.assign(answers.begin(), answers.end());
        QStringList opened;
        int pick = 0;
        // Set up before the question is asked, since the choosers open inside AskForStoredFolders.
        // An empty name, or a chooser opened after the picks have run out, picks nothing, which
        // counts as cancelling.
        kov::ui::test::WhenFolderDialogOpens([&](kov::CFolderDlg& dialog) {
            opened << dialog.Caption();
            const QString name = pick < picks.size() ? picks[pick++] : QString();
            if (!name.isEmpty()) QVERIFY(kov::ui::test::PickFolder(dialog, Named(name)));
        });
        QCOMPARE(kov::AskForStoredFolders(*app_), result);

        QStringList expected;
        for (QString text : shown) expected << text.replace(QStringLiteral("%2"), Q(Empty()));
        QCOMPARE(QStringList(script_.shown.begin(), script_.shown.end()), expected);
        QCOMPARE(opened, captions);
        // Every scripted pick must have been used; a chooser that failed to open leaves the
        // counter short.
        QCOMPARE(pick, picks.size());

        const QString stored = QString::fromStdString(kov::test::ReadText(RegistryFile()));
        for (const auto& [name, want] :
             {std::pair{"DataPath", storedData}, std::pair{"BackupPath", storedBackup}}) {
            // An expected value starting with a quote is already a complete line. Otherwise it is
            // a folder name, and ledger becomes "DataPath"= followed by the quoted full path. The
            // newline added in the check stops a longer path from passing as a match.
            const QString line = want.startsWith('"')
                                     ? want
                                     : QStringLiteral("\"%1\"=\"%2\"").arg(name, Q(Named(want)));
            QVERIFY2(stored.contains(line + '\n'), qPrintable(stored));
        }
        QVERIFY(!fs::exists(DataFolder()));  // the default folder was never taken
        // What follows concerns the ledger that was opened, and after a cancelled choice there is
        // none.
        if (result != 0) return;
        QCOMPARE(Q(app_->DataFilePath()), Q(Named(storedData) / "Money.Dat"));
        // Three entries show that the existing ledger was read, while a new ledger in the empty
        // folder has none.
        QCOMPARE(app_->entries.size(), storedData == "ledger" ? std::size_t(3) : std::size_t(0));
        QVERIFY(fs::exists(Named(storedData) / "Money.Dat"));
        // A folder that was offered and declined must not be left with a Money.Dat in it; only the
        // row that accepted it may have one.
        QVERIFY(!fs::exists(Empty() / "Money.Dat") || storedData == "empty");
    }
};

QTEST_MAIN(FolderQuestionTest)
#include "tst_folderquestion.moc"
