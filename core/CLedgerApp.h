#pragma once
// The one application object: the ledger's collections, the settings, start-up and saving.
#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/Format.h"
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "settings/SettingsStore.h"

namespace kov {

inline constexpr char kDataFileName[] = "Money.Dat";
inline constexpr char kBackupFileName[] = "Money.Bak";

struct MemoHistory {
    std::u16string name;  // category name ("" gathers the loan memos)
    std::list<std::u16string> memos;
};

class CLedgerApp : public LedgerCollections {
public:
    struct Services {
        platform::Clock* clock = nullptr;
        platform::MessageSink* messages = nullptr;
        std::filesystem::path registryFile;
        std::u16string programFolder;  // default data and backup folder
    };

    // Results of StartUp besides 0.
    static constexpr int kFolderInUse = -1;     // another instance owns the data folder
    static constexpr int kDataUnreadable = -2;  // Money.Dat exists but cannot be read
    static constexpr int kFolderUnusable = -3;  // the data folder cannot be created

    explicit CLedgerApp(Services services);
    ~CLedgerApp();
    CLedgerApp(const CLedgerApp&) = delete;
    CLedgerApp& operator=(const CLedgerApp&) = delete;

    // Reads the settings, takes the data folder, loads Money.Dat (or writes a new one with the
    // default categories when there is none), adds the built-in categories and builds the
    // histories. folderOverride, when not empty, is used as data and backup folder for this run
    // only. 0, or one of the results above after a message; nothing is written then.
    int StartUp(const std::u16string& folderOverride = {});
    // Releases the data folder and closes the settings.
    void ShutDown();

    void LoadSettings();
    // 0 append the last entry, 1 rewrite and mirror into the backup, 2 rewrite only.
    // 0 on success, -1 when Money.Dat could not be written (memory unchanged).
    int SaveLedger(int mode);

    void BuildDefaultCategories();
    void RebuildCategoryLists();
    void RebuildLoanLists();
    void BuildHistories();
    // Inserts text keeping the list in descending code-unit order: 0, or -1 when present.
    static int AddToHistory(std::list<std::u16string>& list, const std::u16string& text);

    std::filesystem::path DataFilePath() const;
    std::filesystem::path BackupFilePath() const;
    Date Today() const;
    int ParseDate(std::u16string_view text, Date& date) const;

    platform::Clock& clock() const { return *services_.clock; }
    platform::MessageSink& messages() const { return *services_.messages; }
    SettingsStore& settingsStore() { return settingsStore_; }

    // Derived category arrays, rebuilt from the two groups.
    std::vector<std::u16string> cardCategories;
    std::vector<std::u16string> withdrawCategories;
    std::vector<std::u16string> depositCategories;
    std::vector<std::u16string> transferCategories;

    std::list<std::u16string> placeHistory;
    std::list<std::u16string> counterpartHistory;
    std::vector<MemoHistory> memoHistory;

    std::list<DatRecord>::iterator lastTouched = entries.end();
    int unlocked = 0;
    int exportCounter = 0;
    Settings settings;

private:
    // Writes a whole file, telling the user when it fails.
    bool RewriteFile(const std::filesystem::path& file);
    bool MirrorBackup(int mode);
    void ReportCannotSave(const std::filesystem::path& file);

    Services services_;
    SettingsStore settingsStore_;
    platform::InstanceLock folderLock_;
};

// The one application object of the running program.
CLedgerApp& TheApp();
void SetTheApp(CLedgerApp* app);

// Converts a folder setting ("" is the root) and a file name to a path.
std::filesystem::path FolderFile(const std::u16string& folder, const char* fileName);

}  // namespace kov
