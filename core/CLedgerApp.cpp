#include "core/CLedgerApp.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

#include "core/EntryKinds.h"
#include "platform/Text.h"

namespace kov {
namespace {

CLedgerApp* theApp = nullptr;

constexpr std::u16string_view kCannotSave = u"%s에 저장할 수 없습니다";
constexpr std::u16string_view kBackupNotWritten = u"저장했지만 백업 파일 %s에 쓸 수 없습니다";
constexpr std::u16string_view kCannotRead = u"%s을(를) 읽을 수 없습니다";
constexpr std::u16string_view kNotTheLedgerRead =
    u"%s은(는) 이 프로그램이 읽은 장부 파일이 아닙니다 (폴더나 파일이 옮겨지거나 바뀌었습니다). "
    u"다른 프로그램의 장부일 수 있어 저장하지 않았습니다. 프로그램을 다시 시작해 주십시오";
constexpr std::u16string_view kFolderInUseText =
    u"%s 폴더는 다른 Kovarin이 사용하고 있습니다. 그 프로그램을 닫은 뒤 다시 시작해 주십시오";
constexpr std::u16string_view kFolderUnusableText = u"%s 폴더를 만들 수 없습니다";
constexpr std::u16string_view kFolderReadOnlyText = u"%s 폴더에 쓸 수 없습니다";
constexpr std::u16string_view kOpenedReadOnly =
    u"덮어쓰지 않도록 읽기 전용으로 엽니다. 손상된 파일은 그대로 두고 복구할 수 있습니다 "
    u"(kovarin-cli repair)";
constexpr std::u16string_view kDamagedNotSaved =
    u"%s 파일이 손상되어 읽기 전용으로 열었으므로 저장하지 않았습니다. 먼저 복구하십시오 "
    u"(kovarin-cli repair)";
constexpr std::u16string_view kFolderOnlyNotSaved =
    u"%s 폴더에 쓸 수 없어 읽기 전용으로 열었으므로 저장하지 않았습니다";
constexpr std::u16string_view kNoLockingText =
    u"%s 폴더의 파일 시스템이 파일 잠금을 지원하지 않아, 다른 프로그램이 같은 장부를 고쳐 쓰는 "
    u"것을 막을 수 없으므로 읽기 전용으로 엽니다";
constexpr std::u16string_view kNoLockingNewText =
    u"%s 폴더의 파일 시스템이 파일 잠금을 지원하지 않아 이 폴더에 장부를 둘 수 없습니다";
constexpr std::u16string_view kNoLockingNotSaved =
    u"%s 폴더의 파일 시스템이 파일 잠금을 지원하지 않아 읽기 전용으로 열었으므로 저장하지 "
    u"않았습니다";
constexpr std::u16string_view kSharedNotSaved =
    u"%s 폴더의 장부를 읽기 전용으로 열었으므로 저장하지 않았습니다";
constexpr std::u16string_view kBackupKept =
    u"백업 파일에 자료 파일에 없는 기록이 있을 수 있어, 새로 쓰기 전에 원래 백업을 %s에 "
    u"보관했습니다";
constexpr std::u16string_view kSettingsKeptText =
    u"설정 파일에 읽을 수 없는 줄이 있어 그 줄을 뺐습니다. 원래 파일은 %s에 보관했습니다";
constexpr std::u16string_view kSettingsNotKeptText =
    u"설정 파일 %s에 읽을 수 없는 줄이 있지만 보관본을 만들 수 없어 이번 실행에서는 설정을 "
    u"저장하지 않습니다";
constexpr std::u16string_view kSettingsUnreadableText =
    u"설정 파일 %s을(를) 읽을 수 없어 이번 실행에서는 설정을 저장하지 않습니다";
constexpr std::u16string_view kStartUpModeText =
    u"시작 설정(StartUpMode)을 읽을 수 없어 시작할 때 패스워드를 묻도록 했습니다";
constexpr std::u16string_view kPassword1Text =
    u"저장된 패스워드 1(HashCode1)이 손상되어 어떤 패스워드도 패스워드 1로 맞지 않습니다. "
    u"패스워드를 새로 설정해야 합니다. 잠금을 풀 수 없으면 터미널에서 kovarin-cli settings "
    u"reset으로 설정을 지우십시오 (자료 파일은 그대로 남고 설정은 처음 상태로 돌아갑니다)";

}  // namespace

CLedgerApp& TheApp() {
    assert(theApp && "the application object is set at start");
    return *theApp;
}

void SetTheApp(CLedgerApp* app) { theApp = app; }

std::filesystem::path FolderFile(const std::u16string& folder, const char* fileName) {
    return std::filesystem::path(platform::ToUtf8(folder) + "/" + fileName);
}

std::filesystem::path KeepNumberedCopy(const std::filesystem::path& file,
                                       const std::u16string& folder, const char* name) {
    std::filesystem::path kept = FolderFile(folder, name);
    std::error_code ec;
    for (int n = 1;
         std::filesystem::symlink_status(kept, ec).type() != std::filesystem::file_type::not_found;
         ++n) {
        if (ec) return {};  // cannot tell whether the name is free
        kept = FolderFile(folder, name).string() + "." + std::to_string(n);
    }
    if (ec && ec != std::errc::no_such_file_or_directory) return {};
    return platform::CopyFileSafe(file, kept) ? kept : std::filesystem::path();
}

namespace {

// A second name of the file where the file system has them (nothing read or written: the new
// ledger is renamed over the old name, and the kept one holds the damaged bytes alone), else a
// copy; never over an earlier one.
std::filesystem::path KeepDamagedFile(const std::filesystem::path& file,
                                      const std::u16string& folder) {
    const std::filesystem::path first = FolderFile(folder, kDamagedFileName);
    std::filesystem::path kept = first;
    for (int n = 1;; ++n) {
        switch (platform::LinkNewName(file, kept)) {
            case platform::LinkResult::Linked:
                return kept;
            case platform::LinkResult::NameTaken:
                break;
            case platform::LinkResult::Unsupported:
                return KeepNumberedCopy(file, folder, kDamagedFileName);
            case platform::LinkResult::Failed:
                return {};
        }
        kept = first.string() + "." + std::to_string(n);
    }
}

}  // namespace

CLedgerApp::CLedgerApp(Services services)
    : services_(std::move(services)),
      settingsStore_(services_.registryFile, services_.programFolder) {}

CLedgerApp::~CLedgerApp() { ShutDown(); }

struct CLedgerApp::LedgerReadAhead {
    std::filesystem::path file;
    platform::FileStamp stamp;
    LedgerCollections loaded;
    ReadReport report;
    bool whole = false;  // read to the end with the file unchanged throughout
    std::thread thread;

