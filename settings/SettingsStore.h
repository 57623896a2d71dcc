#pragma once
// The settings: named values under the registry key "Software\Kovarin", read once at start,
// a default written for every missing value, single values written back when they change.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Messages.h"
#include "platform/Registry.h"
#include "settings/Md5.h"

namespace kov {

inline constexpr std::u16string_view kSettingsKey = u"Software\\Kovarin";

// The members that mirror the registry values.
struct Settings {
    std::u16string dataPath;    // folder of Money.Dat, no trailing "/" ("" is the root folder)
    std::u16string backupPath;  // folder of Money.Bak
    std::int32_t backupOnTheFly = 0;
    std::int32_t viewIcon = 1;
    std::int32_t viewColorExpense = 0;
    std::int32_t viewMonthLevel = 2;
    std::int32_t viewYearLevel = 3;
    std::int32_t viewSettleStartDay = 1;
    std::int32_t viewUnpaid1 = 0;
    std::int32_t viewUnpaid2 = 1;
    std::int32_t viewNewLine1 = 1;
    std::int32_t viewNewLine2 = 2;
    std::int32_t viewLastMonthCard = 0;
    std::uint8_t startNewEntry = 0;  // StartUpMode byte 0
    std::uint8_t askPassword = 0;    // StartUpMode byte 1
    std::uint8_t securityHigh = 0;   // StartUpMode byte 2
    Digest hashCode1{};
    Digest hashCode2{};
    bool hasPassword2 = false;
    // When HashCode1 could not be read: no text is password 1 until one is set.
    bool password1Damaged = false;

    std::int32_t StartUpMode() const {
        return std::int32_t(startNewEntry) | std::int32_t(askPassword) << 8 |
               std::int32_t(securityHigh) << 16;
    }
    // The three low bytes of value become the three flags.
    void SetStartUpMode(std::int32_t value) {
        startNewEntry = std::uint8_t(value & 0xff);
        askPassword = std::uint8_t(value >> 8 & 0xff);
        securityHigh = std::uint8_t(value >> 16 & 0xff);
    }
};

// True when text opens the lock: password 1, or password 2 when one is set. A damaged password 1
// matches nothing.
bool MatchesPassword(const Settings& settings, std::u16string_view text);

// Why a stored folder cannot be used.
enum class FolderProblem {
    None,
    Unreadable,  // not a string, or lost in lines that could not be read
    TooLong,     // more than 255 characters
    Relative,    // would be taken from whatever the current folder is
};

struct FolderDamage {
    FolderProblem problem = FolderProblem::None;
    std::u16string text;  // the stored text, for TooLong and Relative
};

// The value's name and what is wrong with it, for a message: DataPath "data" (상대 경로).
std::u16string DescribeFolderDamage(std::u16string_view name, const FolderDamage& damage);

// What LoadSettings found that could not be read. None of it was replaced by a default the user
// did not choose: a damaged folder stays unset, a damaged password 1 opens nothing, and a
// damaged StartUpMode asks for the password at start.
struct SettingsDamage {
    std::size_t unreadableLines = 0;  // of the registry file, dropped from it once kept
    std::filesystem::path keptCopy;   // where the file was kept (empty: it could not be)
    bool fileUnreadable = false;      // the file is there but cannot be read
    FolderDamage dataPath;
    FolderDamage backupPath;
    bool startUpMode = false;
    bool password1 = false;

    bool Folders() const {
        return dataPath.problem != FolderProblem::None || backupPath.problem != FolderProblem::None;
    }
};

class SettingsStore {
public:
    // registryFile: the .reg file; programFolder: the default of DataPath and BackupPath.
    SettingsStore(std::filesystem::path registryFile, std::u16string programFolder);
    ~SettingsStore();

    // Opens (or creates) the key, keeps it open, fills settings and writes every missing
    // default. A view number that cannot be read is replaced by its default; the folders, the
    // start-up mode and password 1 are not (see SettingsDamage). A value missing where the
    // file lost lines (or cannot be read) counts as damaged.
    void LoadSettings(Settings& settings);
    // What the last LoadSettings found damaged.
    const SettingsDamage& damage() const { return damage_; }

    // The data folder a LoadSettings of registryFile would most likely give, read without
    // writing or keeping anything; none when the file or the value cannot be read. Only a
    // guess, for reading the ledger ahead: LoadSettings decides.
    static std::optional<std::u16string> GuessDataFolder(const std::filesystem::path& registryFile,
                                                         std::u16string_view programFolder);

    // Write-on-change: when value differs from member, writes it and updates member.
    // Write failures are ignored, as is writing after the key was closed or removed.
    void WriteNumber(std::u16string_view name, std::int32_t value, std::int32_t& member);
    void WriteString(std::u16string_view name, std::u16string_view value, std::u16string& member);
    void WriteDigest(std::u16string_view name, const Digest& value, Digest& member);
    // Sets the three start-up flags from a composed StartUpMode value, writing it when it changed.
    void WriteStartUpMode(std::int32_t value, Settings& settings);
    void DeleteValue(std::u16string_view name);
    // Stores a folder the user chose for a damaged DataPath or BackupPath: written even when the
    // member holds it already. 0, or -1 when it could not be written.
    int StoreFolder(std::u16string_view name, std::u16string_view folder, std::u16string& member);

    // Asks "레지스트리를 제거하시겠습니까?"; on Yes closes the key and deletes it, then tells
    // "성공적으로 제거했습니다" or "실패하였습니다". Returns 0 removed, -1 failed, 1 declined.
    int RemoveSettings(platform::MessageSink& messages);

    void Close();
    const std::filesystem::path& registryFile() const { return registryFile_; }
    // Null once closed.
    platform::RegistryKey* key() { return key_.get(); }

private:
    // Reads DataPath or BackupPath; missing, it gets the program's folder unless inDoubt.
    void LoadFolder(std::u16string_view name, bool inDoubt, std::u16string& folder,
                    FolderDamage& damage);
    // Stores name as an unreadable value, so that later starts find it damaged, not missing.
    void MarkUnreadable(std::u16string_view name);

    std::filesystem::path registryFile_;
    std::u16string programFolder_;
    std::unique_ptr<platform::RegistryKey> key_;
    SettingsDamage damage_;
};

}  // namespace kov
