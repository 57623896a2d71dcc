/*
 * Loads the settings from a registry file into a Settings object, supplies defaults and writes
 * later changes back. LoadSettings has to run first: it opens key_, which the write methods then
 * share until Close, and it records in damage_ what could not be read. Its central decision is
 * whether a value is missing, which earns a default, or damaged, which mostly does not. The small
 * readers at the top report just success or failure, and a second look through Stored or TypeOf
 * tells the two cases apart. With no key open, loading still fills the settings and the write
 * methods still update their members, but nothing is stored. GuessDataFolder works apart from all
 * this, on the file's text alone.
 */
#include "settings/SettingsStore.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/FileOps.h"
#include "platform/RegistryFile.h"
#include "settings/Password.h"
#include "settings/SettingNames.h"

namespace kov {

namespace {

using platform::RegistryKey;
using platform::RegType;

// A folder is read into 512 bytes: at most 255 characters and the terminator.
constexpr std::size_t kPathBufferBytes = 512;
constexpr std::size_t kMaxPathChars = kPathBufferBytes / 2 - 1;

// askPassword and securityHigh: what an unreadable StartUpMode becomes, since whether the
// ledger was locked cannot be told.
constexpr std::int32_t kLockedStartUpMode = 1 << 8 | 1 << 16;

// Ties a value's name to its default and to the Settings member it fills, so that one loop in
// LoadSettings can serve the whole table.
struct NumberSetting {
    std::u16string_view name;
    std::int32_t defaultValue;
    std::int32_t Settings::*member;
};

// In the order they are read and their defaults written; StartUpMode follows.
constexpr NumberSetting kNumbers[] = {
    {setting::kBackupOnTheFly, 0, &Settings::backupOnTheFly},
    {setting::kViewIcon, 1, &Settings::viewIcon},
    {setting::kViewColorExpense, 0, &Settings::viewColorExpense},
    {setting::kViewMonthLevel, 2, &Settings::viewMonthLevel},
    {setting::kViewYearLevel, 3, &Settings::viewYearLevel},
    {setting::kViewSettleStartDay, 1, &Settings::viewSettleStartDay},
    {setting::kViewUnpaid1, 0, &Settings::viewUnpaid1},
    {setting::kViewUnpaid2, 1, &Settings::viewUnpaid2},
    {setting::kViewNewLine1, 1, &Settings::viewNewLine1},
    {setting::kViewNewLine2, 2, &Settings::viewNewLine2},
    {setting::kViewLastMonthCard, 0, &Settings::viewLastMonthCard},
};

// Reads a value of the expected type; a missing key, another type or a value longer than
// capacity all fail alike.
bool ReadTyped(const RegistryKey* key, std::u16string_view name, RegType expected, void* buffer,
               std::size_t capacity, std::size_t& size) {
    RegType type{};
    // The order of the tests matters: a null key stops here before it is used, and type is
    // compared only after Read has succeeded and filled it.
    return key && key->Read(name, type, buffer, capacity, size) == 0 && type == expected;
}

bool ReadNumber(const RegistryKey* key, std::u16string_view name, std::int32_t& value) {
    std::uint8_t bytes[4];
    std::size_t size = 0;
    // The capacity already bars values longer than four bytes; the size test bars shorter ones,
    // which would leave part of bytes unset.
    if (!ReadTyped(key, name, RegType::Number, bytes, sizeof bytes, size) || size != 4) {
        return false;
    }
    // Assembled byte by byte, lowest first, so the result does not depend on the machine's byte
    // order. The bytes 00 01 01 00 give 256 + 65536 = 65792, which is kLockedStartUpMode.
    value = std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                         std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
    return true;
}

bool ReadFolder(const RegistryKey* key, std::u16string_view name, std::u16string& folder) {
    std::uint8_t bytes[kPathBufferBytes] = {};
    std::size_t size = 0;
    // The text is made of two-byte units, so an odd byte count cannot be a whole string.
    if (!ReadTyped(key, name, RegType::String, bytes, sizeof bytes, size) || size % 2 != 0) {
        return false;
    }
    std::u16string text = platform::StringValueText(bytes, size);
    // A value of 512 bytes passes the capacity test, yet without a terminator it can hold 256
    // characters, one more than allowed.
    if (text.size() > kMaxPathChars) return false;
    folder = std::move(text);
    return true;
}

bool ReadDigest(const RegistryKey* key, std::u16string_view name, Digest& digest) {
    // Read into a local first, so that a failed or short read leaves the caller's digest as it
    // was.
    Digest bytes;
    std::size_t size = 0;
    if (!ReadTyped(key, name, RegType::Binary, bytes.data(), bytes.size(), size) ||
        size != bytes.size()) {
        return false;
    }
    digest = bytes;
    return true;
}

// The stored value whatever its length (Read reports none for an over-long value).
std::optional<RegistryKey::Value> Stored(const RegistryKey* key, std::u16string_view name) {
    if (!key) return std::nullopt;
    for (const auto& [valueName, value] : key->Values()) {
        if (valueName == name) return value;
    }
    return std::nullopt;
}

// An empty result means a missing value or no key. A value of the wrong type or length still
// yields its type, which is how LoadSettings recognises damage.
std::optional<RegType> TypeOf(const RegistryKey* key, std::u16string_view name) {
    const auto value = Stored(key, name);
    if (!value) return std::nullopt;
    return value->type;
}

// Why a stored folder value that ReadFolder refused cannot be used.
FolderDamage RefusedFolder(const RegistryKey::Value& value) {
    // For a string of even size, length is the remaining reason for ReadFolder to refuse it: 600
    // bytes exceed the 512-byte buffer and are reported as TooLong with their text, while 7 bytes
    // are Unreadable.
    if (value.type == RegType::String && value.bytes.size() % 2 == 0) {
        return {FolderProblem::TooLong,
                platform::StringValueText(value.bytes.data(), value.bytes.size())};
    }
    return {FolderProblem::Unreadable, {}};
}

// A settings file that exists but cannot be read (as opposed to one that cannot be created, or
// only not written).
bool ThereButUnreadable(const std::filesystem::path& file) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone counts as there;
    // is_regular_file below does follow it and reports it as unreadable.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found)
        return false;
    return !std::filesystem::is_regular_file(file, ec) || !std::ifstream(file).is_open();
}

}  // namespace