    ~LedgerReadAhead() {
        if (thread.joinable()) thread.join();
    }
};

void CLedgerApp::ReadAhead() {
    readAhead_.reset();
    const std::optional<std::u16string> folder =
        SettingsStore::GuessDataFolder(services_.registryFile, services_.programFolder);
    if (!folder) return;
    auto ahead = std::make_shared<LedgerReadAhead>();
    ahead->file = FolderFile(*folder, kDataFileName);
    LedgerReadAhead* a = ahead.get();
    try {
        // Touches nothing but its own object, which joins it before it goes.
        a->thread = std::thread([a] {
            platform::FileStamp after;
            a->whole = platform::StampOf(a->file, a->stamp) &&
                       ReadLedgerFile(a->file, a->loaded, &a->report) == 0 &&
                       platform::StampOf(a->file, after) && after == a->stamp;
        });
    } catch (const std::system_error&) {
        return;  // no thread to be had: StartUp reads the file itself
    }
    readAhead_ = std::move(ahead);
}

bool CLedgerApp::TakeReadAhead(LedgerReadAhead* ahead, const std::filesystem::path& file,
                               LedgerCollections& loaded, ReadReport& report) {
    if (ahead == nullptr) return false;
    ahead->thread.join();
    platform::FileStamp now;
    if (!ahead->whole || ahead->file != file || !platform::StampOf(file, now) ||
        now != ahead->stamp) {
        return false;
    }
    loaded = std::move(ahead->loaded);
    report = ahead->report;
    return true;
}

void CLedgerApp::LoadSettings() {
    settingsStore_.LoadSettings(settings);
    const SettingsDamage& damage = settingsStore_.damage();
    const std::u16string registry = platform::FromUtf8(settingsStore_.registryFile().string());
    // Said once: the file, once kept, is rewritten without the lines.
    if (damage.unreadableLines > 0 && !damage.keptCopy.empty()) {
        messages().Notify(platform::FormatMessage(kSettingsKeptText,
                                                  platform::FromUtf8(damage.keptCopy.string())));
    } else if (damage.unreadableLines > 0) {
        messages().Notify(platform::FormatMessage(kSettingsNotKeptText, registry));
    }
    if (damage.fileUnreadable) {
        messages().Notify(platform::FormatMessage(kSettingsUnreadableText, registry));
    }
    if (damage.startUpMode) messages().Notify(std::u16string(kStartUpModeText));
}

int CLedgerApp::StartUp(const std::u16string& folderOverride, const std::function<bool()>& gate,
                        FolderUse use) {
    // Taken below or dropped (joined) with this call, whichever way it ends.
    const std::shared_ptr<LedgerReadAhead> ahead = std::move(readAhead_);
    LoadSettings();
    if (gate && !gate()) return kLocked;
    // A stored folder that cannot be used is not swapped for the default one, where the user
    // would find an empty ledger: the caller asks for it, or the run names its own.
    if (folderOverride.empty() && settingsStore_.damage().Folders()) return kSettingsDamaged;
    if (settings.password1Damaged) messages().Notify(std::u16string(kPassword1Text));
    if (!folderOverride.empty()) {
        // For this run only: the stored values stay as they are.
        settings.dataPath = folderOverride;
        settings.backupPath = folderOverride;
    }
    unlocked = false;
    readOnly_ = ReadOnly::No;
    heldElsewhere_ = false;
    loadReport_ = {};

    const std::filesystem::path dataFile = DataFilePath();
    std::error_code ec;
    const bool dataMissing = std::filesystem::symlink_status(dataFile, ec).type() ==
                             std::filesystem::file_type::not_found;
    // Looked at before anything is made: a mistyped folder gets no folder, lock or ledger.
    if (dataMissing && !use.create) return kNoLedger;
    if (use.share && !dataMissing) {
        const int read = ReadShared();
        if (read == 0) exportCounter = 0;
        return read;
    }

    ReadOnly folderReadOnly = ReadOnly::No;
    if (const int taken = TakeFolder(settings.dataPath, folderLock_, &folderReadOnly); taken != 0) {
        return taken;
    }
    if (folderReadOnly == ReadOnly::No) {
        // Saves, repairs and restores killed half way leave whole temporary copies behind;
        // the folder is ours now, so every such file is stale.
        platform::RemoveStaleTemporaries(DataFilePath());
        platform::RemoveStaleTemporaries(FolderFile(settings.dataPath, kBackupFileName));
        platform::RemoveStaleNumberedTemporaries(
            FolderFile(settings.dataPath, kDataFileName).parent_path(),
            {kBackupFileName, kOldFileName, kDamagedFileName});
    }

    LedgerCollections loaded;
    ReadReport report;
    if (TakeReadAhead(ahead.get(), dataFile, loaded, report) ||
        ReadLedgerFile(dataFile, loaded, &report) == 0) {
        AdoptLedger(std::move(loaded));
        readOnly_ = folderReadOnly;
        NoteLoad(report);
    } else {
        if (std::filesystem::symlink_status(dataFile, ec).type() !=
            std::filesystem::file_type::not_found) {
            // A file that is there but cannot be read is never replaced by an empty ledger.
            messages().Notify(
                platform::FormatMessage(kCannotRead, platform::FromUtf8(dataFile.string())));
            folderLock_.Release();
            return kDataUnreadable;
        }
        if (!use.create) {
            folderLock_.Release();
            return kNoLedger;
        }
        if (folderReadOnly != ReadOnly::No) {
            // A new ledger could not be written there, or not safely.
            messages().Notify(platform::FormatMessage(
                folderReadOnly == ReadOnly::NoLocking ? kNoLockingNewText : kFolderReadOnlyText,
                settings.dataPath));
            return kFolderUnusable;
        }
        BuildDefaultCategories();
        SaveLedger(kSaveRewriteNoMirror);
        RefreshDerived();
    }
    exportCounter = 0;
    return 0;
}

int CLedgerApp::ReadShared() {
    const std::filesystem::path dataFile = DataFilePath();
    switch (
        platform::InstanceLock::Probe(LockFolderOf(platform::ToUtf8(settings.dataPath) + "/"))) {
        case platform::InstanceLock::Holder::None:
            break;
        case platform::InstanceLock::Holder::Other:
            heldElsewhere_ = true;
            break;
        case platform::InstanceLock::Holder::Unknown:
            readOnly_ = ReadOnly::NoLocking;
            break;
    }
    LedgerCollections loaded;
    ReadReport report;
    // A save of the holder renames a whole file into place or appends whole records; a read
    // that did not come out clean while the file changed under it is read again.
    constexpr int kTries = 5;
    for (int tries = 1;; ++tries) {
        platform::FileStamp before, after;
        const bool stamped = platform::StampOf(dataFile, before);
        loaded = {};
        report = {};
        if (ReadLedgerFile(dataFile, loaded, &report) != 0) {
            messages().Notify(
                platform::FormatMessage(kCannotRead, platform::FromUtf8(dataFile.string())));
            return kDataUnreadable;
        }
        const bool changed = !stamped || !platform::StampOf(dataFile, after) || after != before;
        if (report.clean() || !changed || tries == kTries) break;
    }
    AdoptLedger(std::move(loaded));
    if (readOnly_ == ReadOnly::No) readOnly_ = ReadOnly::Shared;
    NoteLoad(report);
    return 0;
}

int CLedgerApp::TakeFolder(const std::u16string& folder, platform::InstanceLock& lock,
                           ReadOnly* readOnly) {
    const std::filesystem::path path = platform::ToUtf8(folder) + "/";
    if (!platform::EnsureFolder(path)) {
        messages().Notify(platform::FormatMessage(kFolderUnusableText, folder));
        return kFolderUnusable;
    }
    ReadOnly why = ReadOnly::FolderOnly;
    switch (lock.Take(LockFolderOf(path))) {
        case platform::InstanceLock::Result::Taken:
            return 0;
        case platform::InstanceLock::Result::Held:
            messages().Notify(platform::FormatMessage(kFolderInUseText, folder));
            return kFolderInUse;
        case platform::InstanceLock::Result::CannotCreate:
            break;
        case platform::InstanceLock::Result::Unsupported:
            why = ReadOnly::NoLocking;
            break;
    }
    // Nobody can write there (or nobody can be kept out), so the ledger is only read.
    if (readOnly) {
        *readOnly = why;
        return 0;
    }
    // The ledger was to be written there (another data folder).
    messages().Notify(platform::FormatMessage(
        why == ReadOnly::NoLocking ? kNoLockingNewText : kFolderReadOnlyText, folder));
    return kFolderUnusable;
}

void CLedgerApp::NoteLoad(const ReadReport& report) {
    loadReport_ = report;
    if (!report.clean()) readOnly_ = ReadOnly::Damaged;
}

std::u16string CLedgerApp::DamageMessage() const {
    if (loadReport_.clean()) return {};
    return DamageText(platform::FromUtf8(DataFilePath().string()), loadReport_) + u". " +
           std::u16string(kOpenedReadOnly);
}

std::u16string CLedgerApp::ReadOnlyMessage() const {
    switch (readOnly_) {
        case ReadOnly::No:
            break;
        case ReadOnly::Damaged:
            return platform::FormatMessage(kDamagedNotSaved,
                                           platform::FromUtf8(DataFilePath().string()));
        case ReadOnly::FolderOnly:
            return platform::FormatMessage(kFolderOnlyNotSaved, settings.dataPath);
        case ReadOnly::NoLocking:
            return platform::FormatMessage(kNoLockingNotSaved, settings.dataPath);
        case ReadOnly::Shared:
            return platform::FormatMessage(kSharedNotSaved, settings.dataPath);
    }
    return {};
}

std::u16string CLedgerApp::NoLockingMessage() const {
    return platform::FormatMessage(kNoLockingText, settings.dataPath);
}

int CLedgerApp::RepairLedger(SalvageReport& report, std::filesystem::path& keptAs) {
    report = {};
    keptAs.clear();
    const std::filesystem::path dataFile = DataFilePath();
    if (!folderLock_.held()) {
        messages().Notify(platform::FormatMessage(kFolderReadOnlyText, settings.dataPath));
        return -1;
    }
    platform::MappedFile damaged;
    if (damaged.Open(dataFile) != platform::ReadStatus::Ok) {
        messages().Notify(
            platform::FormatMessage(kCannotRead, platform::FromUtf8(dataFile.string())));
        return -1;
    }
    // The ledger read at the start goes first and its entries' nodes are filled again in
    // order, so that a repair holds one ledger, not two. A repair that fails reads the file
    // back.
    StopHistoryBuild();  // it reads the entries
    EntryList spare(std::move(entries));
    AdoptLedger({});
    LedgerCollections recovered;
    SalvageLedgerBytes(
        damaged.bytes(), recovered, report, [&damaged](std::size_t at) { damaged.Release(at); },
        &spare);
    spare.clear();
    const auto readBack = [this, &dataFile] {
        LedgerCollections loaded;
        ReadReport read;
        if (ReadLedgerFile(dataFile, loaded, &read) != 0) return;
        AdoptLedger(std::move(loaded));
        NoteLoad(read);
    };
    // The damaged file is kept under a name nothing else writes, never over an earlier one.
    keptAs = KeepDamagedFile(dataFile, settings.dataPath);
    if (keptAs.empty()) {
        ReportCannotSave(FolderFile(settings.dataPath, kDamagedFileName));
        readBack();
        return -1;
    }
    if (!WriteLedgerFile(dataFile, recovered)) {
        ReportCannotSave(dataFile);
        readBack();
        return -1;
    }
    AdoptLedger(std::move(recovered));
    readOnly_ = ReadOnly::No;
    loadReport_ = {};
    return 0;
}

void CLedgerApp::AdoptLedger(LedgerCollections&& loaded) {
    // The background build reads the entries about to go.
    StopHistoryBuild();
    static_cast<LedgerCollections&>(*this) = std::move(loaded);  // the reader filled the loans
    dataPending_ = false;  // memory is what Money.Dat holds; the backup is left as it was
    NoteLedgerFile();
    RefreshDerived();
    dataCounts_ = CountsOf(*this);
}

void CLedgerApp::NoteLedgerFile() {
    platform::FileStamp stamp;
    if (platform::StampOf(DataFilePath(), stamp)) {
        ledgerFile_.emplace(stamp.device, stamp.inode);
    } else {
        ledgerFile_.reset();
    }
}

bool CLedgerApp::StillTheLedgerFile() const {
    if (!ledgerFile_) return true;
    // Only another regular file stands for another ledger; a missing file is written anew and
    // anything else fails the write on its own, as ever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(DataFilePath(), ec)) return true;
    platform::FileStamp stamp;
    return !platform::StampOf(DataFilePath(), stamp) ||
           std::make_pair(stamp.device, stamp.inode) == *ledgerFile_;
}

std::filesystem::path CLedgerApp::LockFolderOf(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(folder / kDataFileName, ec);
    if (!ec) return real.parent_path() / "";
    const std::filesystem::path realFolder = std::filesystem::canonical(folder, ec);
    return ec ? folder : realFolder / "";
}

void CLedgerApp::RefreshDerived() {
    billing.clear();
    categorySums.clear();
    RebuildCategoryLists();
    if (services_.histories == Services::Histories::AtStart) {
        BuildHistories();
        return;
    }
    ForgetHistories();
    if (services_.histories == Services::Histories::InBackground &&
        entries.size() >= services_.backgroundFrom) {
        StartHistoryBuild();
    }
}

void CLedgerApp::ShutDown() {
    readAhead_.reset();
    StopHistoryBuild();
    folderLock_.Release();
    settingsStore_.Close();
}

std::filesystem::path CLedgerApp::DataFilePath() const {
    return FolderFile(settings.dataPath, kDataFileName);
}

std::filesystem::path CLedgerApp::BackupFilePath() const {
    return FolderFile(settings.backupPath, kBackupFileName);
}

Date CLedgerApp::Today() const {
    const platform::LocalDateTime now = clock().Now();
    return Date{now.year, now.month, now.day};
}

int CLedgerApp::ParseDate(std::u16string_view text, Date& date) const {
    return kov::ParseDate(text, date, clock().Now().year);
}

void CLedgerApp::ReportCannotSave(const std::filesystem::path& file) {
    messages().Notify(platform::FormatMessage(kCannotSave, platform::FromUtf8(file.string())));
}

bool CLedgerApp::RewriteFile(const std::filesystem::path& file) {
    if (WriteLedgerFile(file, *this)) return true;
    ReportCannotSave(file);
    return false;
}

bool CLedgerApp::WriteLedgerTo(const std::filesystem::path& file, bool whole,
                               platform::Flush flush) {
    if (whole || entries.empty()) return WriteLedgerFile(file, *this);
    LedgerCounts before = CountsOf(*this);
    before.entries -= 1;
    switch (platform::AppendChecked(file, LedgerByteSize(before), &entries.back(),
                                    sizeof(DatRecord), flush)) {
        case platform::AppendResult::Ok:
            return true;
        case platform::AppendResult::SizeMismatch:
            // The file does not end with the entry before the new one: appending would
            // misalign it, so it is written whole instead.
            return WriteLedgerFile(file, *this);
        case platform::AppendResult::CannotOpen:
        case platform::AppendResult::WriteFailed:
            break;
    }
    return false;
}

void CLedgerApp::MarkUnsaved() {
    dataPending_ = true;
    backupPending_ = true;
}

bool CLedgerApp::RefusedReadOnly() {
    if (readOnly_ == ReadOnly::No) return false;
    messages().Notify(ReadOnlyMessage());
    return true;
}

int CLedgerApp::SaveLedger(int mode) {
    if (RefusedReadOnly()) return -1;
    // Money.Dat first: a kill between the two files leaves the mirror behind, never ahead with
    // an entry that was not saved.
    const std::filesystem::path dataFile = DataFilePath();
    if (!StillTheLedgerFile()) {
        MarkUnsaved();
        messages().Notify(
            platform::FormatMessage(kNotTheLedgerRead, platform::FromUtf8(dataFile.string())));
        return -1;
    }
    if (!WriteLedgerTo(dataFile, mode != kSaveAppend || dataPending_)) {
        // What reached the file is not known: the next save writes it whole.
        MarkUnsaved();
        ReportCannotSave(dataFile);
        return -1;
    }
    dataPending_ = false;
    const LedgerCounts dataBefore = dataCounts_;
    dataCounts_ = CountsOf(*this);
    NoteLedgerFile();  // a rewrite put a new file in place
    if (mode == kSaveRewriteNoMirror || settings.backupOnTheFly != 1) return 0;

    const std::filesystem::path backup = BackupFilePath();
    bool whole = mode == kSaveRewrite || entries.empty() || backupPending_ || backupBehind_;
    std::optional<LedgerCounts> held;  // counted once, for both questions
    if (!whole) {
        // Append only to a backup that holds everything but the newest entry.
        LedgerCounts expected = CountsOf(*this);
        expected.entries -= 1;
        held = BackupCounts(backup);
        whole = *held != expected;
    }
    // The mirror's append is not waited for. Money.Dat already holds the entry on disk, so the
    // mirror is never ahead of it; a crash may only leave the mirror without its last entries,
    // cut inside one, or (where a file system keeps the length before the data) with records
    // that lost their tags. None of that is appended to: the stamp of our last write lives
    // only in memory, so the first save of the next run counts the file, and a file of another
    // length, other counts or one that does not read cleanly is written whole.
    backupBehind_ = !KeepBackupAhead(backup, dataBefore, held) ||
                    !WriteLedgerTo(backup, whole, platform::Flush::Start);
    if (backupBehind_) {
        backupMark_.reset();  // what reached it is not known
        // The entry is saved all the same; the backup is put right by the next save.
        messages().Notify(
            platform::FormatMessage(kBackupNotWritten, platform::FromUtf8(backup.string())));
    } else {
        backupPending_ = false;
        NoteBackupWritten(backup);
    }
    return 0;
}

bool CLedgerApp::BackupMarkHolds(const std::filesystem::path& backup) const {
    platform::FileStamp now;
    return backupMark_ && backupMark_->file == backup && platform::StampOf(backup, now) &&
           now == backupMark_->stamp;
}

LedgerCounts CLedgerApp::BackupCounts(const std::filesystem::path& backup) const {
    if (BackupMarkHolds(backup)) return backupMark_->counts;
    LedgerCounts counts;
    ReadReport report;
    CountLedgerFile(backup, counts, &report);  // a missing backup counts as empty
    // A damaged record may still be counted: such a backup matches nothing.
    if (!report.clean()) counts.entries = -1;
    return counts;
}

bool CLedgerApp::KeepBackupAhead(const std::filesystem::path& backup,
                                 const LedgerCounts& dataBefore,
                                 std::optional<LedgerCounts> counted) {
    platform::FileStamp stamp;
    if (BackupMarkHolds(backup) || !platform::StampOf(backup, stamp)) return true;
    LedgerCounts held = counted ? *counted : BackupCounts(backup);
    // Damaged (what a killed mirror may leave): what it holds still counts.
    if (held.entries < 0) CountLedgerFile(backup, held);
    bool ahead = held.entries > dataBefore.entries || held.accounts > dataBefore.accounts ||
                 held.cards > dataBefore.cards || held.categories > dataBefore.categories;
    // A repair since the backup was written: the backup may hold what the repair could not.
    platform::FileStamp damaged;
    for (int n = 0; !ahead; ++n) {
        const std::filesystem::path kept =
            FolderFile(settings.dataPath, kDamagedFileName).string() +
            (n == 0 ? "" : "." + std::to_string(n));
        if (!platform::StampOf(kept, damaged)) break;
        ahead = damaged.modified >= stamp.modified;
    }
    if (!ahead) return true;
    const std::filesystem::path kept =
        KeepNumberedCopy(backup, settings.backupPath, kBackupFileName);
    if (kept.empty()) return false;
    messages().Notify(platform::FormatMessage(kBackupKept, platform::FromUtf8(kept.string())));
    return true;
}

void CLedgerApp::NoteBackupWritten(const std::filesystem::path& backup) {
    platform::FileStamp stamp;
    if (platform::StampOf(backup, stamp)) {
        backupMark_ = BackupMark{backup, stamp, CountsOf(*this)};
    } else {
        backupMark_.reset();
    }
}

namespace {

// The loan list that holds copies of entries like e (lend or borrow), nullptr for others.
EntryList* LoanListOf(CLedgerApp& app, const DatRecord& e) {
    if (e.kind != kLoan) return nullptr;
    if (e.subKind == 0) return &app.lentLoans;
    if (e.subKind == 1) return &app.borrowedLoans;
    return nullptr;
}

bool SameButSettled(const DatRecord& copy, const DatRecord& entry) {
    DatRecord other = copy;
    other.settled = entry.settled;
    return std::memcmp(&other, &entry, sizeof other) == 0;
}

}  // namespace

void CLedgerApp::FollowAddedLoan(EntryNode node) {
    EntryList* list = LoanListOf(*this, *node);
    if (list == nullptr) return;
    // The copy goes before the copies of the like entries after it (none when it is the newest).
    std::size_t later = 0;
    for (auto it = std::next(node); it != entries.end(); ++it) {
        if (it->kind == node->kind && it->subKind == node->subKind) ++later;
    }
    if (later > list->size()) {
        RebuildLoanLists();  // the lists were not in step with the entries
        return;
    }
    list->insert(std::prev(list->end(), std::ptrdiff_t(later)), *node);
}

void CLedgerApp::FollowSettledLoan(EntryNode loan) {
    if (loan == entries.end()) return;
    EntryList* list = LoanListOf(*this, *loan);
    if (list == nullptr) return;
    // The loan is the oldest entry its collects name: no earlier copy reads as it does, so
    // the first copy alike but for the settled state is its own.
    for (DatRecord& copy : *list) {
        if (SameButSettled(copy, *loan)) {
            copy.settled = loan->settled;
            return;
        }
    }
    RebuildLoanLists();
}

void CLedgerApp::RebuildLoanLists() {
    lentLoans.clear();
    borrowedLoans.clear();
    for (const DatRecord& e : entries) {
        if (e.kind != kLoan) continue;
        if (e.subKind == loan::kLend) lentLoans.push_back(e);
        if (e.subKind == loan::kBorrow) borrowedLoans.push_back(e);
    }
}

}  // namespace kov
