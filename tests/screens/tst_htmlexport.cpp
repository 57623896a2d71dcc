// The HTML export dialog: the suggested name and range, the counter after each export, names
// moving on past earlier pages, the question before replacing a file, the ledger's own files
// refused, the folder chooser keeping the file name, a typed path, paths it cannot write, the
// sections, the file equal to kovarin-cli export of the same ledger, and the main menu's 파일
// menu opening it.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FolderChooser.h"
#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/CLedgerApp.h"
#include "core/DataFile.h"
#include "export/CHtmlExportDlg.h"
#include "shell/CFolderDlg.h"
#include "shell/CMainMenuDlg.h"
#include "support/TestSupport.h"
#include "tests/model/HtmlExportSample.h"
#include "ui/CMenuBar.h"
#include "ui/CMessageBox.h"

namespace fs = std::filesystem;
using kov::CHtmlExportDlg;
using kov::ui::CDialog;
using kov::ui::test::ClickId;
using kov::ui::test::ScreenFixture;

namespace {

// The path goes through its narrow string, which fromStdString reads as UTF-8. The chooser test
// depends on that, as its folder has a Korean name.
QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// Returns the whole expected page as one string, so the tests compare complete pages. A change in
// what the export writes needs the matching fixture changed with it.
std::string Fixture(const char* name) {
    return kov::test::ReadText(fs::path(KOVARIN_TEST_FIXTURES) / "html-export" / name);
}

// The folder chooser as the main menu gives it.
std::optional<QString> ChooseWithFolderDialog(QWidget* parent) {
    // DoModal returns only once the chooser has closed, so the export dialog waits inside its own
    // button click. Any result but IDOK becomes nullopt, which stands for no choice and leaves the
    // path field alone.
    kov::CFolderDlg folders(kov::CFolderDlg::Purpose::DataFolder, parent);
    if (folders.DoModal() != CDialog::IDOK) return std::nullopt;
    return folders.result();
}

// Names of everything below folder, subfolders and links included. The iterator gives no fixed
// order, so the names are sorted before two listings can be compared. Only names are taken: a file
// with new content gives the same listing, which is why callers compare contents separately.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The status starts at -1 so that a run that never gave an exit code cannot pass for a success,
// which is 0.
struct CliRun {
    int status = -1;
    QByteArray out, err;
};

}  // namespace

class HtmlExportTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    fs::path DataFile() const { return DataFolder() / "Money.Dat"; }
    // Month and day are joined without zero padding: 12 July 2006 gives 2006712. Two dates can
    // therefore share a name, as 11 January and 1 November both give 2006111, and only the number
    // after the underscore keeps their pages apart.
    fs::path Suggested(int counter) const {
        return DataFolder() / ("kv2006712_" + std::to_string(counter) + ".html");
    }

    // Runs the dialog; script runs once it is up, then the dialog is closed by its OK.
    void RunDialog(const std::function<void(CHtmlExportDlg&)>& script) {
        // Each call builds a new dialog, so whatever carries over from one call to the next must
        // live in the app, as exportCounter does.
        CHtmlExportDlg dialog(kov::TheApp(), ChooseWithFolderDialog);
        const int result = kov::ui::test::RunModal(&dialog, [&] {
            // A failed check inside script returns from script alone. The lines after it still run
            // and close the dialog, so a failure does not leave the modal loop waiting.
            script(dialog);
            QVERIFY(dialog.running());  // 내보내기 leaves it up
            QVERIFY(ClickId(&dialog, CDialog::IDOK));
        });
        // QCOMPARE wants both sides of one type, hence the cast of the enumerator to int.
        QCOMPARE(result, int(CDialog::IDOK));
    }
    static QLineEdit* PathField(CHtmlExportDlg& d) {
        return d.Control<QLineEdit>(CHtmlExportDlg::kPathField);
    }
    // Sets the two pickers directly and does not put them in order: one row of the command line
    // test passes 20 July as the start and 2 July as the end.
    static void SetRange(CHtmlExportDlg& d, QDate from, QDate to) {
        d.Control<QDateEdit>(CHtmlExportDlg::kFromPicker)->setDate(from);
        d.Control<QDateEdit>(CHtmlExportDlg::kToPicker)->setDate(to);
    }
    // Messages gather here over the whole test function, across several clicks. A comparison with
    // this list therefore also proves that nothing else was shown before.
    QStringList Shown() const { return QStringList(script_.shown.begin(), script_.shown.end()); }

    // Runs kovarin-cli with a home and XDG folders of its own inside the test folder, so settings
    // of the user running the tests do not reach it. The arguments go as a list without a shell,
    // so paths need no quoting.
    CliRun Cli(const QStringList& args) {
        const fs::path home = dir_->path() / "cli-home";
        fs::create_directories(home);
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Q(home));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Q(home / "config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Q(home / "data"));
        cli.setProcessEnvironment(env);
        cli.start(QString::fromUtf8(KOVARIN_CLI_PATH), args);
        // A program that does not start, or is still running after 30 seconds, gives the default
        // CliRun with status -1 and empty output.
        if (!cli.waitForStarted() || !cli.waitForFinished(30000)) return {};
        // An exit code means something only after a normal exit, so a crash is reported as -1 too.
        return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
                cli.readAllStandardOutput(), cli.readAllStandardError()};
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so every row
    // has a new folder and an unchanged ledger. A check that fails here keeps the test function
    // from running.
    void init() {
        QVERIFY(ShowFrame());
        dir_ = std::make_unique<kov::test::TempDir>();
        fs::create_directories(DataFolder());
        // The ledger is on disk before StartApp, so the app starts on it. The clock given to
        // StartApp, 12 July 2006 at noon, decides the suggested name and the July range the tests
        // expect.
        QVERIFY(kov::WriteLedgerFile(DataFile(), kov::test::HtmlExportSample()));
        QCOMPARE(StartApp({2006, 7, 12, 12, 0, 0}), 0);
    }
    // Runs after each row, also when a check in it has failed.
    void cleanup() { Close(); }

    void suggestsTodaysNameAndMonthThenTheNext() {
        RunDialog([&](CHtmlExportDlg& d) {
            QCOMPARE(d.Caption(), QStringLiteral("HTML 출력"));
            QCOMPARE(PathField(d)->text(), Q(Suggested(0)));
            QCOMPARE(d.Control<QDateEdit>(CHtmlExportDlg::kFromPicker)->date(), QDate(2006, 7, 1));
            QCOMPARE(d.Control<QDateEdit>(CHtmlExportDlg::kToPicker)->date(), QDate(2006, 7, 31));
            // Just these two options can be changed by the user. The ones in kGreyedChecks must be
            // both off and disabled, so neither a tick nor a tap can bring in their sections.
            for (const int id : {CHtmlExportDlg::kBasicListCheck, CHtmlExportDlg::kColoursCheck}) {
                QVERIFY(d.Control<QCheckBox>(id)->isChecked());
                QVERIFY(d.Control<QCheckBox>(id)->isEnabled());
            }
            for (const int id : CHtmlExportDlg::kGreyedChecks) {
                QVERIFY(!d.Control<QCheckBox>(id)->isChecked());
                QVERIFY(!d.Control<QCheckBox>(id)->isEnabled());
            }
            if (kov::ui::test::ScreenshotsWanted())
                QVERIFY(kov::ui::test::GrabPng(
                    frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/export.png")));

            // Control 2 is the export button. One click must give the message, the file, the next
            // name in the field and the raised counter, which the lines below check in turn.
            QVERIFY(ClickId(&d, 2));
            QCOMPARE(Shown(), QStringList{QStringLiteral("HTML 내보내기를 완료했습니다")});
            QCOMPARE(kov::test::ReadText(Suggested(0)), Fixture("basic.html"));
            // The mode is compared as a whole, so it must be exactly 0600. A single group or other
            // bit, as a usual umask would leave, fails the test.
            QCOMPARE(fs::status(Suggested(0)).permissions(),
                     fs::perms::owner_read | fs::perms::owner_write);
            QCOMPARE(PathField(d)->text(), Q(Suggested(1)));
            QCOMPARE(app_->exportCounter, 1);

            // Nothing is typed between the two exports: the second click uses the name that the
            // first one put in the field.
            QVERIFY(ClickId(&d, 2));
            QVERIFY(fs::exists(Suggested(1)));
            QCOMPARE(PathField(d)->text(), Q(Suggested(2)));
            QCOMPARE(app_->exportCounter, 2);
        });
        // The counter lives on in the run; the dialog is new at every opening.
        RunDialog([&](CHtmlExportDlg& d) { QCOMPARE(PathField(d)->text(), Q(Suggested(2))); });
    }

    // Pages of an earlier run (the counter starts at 0 again) or of 11 January on 1 November
    // keep their names: the suggestion moves on to the first number no file has taken, a
    // dangling link included.
    void earlierPagesAreNeverReplaced() {
        // Numbers 0, 1 and 3 are files and 4 is a link, so 2 is the first free one. After the
        // export to 2 the next free number is 5, not 3.
        for (const int taken : {0, 1, 3}) kov::test::WriteBytes(Suggested(taken), {'o', 'l', 'd'});
        // The target does not exist. A plain fs::exists follows the link and would report the name
        // as free, so the suggestion has to look at the link itself.
        fs::create_symlink(dir_->path() / "nowhere", Suggested(4));
        RunDialog([&](CHtmlExportDlg& d) {
            QCOMPARE(PathField(d)->text(), Q(Suggested(2)));
            QVERIFY(ClickId(&d, 2));
            QCOMPARE(Shown(), QStringList{QStringLiteral("HTML 내보내기를 완료했습니다")});
            QCOMPARE(kov::test::ReadText(Suggested(2)), Fixture("basic.html"));
            QCOMPARE(PathField(d)->text(), Q(Suggested(5)));
            // The counter takes the number that is suggested, jumping from 2 to 5, rather than
            // counting the exports made.
            QCOMPARE(app_->exportCounter, 5);
        });
        for (const int taken : {0, 1, 3})
            QCOMPARE(kov::test::ReadText(Suggested(taken)), std::string("old"));
        // Still missing, so nothing was written through the link either.
        QVERIFY(!fs::exists(dir_->path() / "nowhere"));
    }

    // A file the user names that exists is replaced only after a yes.
    void replacingAnExistingFileIsAsked_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes replaces it") << true;
        QTest::newRow("no keeps it") << false;
    }
    void replacingAnExistingFileIsAsked() {
        QFETCH(bool, yes);
        const fs::path file = dir_->path() / "report.html";
        kov::test::WriteBytes(file, {'o', 'l', 'd'});
        // One answer for the one question expected. The "no" row must leave both the file and the
        // list of messages without any trace of an export.
        script_.answers = {yes};
        RunDialog([&](CHtmlExportDlg& d) {
            PathField(d)->setText(Q(file));
            QVERIFY(ClickId(&d, 2));
        });
        // The order matters: the question comes first, and the completion message follows only
        // after a yes.
        QStringList shown{QStringLiteral("같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?")};
        if (yes) shown << QStringLiteral("HTML 내보내기를 완료했습니다");
        QCOMPARE(Shown(), shown);
        QCOMPARE(kov::test::ReadText(file), yes ? Fixture("basic.html") : std::string("old"));
    }

    // The ledger's own files are refused with their reason, whichever path leads there; no
    // question is asked about replacing them.
    void ledgerFilesAreRefused_data() {
        QTest::addColumn<QString>("typed");  // relative: in the data folder
        QTest::addColumn<QString>("link");   // when not empty: typed is a link to this
        QTest::newRow("Money.Dat by its bare name") << "Money.Dat"
                                                    << "";
        QTest::newRow("a link to Money.Dat") << "page.html"
                                             << "Money.Dat";
        // Money.Old does not exist in this setup, so the refusal cannot depend on comparing two
        // existing files. It must follow from where the link points.
        QTest::newRow("a dangling link to Money.Old") << "old.html"
                                                      << "Money.Old";
    }
    void ledgerFilesAreRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, link);
        // The first argument is the target and the second the link to be made: page.html becomes a
        // link that leads to Money.Dat.
        if (!link.isEmpty())
            fs::create_symlink(DataFolder() / link.toStdString(),
                               DataFolder() / typed.toStdString());
        // Both snapshots are taken after the link is made, so the link counts as part of the state
        // that must not change.
        const std::vector<std::uint8_t> ledger = kov::test::ReadBytes(DataFile());
        const std::vector<std::string> before = Listing(dir_->path());
        RunDialog([&](CHtmlExportDlg& d) {
            PathField(d)->setText(typed);
            QVERIFY(ClickId(&d, 2));
            // Exactly one message: neither a question before the refusal nor a completion message
            // after it.
            QCOMPARE(Shown().size(), 1);
            // Only the opening words are compared, so the reason that follows them may differ
            // between the rows.
            QVERIFY2(Shown().front().startsWith(QStringLiteral("가계부 자신의 파일")),
                     qPrintable(Shown().front()));
            // The field keeps what was typed, so the user can correct it.
            QCOMPARE(PathField(d)->text(), typed);
        });
        QCOMPARE(kov::test::ReadBytes(DataFile()), ledger);
        // A page written through the dangling link would create Money.Old, and the listing would
        // then have one name more.
        QCOMPARE(Listing(dir_->path()), before);
        if (kov::ui::test::ScreenshotsWanted() && !link.isEmpty()) GrabRefusal(typed);
    }

    // The refusal as the user sees it: the real box over the dialog, for review.
    void GrabRefusal(const QString& typed) {
        // Because it takes a parameter, Qt Test does not run this slot as a test by itself.
        // Without a script the real message box opens, and the hook below has to close it.
        kov::ui::CMessageBox::SetScript(nullptr);
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() != kov::ui::CMessageBox::kDialogId) return;
            // The hook runs as the box starts. The zero timer puts the picture off until the event
            // loop runs again, and EndDialog then lets the click that opened the box return.
            QTimer::singleShot(0, dialog, [this, dialog] {
                QVERIFY(kov::ui::test::GrabPng(
                    frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/export-refused.png")));
                dialog->EndDialog(CDialog::IDOK);
            });
        });
        RunDialog([&](CHtmlExportDlg& d) {
            PathField(d)->setText(typed);
            QVERIFY(ClickId(&d, 2));
        });
        // The hook and the script are set statically, not per dialog, so both are put back before
        // the test goes on.
        CDialog::SetStartHook({});
        kov::ui::CMessageBox::SetScript(&script_);
    }

    void folderChooserKeepsTheFileName() {
        const fs::path elsewhere = dir_->path() / "내보내기";
        fs::create_directories(elsewhere);
        RunDialog([&](CHtmlExportDlg& d) {
            // The action is registered before the click, because the click does not return until
            // the chooser has closed.
            kov::ui::test::WhenFolderDialogOpens([&](kov::CFolderDlg& folders) {
                QVERIFY(kov::ui::test::PickFolder(folders, elsewhere));
            });
            QVERIFY(ClickId(&d, CHtmlExportDlg::kChooseFolder));
            // Only the folder part is replaced; kv2006712_0.html stays as it was.
            QCOMPARE(PathField(d)->text(), Q(elsewhere / "kv2006712_0.html"));
            // A cancelled chooser changes nothing.
            kov::ui::test::WhenFolderDialogOpens([](kov::CFolderDlg&) {});
            QVERIFY(ClickId(&d, CHtmlExportDlg::kChooseFolder));
            QCOMPARE(PathField(d)->text(), Q(elsewhere / "kv2006712_0.html"));
            QVERIFY(ClickId(&d, 2));
            QVERIFY(fs::exists(elsewhere / "kv2006712_0.html"));
            // The next suggestion stays in the chosen folder and does not go back to the data
            // folder.
            QCOMPARE(PathField(d)->text(), Q(elsewhere / "kv2006712_1.html"));
        });
    }

    void typedPathIsThePathUsed_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");  // relative to the test folder
        QTest::addColumn<QString>("next");     // the field afterwards, "" when unchanged
        QTest::addColumn<int>("counter");
        // The mark is the underscore in the file name. What follows it gives way to the next
        // number and .html, so typed_report.htm is written as typed and the field then shows
        // typed_1.html.
        QTest::newRow("with a mark") << "typed_report.htm"
                                     << "typed_report.htm"
                                     << "typed_1.html" << 1;
        // Without an underscore there is no place for a number: the field and the counter stay as
        // they are, and a second export would meet the existing file.
        QTest::newRow("without a mark") << "report.html"
                                        << "report.html"
                                        << "" << 0;
        // The underscore in the folder a_b must not be taken for the mark, or the next name would
        // land outside that folder.
        QTest::newRow("mark in the folder only") << "a_b/report.html"
                                                 << "a_b/report.html"
                                                 << "" << 0;
    }
    void typedPathIsThePathUsed() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, next);
        QFETCH(int, counter);
        fs::create_directories(dir_->path() / "a_b");
        const QString full = Q(dir_->path()) + QLatin1Char('/') + typed;
        RunDialog([&](CHtmlExportDlg& d) {
            // Typed key by key rather than set, as a user would. The selection makes the first key
            // replace the suggested path instead of adding to it.
            PathField(d)->setFocus();
            PathField(d)->selectAll();
            kov::ui::test::TypeKeys(PathField(d), full);
            QCOMPARE(PathField(d)->text(), full);
            QVERIFY(ClickId(&d, 2));
            QCOMPARE(Shown(), QStringList{QStringLiteral("HTML 내보내기를 완료했습니다")});
            QCOMPARE(kov::test::ReadText(dir_->path() / written.toStdString()),
                     Fixture("basic.html"));
            QCOMPARE(PathField(d)->text(),
                     next.isEmpty() ? full : Q(dir_->path()) + QLatin1Char('/') + next);
            QCOMPARE(app_->exportCounter, counter);
        });
        // A bare name goes into the data folder, beside the suggested names.
        RunDialog([&](CHtmlExportDlg& d) {
            PathField(d)->setText(QStringLiteral("bare.html"));
            QVERIFY(ClickId(&d, 2));
            QVERIFY(fs::exists(DataFolder() / "bare.html"));
        });
    }

    void pathsItCannotWrite_data() {
        // The kind is an index into the paths array of the test, so the rows and that array must
        // keep the same order.
        QTest::addColumn<int>("kind");
        QTest::newRow("folder is a file") << 0;
        QTest::newRow("missing folder") << 1;
        QTest::newRow("empty") << 2;
        QTest::newRow("folder only") << 3;
        QTest::newRow("an existing folder") << 4;
        QTest::newRow("a read-only file") << 5;
    }
    void pathsItCannotWrite() {
        QFETCH(int, kind);
        kov::test::WriteBytes(dir_->path() / "afile", {1});
        const fs::path readOnly = dir_->path() / "kept.html";
        kov::test::WriteBytes(readOnly, {'o', 'l', 'd'});
        // Only the file is read-only, while its folder stays writable. Renaming a finished page
        // over it would be possible for the file system, so the refusal has to respect the mode of
        // the file itself.
        fs::permissions(readOnly, fs::perms::owner_read);
        const QString paths[] = {Q(dir_->path() / "afile" / "x.html"),
                                 Q(dir_->path() / "missing" / "x.html"),
                                 QString(),
                                 Q(DataFolder()) + QLatin1Char('/'),
                                 Q(DataFolder()),
                                 Q(readOnly)};
        const QString path = paths[kind];
        // Taken after the two helper files exist. An equal listing afterwards means that the
        // failed export left no partial or temporary file behind.
        const std::vector<std::string> before = Listing(dir_->path());
        // The read-only file is there already: replacing it is asked first.
        QStringList shown;
        // The yes is given and the export still fails: the question comes before the attempt to
        // write, so both messages appear in this order.
        if (kind == 5) {
            script_.answers = {true};
            shown << QStringLiteral("같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?");
        }
        shown << QStringLiteral("HTML 파일을 작성할 수 없습니다");
        RunDialog([&](CHtmlExportDlg& d) {
            PathField(d)->setText(path);
            QVERIFY(ClickId(&d, 2));
            QCOMPARE(Shown(), shown);
            QCOMPARE(PathField(d)->text(), path);
            // A failed export uses up no number, and the path stays in the field for another try.
            QCOMPARE(app_->exportCounter, 0);
        });
        QCOMPARE(Listing(dir_->path()), before);
        QCOMPARE(kov::test::ReadText(readOnly), std::string("old"));
    }

    // The dialog and kovarin-cli write the same bytes for the same ledger and options.
    void sameFileAsTheCommandLine_data() {
        QTest::addColumn<bool>("basic");
        QTest::addColumn<bool>("colours");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("July") << true << true << QDate(2006, 7, 1) << QDate(2006, 7, 31);
        // Reaches one day beyond July at both ends, so the two programs must also agree across
        // month borders.
        QTest::newRow("no colours, June to August")
            << true << false << QDate(2006, 6, 30) << QDate(2006, 8, 1);
        QTest::newRow("section 1 unticked")
            << false << true << QDate(2006, 7, 1) << QDate(2006, 7, 31);
        // The row does not fix what such a page contains, only that both programs treat a reversed
        // range alike.
        QTest::newRow("from after to") << true << true << QDate(2006, 7, 20) << QDate(2006, 7, 2);
    }
    void sameFileAsTheCommandLine() {
        QFETCH(bool, basic);
        QFETCH(bool, colours);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        RunDialog([&](CHtmlExportDlg& d) {
            SetRange(d, from, to);
            // Unticked by a tap, as the user does.
            if (!basic) QVERIFY(ClickId(&d, CHtmlExportDlg::kBasicListCheck));
            if (!colours) QVERIFY(ClickId(&d, CHtmlExportDlg::kColoursCheck));
            // The options are read before the export, so a tap that missed its box fails here and
            // not later as a puzzling difference between pages.
            QCOMPARE(d.options().basicList, basic);
            QCOMPARE(d.options().colours, colours);
            QVERIFY(ClickId(&d, 2));
            QCOMPARE(Shown(), QStringList{QStringLiteral("HTML 내보내기를 완료했습니다")});
        });
        // The command line reads a copy: the program holds the data folder.
        const fs::path copy = dir_->path() / "copy";
        fs::create_directories(copy);
        fs::copy_file(DataFile(), copy / "Money.Dat");
        const fs::path cliPage = dir_->path() / "cli.html";
        QStringList args = {QStringLiteral("--data"),
                            Q(copy),
                            QStringLiteral("export"),
                            QStringLiteral("--from"),
                            from.toString(Qt::ISODate),
                            QStringLiteral("--to"),
                            to.toString(Qt::ISODate),
                            QStringLiteral("-o"),
                            Q(cliPage)};
        // The command line has both options on unless told otherwise, so a flag is passed only for
        // what was unticked.
        if (!basic) args << QStringLiteral("--no-basic");
        if (!colours) args << QStringLiteral("--no-colours");
        const CliRun run = Cli(args);
        QVERIFY2(run.status == 0, run.err.constData());
        const std::string page = kov::test::ReadText(Suggested(0));
        // Two empty files would be equal too; this makes sure there is a page to compare.
        QVERIFY(page.size() > 3);
        QCOMPARE(kov::test::ReadText(cliPage), page);
        if (!basic) QCOMPARE(page, Fixture("headonly.html"));
    }

    void mainMenuFileMenuOpensIt() {
        QStringList opened;
        // The hook sees each dialog as it starts. Ending 429, the export dialog, at once lets
        // Trigger return, while opened records that it was the only one to appear.
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() == 102) return;  // the main menu itself
            opened << QString::number(dialog->dialogId());
            if (dialog->dialogId() == 429) dialog->EndDialog(CDialog::IDOK);
        });
        kov::CMainMenuDlg menu(kov::TheApp());
        const int result = kov::ui::test::RunModal(&menu, [&] {
            QVERIFY(menu.menu()->Action(kov::CMainMenuDlg::kHtmlExport));
            menu.menu()->Trigger(kov::CMainMenuDlg::kHtmlExport);
            QCOMPARE(opened, QStringList{QStringLiteral("429")});
            // Once the dialog is gone the focus must be on a control of the main menu again, here
            // the new-entry button.
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), kov::CMainMenuDlg::kNewEntryButton);
            menu.menu()->Trigger(kov::CMainMenuDlg::kExit);
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
    }

    // With a password asked before the protected screens, the export asks for it too: the page
    // shows every amount. A cancelled password opens nothing.
    void passwordGuardsTheExport() {
        // These two settings make the app ask for the password before a protected screen, without
        // the high security setting.
        app_->settings.askPassword = 1;
        app_->settings.securityHigh = 0;
        QStringList opened;
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() == 102) return;  // the main menu itself
            opened << QString::number(dialog->dialogId());
            // Each dialog but the main menu is cancelled as it starts. If the export opened in
            // spite of the cancelled password, 429 would follow 426 in the list.
            dialog->EndDialog(CDialog::IDCANCEL);
        });
        kov::CMainMenuDlg menu(kov::TheApp());
        kov::ui::test::RunModal(&menu, [&] {
            menu.menu()->Trigger(kov::CMainMenuDlg::kHtmlExport);
            QCOMPARE(opened, QStringList{QStringLiteral("426")});
            QCOMPARE(CDialog::IdOf(frame_->focusWidget()), kov::CMainMenuDlg::kNewEntryButton);
            menu.menu()->Trigger(kov::CMainMenuDlg::kExit);
        });
    }
};

// Makes a main with a QApplication, which widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(HtmlExportTest)
#include "tst_htmlexport.moc"