bool MatchesPassword(const Settings& settings, std::u16string_view text) {
    // Each flag is tested along with its digest because LoadSettings leaves a cleared digest
    // behind for a damaged password 1 or an unset password 2, and that placeholder must not be
    // taken for a password.
    return (!settings.password1Damaged && CheckPassword(text, settings.hashCode1) == 0) ||
           (settings.hasPassword2 && CheckPassword(text, settings.hashCode2) == 0);
}

std::u16string DescribeFolderDamage(std::u16string_view name, const FolderDamage& damage) {
    std::u16string text(name);
    switch (damage.problem) {
        case FolderProblem::None:
            break;
        case FolderProblem::Unreadable:
            text += u" (읽을 수 없는 값)";
            break;
        case FolderProblem::TooLong:
            text += u" (255자보다 긴 경로)";
            break;
        case FolderProblem::Relative:
            text += u" \"" + damage.text + u"\" (상대 경로)";
            break;
    }
    return text;
}

SettingsStore::SettingsStore(std::filesystem::path registryFile, std::u16string programFolder)
    : registryFile_(std::move(registryFile)), programFolder_(std::move(programFolder)) {}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::LoadSettings(Settings& settings) {
    // Assigning to key_ alone would release an earlier key only after the same file had been
    // opened again.
    Close();
    // The steps below set damage fields but do not reset them when a value reads well, so findings
    // of an earlier load must go first.
    damage_ = {};
    key_ = platform::RegistryKey::OpenOrCreate(registryFile_, kSettingsKey);
    RegistryKey* key = key_.get();

    // A value missing now may have been in what could not be read.
    bool inDoubt = false;
    if (key) {
        damage_.unreadableLines = key->damage().unreadableLines;
        damage_.keptCopy = key->damage().keptCopy;
        inDoubt = key->damage().unattributed;
    } else {
        damage_.fileUnreadable = ThereButUnreadable(registryFile_);
        inDoubt = damage_.fileUnreadable;
    }

    LoadFolder(setting::kDataPath, inDoubt, settings.dataPath, damage_.dataPath);
    LoadFolder(setting::kBackupPath, inDoubt, settings.backupPath, damage_.backupPath);

    for (const NumberSetting& number : kNumbers) {
        std::int32_t& member = settings.*number.member;
        if (!ReadNumber(key, number.name, member)) {
            member = number.defaultValue;
            // A missing and an unreadable number take the same path, and damage_ does not record
            // either. A ViewMonthLevel of two bytes, for example, becomes 2 both in memory and in
            // the key.
            if (key) key->WriteNumber(number.name, member);
        }
    }
    std::int32_t mode = 0;
    if (!ReadNumber(key, setting::kStartUpMode, mode)) {
        // A failed ReadNumber leaves mode at 0, which stands when the value is simply missing. If
        // it is stored but unusable, or may have been lost, the locked mode replaces it and is
        // written back, so the next start reads an ordinary number and still asks for the
        // password.
        damage_.startUpMode = inDoubt || TypeOf(key, setting::kStartUpMode).has_value();
        if (damage_.startUpMode) mode = kLockedStartUpMode;
        if (key) key->WriteNumber(setting::kStartUpMode, mode);
    }
    settings.SetStartUpMode(mode);

    // Missing is the first start, unless lines were lost: password 1 may have been in them, and
    // the default password must not open the lock in its place.
    settings.password1Damaged = false;
    if (!ReadDigest(key, setting::kHashCode1, settings.hashCode1)) {
        const bool present = TypeOf(key, setting::kHashCode1).has_value();
        if (present || inDoubt) {
            settings.hashCode1 = {};
            settings.password1Damaged = true;
            damage_.password1 = true;
            // A value that is present stays as stored and will fail to read again next time; only
            // an absent one needs the mark.
            if (!present) MarkUnreadable(setting::kHashCode1);
        } else {
            // Reached only when nothing points to a lost password. Without a key the default
            // password holds for this session alone.
            PasswordDigest(DefaultPassword(), settings.hashCode1);
            if (key) {
                key->WriteBinary(setting::kHashCode1, settings.hashCode1.data(),
                                 settings.hashCode1.size());
            }
        }
    }

    settings.hasPassword2 = ReadDigest(key, setting::kHashCode2, settings.hashCode2);
    if (!settings.hasPassword2) {
        settings.hashCode2 = {};
        // A match also proves that key is not null, since TypeOf returns nothing for a null key.
        if (TypeOf(key, setting::kHashCode2) == RegType::String)
            key->DeleteValue(setting::kHashCode2);
    }
}

