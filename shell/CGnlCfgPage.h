#pragma once
// The backup settings page "백업": the data and backup folders with the number of records each
// file holds, the backup mirror, back up now and restore from the backup.
#include <string>

#include "core/CLedgerApp.h"
#include "core/DataFile.h"
#include "settings/screens/CSettingsPage.h"
#include "shell/CFolderDlg.h"
#include "ui_dialog246.h"

namespace kov {

class CGnlCfgPage : public CSettingsPage<Ui::Dialog246> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kDataFolderField = 1108;
    static constexpr int kBackupFolderField = 1109;
    static constexpr int kDataCountLine = 1106;
    static constexpr int kBackupCountLine = 1107;
    static constexpr int kChooseDataFolder = 1110;
    static constexpr int kChooseBackupFolder = 1111;
    static constexpr int kMirrorCheck = 1023;
    static constexpr int kBackUpNow = 1112;
    static constexpr int kRestore = 1113;

    explicit CGnlCfgPage(CLedgerApp& app);

    // Stores the folders and the mirror setting that changed.
    void OnSheetClosing() override;

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void chooseFolder(int fieldId, CFolderDlg::Purpose purpose);
    void backUpNow();
    void restoreFromBackup();
    void countDataFile();
    void countBackupFile();
    std::u16string Folder(int fieldId) const;

    CLedgerApp& app_;
    LedgerCounts dataCounts_;
    LedgerCounts backupCounts_;
};

}  // namespace kov
