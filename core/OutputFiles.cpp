#include "core/OutputFiles.h"

#include "core/CLedgerApp.h"
#include "platform/InstanceLock.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "settings/SettingNames.h"

namespace kov {

platform::OwnFiles LedgerOwnFiles(CLedgerApp& app) {
    // Money.Old and Money.Damaged are stems too: their numbered copies follow them.
    const std::vector<std::string> ledgerStems = {kDataFileName, kBackupFileName, kOldFileName,
                                                  kDamagedFileName, platform::kLockFileName};
    // The run's folders, and those the settings keep: a run on another folder (--data) must
    // not write over the ledger of the stored or the default one either.
    std::vector<std::u16string> folders = {app.settings.dataPath, app.settings.backupPath};
    const auto alsoKept = [&](std::u16string folder) {
        if (!folder.empty()) folders.push_back(std::move(folder));
    };
    alsoKept(app.programFolder());
    if (const platform::RegistryKey* key = app.settingsStore().key()) {
        for (const auto& [name, value] : key->Values()) {
            if (name == setting::kDataPath || name == setting::kBackupPath)
                alsoKept(platform::StringValueText(value.bytes.data(), value.bytes.size()));
        }
    }
    platform::OwnFiles own;
    for (const std::u16string& folder : folders) {
        // "" is the root folder, as FolderFile has it.
        own.places.push_back({folder.empty() ? std::filesystem::path("/")
                                             : std::filesystem::path(platform::ToUtf8(folder)),
                              ledgerStems});
    }
    // The lock lives beside the real Money.Dat, which a link may put in another folder.
    own.places.push_back(
        {CLedgerApp::LockFolderOf(platform::ToUtf8(app.settings.dataPath) + "/"), ledgerStems});
    const std::filesystem::path& registry = app.settingsStore().registryFile();
    if (!registry.empty()) {
        const std::filesystem::path folder = registry.parent_path();
        own.places.push_back(
            {folder.empty() ? std::filesystem::path(".") : folder, {registry.filename().string()}});
    }
    return own;
}

std::u16string OutputRefusal(platform::OutputResult result, const std::filesystem::path& path,
                             std::u16string_view cannotWrite) {
    const std::u16string shown = platform::FromUtf8(path.string());
    switch (result) {
        case platform::OutputResult::Written:
            return {};
        case platform::OutputResult::OwnFile:
            return u"가계부 자신의 파일(자료, 백업, 설정)에는 쓰지 않습니다: " + shown;
        case platform::OutputResult::UnsafeLink:
            return u"다른 사용자가 바꿀 수 있는 폴더의 링크는 따라가지 않습니다: " + shown;
        case platform::OutputResult::Exists:
            return u"이미 있는 파일입니다: " + shown;
        case platform::OutputResult::NoFileName:
        case platform::OutputResult::Failed:
            break;
    }
    return std::u16string(cannotWrite) + u": " + shown;
}

}  // namespace kov