void SettingsStore::LoadFolder(std::u16string_view name, bool inDoubt, std::u16string& folder,
                               FolderDamage& damage) {
    RegistryKey* key = key_.get();
    const auto stored = Stored(key, name);
    if (!stored && !inDoubt) {
        folder = programFolder_;
        if (key) key->WriteString(name, folder);
        return;
    }
    // No default is used from here on. An empty folder can also be a valid stored value, so
    // damage, not emptiness, tells whether the path is usable.
    folder.clear();
    if (!stored) {
        damage = {FolderProblem::Unreadable, {}};
        MarkUnreadable(name);
    } else if (!ReadFolder(key, name, folder)) {
        damage = RefusedFolder(*stored);
    } else if (!folder.empty() && folder.front() != u'/') {
        // The relative text remains in folder as well, so damage must be checked before the path
        // is used. "data" ends up here, "/data" does not.
        damage = {FolderProblem::Relative, folder};
    }
}

std::optional<std::u16string> SettingsStore::GuessDataFolder(
    const std::filesystem::path& registryFile, std::u16string_view programFolder) {
    platform::RegistryFileText read;
    switch (platform::ReadRegistryFile(registryFile, read)) {
        case platform::ReadStatus::Missing:
            return std::u16string(programFolder);
        case platform::ReadStatus::Failed:
            return std::nullopt;
        case platform::ReadStatus::Ok:
            break;
    }
    const platform::RegistryText parsed = platform::ParseRegistryText(read.text, kSettingsKey);
    const RegistryKey::Value* stored = nullptr;
    for (const auto& [name, value] : parsed.values) {
        if (name == setting::kDataPath) stored = &value;  // a later line wins
    }
    if (stored == nullptr) {
        // The lost lines may have held DataPath, so the program's folder would be an unfounded
        // guess.
        if (parsed.damage.unreadableLines > 0) return std::nullopt;
        return std::u16string(programFolder);
    }
    if (stored->type != RegType::String) return std::nullopt;
    return platform::StringValueText(stored->bytes.data(), stored->bytes.size());
}

