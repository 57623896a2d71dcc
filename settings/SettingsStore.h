#pragma once
// The settings: named values under the registry key "Software\Kovarin", read once at start,
// a default written for every missing value, single values written back when they change.
#include <cstdint>
#include <filesystem>
#include <memory>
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
    int hasPassword2 = 0;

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

class SettingsStore {
public:
    // registryFile: the .reg file; programFolder: the default of DataPath and BackupPath.
    SettingsStore(std::filesystem::path registryFile, std::u16string programFolder);
    ~SettingsStore();

    // Opens (or creates) the key, keeps it open, fills settings and writes every missing
    // default. A value that cannot be read is replaced by its default.
    void LoadSettings(Settings& settings);

    // Write-on-change: when value differs from member, writes it and updates member.
    // Write failures are ignored, as is writing after the key was closed or removed.
    void WriteNumber(std::u16string_view name, std::int32_t value, std::int32_t& member);
    void WriteString(std::u16string_view name, std::u16string_view value, std::u16string& member);
    void WriteDigest(std::u16string_view name, const Digest& value, Digest& member);
    // Sets the three start-up flags from a composed StartUpMode value, writing it when it changed.
    void WriteStartUpMode(std::int32_t value, Settings& settings);
    void DeleteValue(std::u16string_view name);

    // Asks "레지스트리를 제거하시겠습니까?"; on Yes closes the key and deletes it, then tells
    // "성공적으로 제거했습니다" or "실패하였습니다". Returns 0 removed, -1 failed, 1 declined.
    int RemoveSettings(platform::MessageSink& messages);

    void Close();
    const std::filesystem::path& registryFile() const { return registryFile_; }
    // Null once closed.
    platform::RegistryKey* key() { return key_.get(); }

private:
    std::filesystem::path registryFile_;
    std::u16string programFolder_;
    std::unique_ptr<platform::RegistryKey> key_;
};

}  // namespace kov
