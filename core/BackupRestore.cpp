#include <filesystem>
#include <system_error>

#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "settings/SettingNames.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

fs::path FolderPath(const std::u16string& folder) { return platform::ToUtf8(folder) + "/"; }

// Folder fields are typed by hand, so one folder may come spelled two ways ("/a/b", "/a/b/").
bool SameFolder(const std::u16string& a, const std::u16string& b) {
    if (a == b) return true;
    std::error_code ec;
    return fs::equivalent(FolderPath(a), FolderPath(b), ec);
}

bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::symlink_status(file, ec).type() != fs::file_type::not_found;
}

}  // namespace

int CLedgerApp::BackUpNow(const std::u16string& dataFolder, const std::u16string& backupFolder) {
    const fs::path data = FolderFile(dataFolder, kDataFileName);
    // A damaged data file would replace the one good copy there may be.
    LedgerCounts counts;
    ReadReport report;
    if (CountLedgerFile(data, counts, &report) != 0 || !report.clean()) return -1;
    return platform::CopyFileSafe(data, FolderFile(backupFolder, kBackupFileName)) ? 0 : -1;
}

int CLedgerApp::RestoreFromBackup(const std::u16string& dataFolder,
                                  const std::u16string& backupFolder, fs::path* keptAs) {
    const fs::path backup = FolderFile(backupFolder, kBackupFileName);
    LedgerCounts counts;
    CountLedgerFile(backup, counts);  // a missing backup counts as empty
    if (counts == LedgerCounts{}) return -2;

    // The replaced file is kept first, beside every one an earlier restore kept; without that
    // copy the restore does not go ahead, since the data file would be gone for good.
    const fs::path data = FolderFile(dataFolder, kDataFileName);
    fs::path kept;
    if (Exists(data)) {
        kept = KeepNumberedCopy(data, dataFolder, kOldFileName);
        if (kept.empty()) return -1;
    }
    if (keptAs) *keptAs = kept;
    // The copy lands whole or not at all, so a failure leaves Money.Dat as it was.
    if (!platform::CopyFileSafe(backup, data)) return -1;

    // The collections still hold the replaced ledger; the next save would write it back over
    // the restored file.
    if (SameFolder(dataFolder, settings.dataPath) && ReloadLedger() != 0) return -1;
    return 0;
}

int CLedgerApp::ReloadLedger() {
    LedgerCollections loaded;
    ReadReport report;
    if (ReadLedgerFile(DataFilePath(), loaded, &report) != 0) return -1;
    AdoptLedger(std::move(loaded));
    if (readOnly_ == ReadOnly::Damaged) readOnly_ = ReadOnly::No;
    NoteLoad(report);
    if (readOnly_ == ReadOnly::Damaged) messages().Notify(DamageMessage());
    return 0;
}

int CLedgerApp::ChangeDataFolder(const std::u16string& folder) {
    // What was read of a damaged file is not the whole ledger: it must not become the ledger
    // of another folder either.
    if (readOnly_ == ReadOnly::Damaged) {
        messages().Notify(ReadOnlyMessage());
        return -1;
    }
    if (SameFolder(folder, settings.dataPath)) {
        settingsStore_.WriteString(setting::kDataPath, folder, settings.dataPath);
        return 0;
    }

    platform::InstanceLock probe;
    if (TakeFolder(folder, probe) != 0) return -1;
    // The new folder gets the whole ledger at once: appending the next entry there would leave
    // a file of that entry alone. A Money.Dat already in the new folder is replaced, as the
    // next full save would replace it.
    const fs::path newData = FolderFile(folder, kDataFileName);
    platform::RemoveStaleTemporaries(newData);
    if (!RewriteFile(newData)) return -1;
    dataCounts_ = CountsOf(*this);

    folderLock_ = std::move(probe);
    settingsStore_.WriteString(setting::kDataPath, folder, settings.dataPath);
    readOnly_ = ReadOnly::No;
    NoteLedgerFile();  // the ledger now lives in the new folder
    return 0;
}

}  // namespace kov