void SettingsStore::MarkUnreadable(std::u16string_view name) {
    if (key_) key_->Write(name, platform::kUnreadableType, nullptr, 0);
}

void SettingsStore::WriteNumber(std::u16string_view name, std::int32_t value,
                                std::int32_t& member) {
    if (value == member) return;
    member = value;
    if (key_) key_->WriteNumber(name, value);
}

void SettingsStore::WriteString(std::u16string_view name, std::u16string_view value,
                                std::u16string& member) {
    if (value == member) return;
    member = value;
    if (key_) key_->WriteString(name, value);
}

void SettingsStore::WriteDigest(std::u16string_view name, const Digest& value, Digest& member) {
    if (value == member) return;
    member = value;
    if (key_) key_->WriteBinary(name, value.data(), value.size());
}

void SettingsStore::WriteStartUpMode(std::int32_t value, Settings& settings) {
    // The comparison is with the three flags composed into one number: with only askPassword set
    // to 1 that is 256, and passing 256 writes nothing.
    if (value == settings.StartUpMode()) return;
    settings.SetStartUpMode(value);
    if (key_) key_->WriteNumber(setting::kStartUpMode, value);
}

void SettingsStore::DeleteValue(std::u16string_view name) {
    // No Settings member changes here; a caller that deletes HashCode2 has to clear hasPassword2
    // itself.
    if (key_) key_->DeleteValue(name);
}

int SettingsStore::StoreFolder(std::u16string_view name, std::u16string_view folder,
                               std::u16string& member) {
    // There is no comparison as in WriteString: member may already equal the chosen folder while
    // the key still holds the damaged value. It is set before the write, so the choice applies in
    // memory even when -1 is returned.
    member = folder;
    return key_ && key_->WriteString(name, folder) == 0 ? 0 : -1;
}

int SettingsStore::RemoveSettings(platform::MessageSink& messages) {
    if (!messages.AskYesNo(u"레지스트리를 제거하시겠습니까?")) return 1;
    // From here key_ is null, so later writes change only the members, even if the deletion fails.
    // Declining above leaves the key open and in use.
    Close();
    if (platform::DeleteRegistryKey(registryFile_, kSettingsKey) != 0) {
        messages.Notify(u"실패하였습니다");
        return -1;
    }
    messages.Notify(u"성공적으로 제거했습니다");
    return 0;
}

void SettingsStore::Close() {
    // Makes repeated calls harmless, as the destructor, LoadSettings and RemoveSettings call this
    // without checking for an open key.
    if (!key_) return;
    key_->Close();
    key_.reset();
}

}  // namespace kov
