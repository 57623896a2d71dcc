#include "settings/SettingsStore.h"

#include <cstring>
#include <optional>
#include <utility>

#include "settings/Password.h"

namespace kov {

namespace {

using platform::RegistryKey;
using platform::RegType;

constexpr std::u16string_view kDataPath = u"DataPath";
constexpr std::u16string_view kBackupPath = u"BackupPath";
constexpr std::u16string_view kStartUpMode = u"StartUpMode";
constexpr std::u16string_view kHashCode1 = u"HashCode1";
constexpr std::u16string_view kHashCode2 = u"HashCode2";

// A folder is read into 512 bytes: at most 255 characters and the terminator.
constexpr std::size_t kPathBufferBytes = 512;
constexpr std::size_t kMaxPathChars = kPathBufferBytes / 2 - 1;

struct NumberSetting {
    std::u16string_view name;
    std::int32_t defaultValue;
    std::int32_t Settings::*member;
};

// In the order they are read and their defaults written; StartUpMode follows.
constexpr NumberSetting kNumbers[] = {
    {u"BackupOnTheFly", 0, &Settings::backupOnTheFly},
    {u"ViewIcon", 1, &Settings::viewIcon},
    {u"ViewColorExpense", 0, &Settings::viewColorExpense},
    {u"ViewMonthLevel", 2, &Settings::viewMonthLevel},
    {u"ViewYearLevel", 3, &Settings::viewYearLevel},
    {u"ViewSettleStartDay", 1, &Settings::viewSettleStartDay},
    {u"ViewUnpaid1", 0, &Settings::viewUnpaid1},
    {u"ViewUnpaid2", 1, &Settings::viewUnpaid2},
    {u"ViewNewLine1", 1, &Settings::viewNewLine1},
    {u"ViewNewLine2", 2, &Settings::viewNewLine2},
    {u"ViewLastMonthCard", 0, &Settings::viewLastMonthCard},
};

// Reads a value of the expected type; a missing key, another type or a value longer than
// capacity all fail alike.
bool ReadTyped(const RegistryKey* key, std::u16string_view name, RegType expected, void* buffer,
               std::size_t capacity, std::size_t& size) {
    RegType type{};
    return key && key->Read(name, type, buffer, capacity, size) == 0 && type == expected;
}

bool ReadNumber(const RegistryKey* key, std::u16string_view name, std::int32_t& value) {
    std::uint8_t bytes[4];
    std::size_t size = 0;
    if (!ReadTyped(key, name, RegType::Number, bytes, sizeof bytes, size) || size != 4) {
        return false;
    }
    value = std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                         std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
    return true;
}

bool ReadFolder(const RegistryKey* key, std::u16string_view name, std::u16string& folder) {
    std::uint8_t bytes[kPathBufferBytes] = {};
    std::size_t size = 0;
    if (!ReadTyped(key, name, RegType::String, bytes, sizeof bytes, size) || size % 2 != 0) {
        return false;
    }
    std::u16string text = platform::StringValueText(bytes, size);
    if (text.size() > kMaxPathChars) return false;
    folder = std::move(text);
    return true;
}

bool ReadDigest(const RegistryKey* key, std::u16string_view name, Digest& digest) {
    Digest bytes;
    std::size_t size = 0;
    if (!ReadTyped(key, name, RegType::Binary, bytes.data(), bytes.size(), size) ||
        size != bytes.size()) {
        return false;
    }
    digest = bytes;
    return true;
}

// The stored type whatever the value's length (Read reports none for an over-long value).
std::optional<RegType> TypeOf(const RegistryKey* key, std::u16string_view name) {
    if (!key) return std::nullopt;
    for (const auto& [valueName, value] : key->Values()) {
        if (valueName == name) return value.type;
    }
    return std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path registryFile, std::u16string programFolder)
    : registryFile_(std::move(registryFile)), programFolder_(std::move(programFolder)) {}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::LoadSettings(Settings& settings) {
    Close();
    key_ = platform::RegistryKey::OpenOrCreate(registryFile_, kSettingsKey);
    RegistryKey* key = key_.get();

    if (!ReadFolder(key, kDataPath, settings.dataPath) ||
        !ReadFolder(key, kBackupPath, settings.backupPath)) {
        settings.dataPath = programFolder_;
        settings.backupPath = programFolder_;
        if (key) {
            key->WriteString(kDataPath, settings.dataPath);
            key->WriteString(kBackupPath, settings.backupPath);
        }
    }

    for (const NumberSetting& number : kNumbers) {
        std::int32_t& member = settings.*number.member;
        if (!ReadNumber(key, number.name, member)) {
            member = number.defaultValue;
            if (key) key->WriteNumber(number.name, member);
        }
    }
    std::int32_t mode = 0;
    if (!ReadNumber(key, kStartUpMode, mode) && key) key->WriteNumber(kStartUpMode, mode);
    settings.SetStartUpMode(mode);

    // Missing, or left as a string by an older build: the default password's digest, binary.
    if (!ReadDigest(key, kHashCode1, settings.hashCode1)) {
        PasswordDigest(DefaultPassword(), settings.hashCode1);
        if (key) key->WriteBinary(kHashCode1, settings.hashCode1.data(), settings.hashCode1.size());
    }

    settings.hasPassword2 = ReadDigest(key, kHashCode2, settings.hashCode2) ? 1 : 0;
    if (!settings.hasPassword2) {
        settings.hashCode2 = {};
        if (TypeOf(key, kHashCode2) == RegType::String) key->DeleteValue(kHashCode2);
    }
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
    if (value == settings.StartUpMode()) return;
    settings.SetStartUpMode(value);
    if (key_) key_->WriteNumber(kStartUpMode, value);
}

void SettingsStore::DeleteValue(std::u16string_view name) {
    if (key_) key_->DeleteValue(name);
}

int SettingsStore::RemoveSettings(platform::MessageSink& messages) {
    if (!messages.AskYesNo(u"레지스트리를 제거하시겠습니까?")) return 1;
    Close();
    if (platform::DeleteRegistryKey(registryFile_, kSettingsKey) != 0) {
        messages.Notify(u"실패하였습니다");
        return -1;
    }
    messages.Notify(u"성공적으로 제거했습니다");
    return 0;
}

void SettingsStore::Close() {
    if (!key_) return;
    key_->Close();
    key_.reset();
}

}  // namespace kov
