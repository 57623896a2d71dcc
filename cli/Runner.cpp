#include "cli/Runner.h"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "cli/CliSupport.h"
#include "cli/PasswordGate.h"
#include "platform/ProcessEnd.h"
#include "platform/Text.h"
#include "settings/SettingNames.h"

namespace kov::cli {
namespace {

// The stored folders that cannot be used, named with their values, and the way round them.
std::u16string DamagedFoldersText(const SettingsDamage& damage) {
    std::u16string text = u"설정의 폴더를 쓸 수 없습니다: ";
    const std::pair<std::u16string_view, const FolderDamage*> folders[] = {
        {setting::kDataPath, &damage.dataPath}, {setting::kBackupPath, &damage.backupPath}};
    bool first = true;
    for (const auto& [name, folder] : folders) {
        if (folder->problem == FolderProblem::None) continue;
        if (!first) text += u", ";
        text += DescribeFolderDamage(name, *folder);
        first = false;
    }
    return text + u". 이번 실행에 쓸 자료 폴더를 --data DIR로 주십시오";
}

constexpr std::u16string_view kSharedText =
    u"%s 폴더를 다른 Kovarin이 사용하고 있어 마지막으로 저장된 내용을 보여 줍니다";

}  // namespace

Runner::~Runner() {
    if (app_ && env_.processEndsAfter) {
        // Left undestroyed on purpose: the process is about to end and takes the memory with
        // it, while freeing a large ledger would walk every node. The folder and the settings
        // are released as usual.
        app_->ShutDown();
        platform::LeaveUndestroyed(std::move(app_));
    }
}

int Runner::Open(Access access) {
    std::u16string folder;
    if (!options_.dataFolder.empty()) {
        folder = platform::FromUtf8(DataFolder(options_.dataFolder));
    }
    // No command shows the entry pages' histories.
    app_ = std::make_unique<CLedgerApp>(CLedgerApp::Services{
        env_.clock, &messages_, env_.registryFile, platform::FromUtf8(env_.programFolder.string()),
        CLedgerApp::Services::Histories::Never});
    PasswordGate password(*env_.in, options_.passwordStdin);
    // The password is checked before the data folder is even looked at.
    const auto gate = [&] { return !app_->settings.askPassword || password.Ask(app_->settings); };
    // A folder named for this run may be mistyped: no new ledger there unless asked for. The
    // default folder gets its ledger at the first start, as the window makes it.
    CLedgerApp::FolderUse use;
    use.share = access == Access::Read;
    use.create = folder.empty() || options_.create;
    const int started = app_->StartUp(folder, gate, use);
    if (started == CLedgerApp::kLocked) return Fail(password.failure());
    if (started == CLedgerApp::kNoLedger) {
        const std::u16string missing = u"자료 폴더 " + app_->settings.dataPath + u"에 " +
                                       platform::FromUtf8(kDataFileName) + u"가 없습니다";
        if (access == Access::Read) return Fail(missing + u" (폴더 이름을 확인해 주십시오)");
        return Fail(missing + u". 이 폴더에 새 장부를 만들려면 --create를 붙여 주십시오");
    }
    if (started == CLedgerApp::kSettingsDamaged) {
        return Fail(DamagedFoldersText(app_->settingsStore().damage()));
    }
    if (started != 0) return kExitLedger;  // the core has said why
    if (app_->settings.askPassword) app_->unlocked = true;

    // Only a reading command shares the folder; said also when what it read is damaged.
    if (app_->heldElsewhere()) {
        messages_.Print(platform::FormatMessage(kSharedText, app_->settings.dataPath));
    }
    switch (app_->readOnly()) {
        case CLedgerApp::ReadOnly::No:
            return 0;
        case CLedgerApp::ReadOnly::Damaged:
            damaged_ = true;
            messages_.Print(app_->DamageMessage());
            if (access != Access::Write) return 0;
            refusedReadOnly_ = true;
            return Fail("장부가 읽기 전용이라 이 명령은 아무것도 바꾸지 않습니다");
        case CLedgerApp::ReadOnly::FolderOnly:
            if (access == Access::Read) return 0;
            refusedReadOnly_ = true;
            return Fail(u"자료 폴더 " + app_->settings.dataPath +
                        u"에 쓸 수 없어 장부가 읽기 전용입니다: 이 명령은 아무것도 바꾸지 "
                        u"않습니다");
        case CLedgerApp::ReadOnly::NoLocking:
            if (access == Access::Read) {
                messages_.Print(app_->NoLockingMessage());
                return 0;
            }
            refusedReadOnly_ = true;
            return Fail(app_->NoLockingMessage() + u": 이 명령은 아무것도 바꾸지 않습니다");
        case CLedgerApp::ReadOnly::Shared:
            return 0;
    }
    return 0;
}

int Runner::Fail(std::string_view text) {
    *env_.err << "kovarin-cli: " << ShownText(text) << '\n';
    return kExitLedger;
}

int Runner::Fail(std::u16string_view text) { return Fail(platform::ToUtf8(text)); }

std::string Runner::DataFolder(const std::string& given) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(given, ec).lexically_normal();
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const auto status = std::filesystem::status(text, ec);
    if (std::filesystem::exists(status)) {
        // Reading is enough: a folder that cannot be written opens read-only (StartUp), and
        // Open refuses the writing commands there.
        if (!std::filesystem::is_directory(status) || ::access(text.c_str(), R_OK | X_OK) != 0) {
            throw CliError{"자료 폴더를 읽고 쓸 수 없습니다: " + given};
        }
    }
    return text == "/" ? std::string() : text;
}

}  // namespace kov::cli
