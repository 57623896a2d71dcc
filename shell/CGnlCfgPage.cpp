#include "shell/CGnlCfgPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/CLedgerApp.h"
#include "settings/SettingNames.h"
#include "shell/RepairOffer.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"

namespace kov {

namespace {

void ShowCounts(QLabel* line, const LedgerCounts& counts) {
    line->setText(QString::fromStdU16String(CountLine(counts)));
}

}  // namespace

CGnlCfgPage::CGnlCfgPage(CLedgerApp& app)
    : CSettingsPage(246, QStringLiteral("백업"), QStringLiteral("백업 설정")), app_(app) {}

void CGnlCfgPage::OnInitDialog() {
    const Settings& settings = app_.settings;
    Control<QLineEdit>(kDataFolderField)->setText(QString::fromStdU16String(settings.dataPath));
    Control<QLineEdit>(kBackupFolderField)->setText(QString::fromStdU16String(settings.backupPath));
    for (const int id : {kDataCountLine, kBackupCountLine}) {
        QLabel* line = Control<QLabel>(id);
        QPalette grey = line->palette();
        grey.setColor(QPalette::WindowText, QColor(200, 200, 200));
        line->setPalette(grey);
    }
    countDataFile();
    countBackupFile();
    Control<QCheckBox>(kMirrorCheck)->setChecked(settings.backupOnTheFly == 1);
}

std::u16string CGnlCfgPage::Folder(int fieldId) const {
    return Control<QLineEdit>(fieldId)->text().toStdU16String();
}

void CGnlCfgPage::countDataFile() {
    CountLedgerFile(FolderFile(Folder(kDataFolderField), kDataFileName), dataCounts_);
    ShowCounts(Control<QLabel>(kDataCountLine), dataCounts_);
}

void CGnlCfgPage::countBackupFile() {
    CountLedgerFile(FolderFile(Folder(kBackupFolderField), kBackupFileName), backupCounts_);
    ShowCounts(Control<QLabel>(kBackupCountLine), backupCounts_);
}

void CGnlCfgPage::OnCommand(int id) {
    switch (id) {
        case kChooseDataFolder:
            chooseFolder(kDataFolderField, CFolderDlg::Purpose::DataFolder);
            break;
        case kChooseBackupFolder:
            chooseFolder(kBackupFolderField, CFolderDlg::Purpose::BackupFolder);
            break;
        case kBackUpNow:
            backUpNow();
            break;
        case kRestore:
            restoreFromBackup();
            break;
        default:
            CSettingsPage::OnCommand(id);
    }
}

void CGnlCfgPage::chooseFolder(int fieldId, CFolderDlg::Purpose purpose) {
    CFolderDlg dialog(purpose, this);
    if (dialog.DoModal() != IDOK) return;
    QString folder = dialog.result();
    folder.chop(1);  // the trailing "/": the root becomes "", which is the root folder
    Control<QLineEdit>(fieldId)->setText(folder);
}

void CGnlCfgPage::backUpNow() {
    if (!ui::CMessageBox::Ask(
            QStringLiteral("원본(%1개)을 백업하겠습니까?").arg(dataCounts_.entries)))
        return;
    // The folders as typed: a folder not stored yet is already the one meant.
    if (CLedgerApp::BackUpNow(Folder(kDataFolderField), Folder(kBackupFolderField)) == 0)
        ui::CMessageBox::Show(QStringLiteral("백업을 성공적으로 마쳤습니다"));
    else
        ui::CMessageBox::Show(QStringLiteral("백업에 실패하였습니다"));
    countBackupFile();
}

void CGnlCfgPage::restoreFromBackup() {
    if (backupCounts_ == LedgerCounts{}) {
        ui::CMessageBox::Show(QStringLiteral("백업 파일에 데이터가 존재하지 않습니다"));
        return;
    }
    if (!ui::CMessageBox::Ask(QStringLiteral("원본(%1개)을 백업(%2개)으로 복구하겠습니까?")
                                  .arg(dataCounts_.entries)
                                  .arg(backupCounts_.entries)))
        return;

    const std::u16string dataFolder = Folder(kDataFolderField);
    // A data folder typed but not stored yet becomes the ledger's folder before the restore,
    // not when the page closes: the change of folder writes the ledger from memory into the new
    // folder, which after the restore would put the replaced ledger back over the restored
    // file. Switched first, the ledger in memory is what Money.Old keeps, and the restore
    // reloads the ledger from the file it restored.
    int result = 0;
    if (dataFolder != app_.settings.dataPath && app_.ChangeDataFolder(dataFolder) != 0)
        result = -1;  // the change told why
    if (result == 0) result = app_.RestoreFromBackup(dataFolder, Folder(kBackupFolderField));

    if (result == 0)
        ui::CMessageBox::Show(QStringLiteral("복구를 성공적으로 마쳤습니다"));
    else if (result == -2)  // the typed backup folder holds nothing
        ui::CMessageBox::Show(QStringLiteral("백업 파일에 데이터가 존재하지 않습니다"));
    else
        ui::CMessageBox::Show(QStringLiteral("복구에 실패하였습니다"));
    countDataFile();
    // A restore is a way out of a damaged ledger: the read-only mark goes with it.
    if (ui::CDeviceFrame* frame = ui::CDeviceFrame::Instance()) ShowReadOnlyMark(app_, *frame);
}

void CGnlCfgPage::OnSheetClosing() {
    const std::u16string dataFolder = Folder(kDataFolderField);
    // The whole ledger goes into the new folder; when that fails the user was told and the
    // stored folder stays.
    if (dataFolder != app_.settings.dataPath) app_.ChangeDataFolder(dataFolder);
    if (ui::CDeviceFrame* frame = ui::CDeviceFrame::Instance()) ShowReadOnlyMark(app_, *frame);
    SettingsStore& store = app_.settingsStore();
    store.WriteString(setting::kBackupPath, Folder(kBackupFolderField), app_.settings.backupPath);
    store.WriteNumber(setting::kBackupOnTheFly,
                      Control<QCheckBox>(kMirrorCheck)->isChecked() ? 1 : 0,
                      app_.settings.backupOnTheFly);
}

}  // namespace kov
