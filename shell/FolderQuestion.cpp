/*
 * Goes through the stored data and backup folders and, for each one the settings store reports as
 * damaged, says why, runs the chooser and stores the answer. StartUp runs again only after both
 * are settled, and its result is passed on. Cancelling leaves before that, but a data folder
 * stored a moment earlier stays stored.
 */
#include "shell/FolderQuestion.h"

#include <QString>
#include <filesystem>
#include <string>

#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "settings/SettingNames.h"
#include "shell/CFolderDlg.h"
#include "ui/CMessageBox.h"

namespace kov {

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// The folder picked in the chooser, without the trailing "/" (the root is ""); false when the
// chooser was cancelled.
bool ChooseFolder(CFolderDlg::Purpose purpose, std::u16string& folder) {
    CFolderDlg dialog(purpose);
    if (dialog.DoModal() != ui::CDialog::IDOK) return false;
    QString chosen = dialog.result();
    // The chooser's result ends in "/": "/srv/money/" becomes "/srv/money".
    chosen.chop(1);
    folder = chosen.toStdU16String();
    return true;
}

// Links are not followed, so a dangling one counts as a ledger. A status that fails for another
// reason than absence does too: only a file known to be missing leads to the question about a new
// one.
bool HasLedger(const std::u16string& folder) {
    std::error_code ec;
    return std::filesystem::symlink_status(FolderFile(folder, kDataFileName), ec).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace

int AskForStoredFolders(CLedgerApp& app) {
    struct Folder {
        std::u16string_view name;
        FolderDamage damage;
        std::u16string& member;
        CFolderDlg::Purpose purpose;
        QString request;
    };
    const SettingsDamage& damage = app.settingsStore().damage();
    Folder folders[] = {
        {setting::kDataPath, damage.dataPath, app.settings.dataPath,
         CFolderDlg::Purpose::DataFolder,
         QStringLiteral("Money.Dat가 있는 자료 폴더를 골라 주십시오")},
        {setting::kBackupPath, damage.backupPath, app.settings.backupPath,
         CFolderDlg::Purpose::BackupFolder, QStringLiteral("백업 파일을 둘 폴더를 골라 주십시오")},
    };
    for (Folder& f : folders) {
        if (f.damage.problem == FolderProblem::None) continue;
        ui::CMessageBox::Show(QStringLiteral("저장된 폴더 설정을 쓸 수 없습니다: %1. %2")
                                  .arg(Q(DescribeFolderDamage(f.name, f.damage)), f.request));
        std::u16string folder;
        // Saying no to a new ledger opens the chooser again; a backup folder is taken without this
        // check.
        for (;;) {
            if (!ChooseFolder(f.purpose, folder)) return CLedgerApp::kSettingsDamaged;
            if (f.purpose != CFolderDlg::Purpose::DataFolder || HasLedger(folder)) break;
            if (ui::CMessageBox::Ask(
                    QStringLiteral("%1 폴더에는 Money.Dat가 없습니다. 이 폴더에 새 장부를 "
                                   "만들겠습니까?")
                        .arg(Q(folder.empty() ? u"/" : folder))))
                break;
        }
        app.settingsStore().StoreFolder(f.name, folder, f.member);
    }
    const int started = app.StartUp();
    if (started == CLedgerApp::kSettingsDamaged) {
        ui::CMessageBox::Show(
            QStringLiteral("고른 폴더를 설정 파일 %1에 저장할 수 없습니다")
                .arg(QString::fromStdString(app.settingsStore().registryFile().string())));
    }
    return started;
}

}  // namespace kov
