#include "cli/SettingsReset.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/CliSupport.h"
#include "cli/Terminal.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

namespace kov::cli {
namespace {

// Yes only for y, yes or 예; nullopt when there is no terminal to ask on.
std::optional<bool> Confirm(const std::filesystem::path& file) {
    const int tty = OpenTerminal();
    if (tty < 0) return std::nullopt;
    WriteTerminal(tty, "설정 파일 " + ShownText(file.string()) +
                           "의 설정을 모두 지우겠습니까? 폴더와 패스워드를 비롯한 모든 설정이 "
                           "처음 상태로 돌아갑니다 (자료 파일은 지우지 않습니다) [y/N]: ");
    const std::optional<std::string> answer = ReadTerminalLine(tty);
    close(tty);
    return answer && (*answer == "y" || *answer == "Y" || *answer == "yes" || *answer == "예");
}

// Where file's chain of links ends when it is a link to nothing; nullopt otherwise.
std::optional<std::string> DanglingLink(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(file, ec) || std::filesystem::exists(file, ec) || ec)
        return std::nullopt;
    std::filesystem::path end = file;
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(end, ec); ++hop) {
        const std::filesystem::path next = std::filesystem::read_symlink(end, ec);
        if (ec) break;
        end = next.is_absolute() ? next : end.parent_path() / next;
    }
    return end.string();
}

}  // namespace

void SettingsReset::Define(CLI::App& cli, Options&) {
    reset_ =
        cli.get_subcommand("settings")
            ->add_subcommand(
                "reset", "설정을 모두 지움 (터미널에서 확인, 이전 파일은 registry.reg.bad로 남김)");
    reset_->add_flag("--yes", yes_, "묻지 않고 지움");
}

int SettingsReset::Run(Runner& runner) {
    const std::filesystem::path& file = runner.registryFile();
    std::error_code ec;
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
        runner.out() << "지울 설정이 없습니다: " << ShownText(file.string()) << '\n';
        return 0;
    }
    // A link that leads nowhere holds no settings to clear, but the program still reads it as
    // its settings file: saying "cleared" would be untrue, and the user must mend the link.
    if (const std::optional<std::string> dangling = DanglingLink(file)) {
        return runner.Fail("설정 파일 " + file.string() + "은(는) 없는 파일 " + *dangling +
                           "을(를) 가리키는 링크라 지울 설정이 없습니다. 링크를 고치거나 지워 "
                           "주십시오");
    }
    if (!yes_) {
        const std::optional<bool> yes = Confirm(file);
        if (!yes) {
            return runner.Fail(
                "확인을 물을 터미널이 없습니다. 묻지 않고 지우려면 --yes를 붙이십시오");
        }
        if (!*yes) return runner.Fail("설정을 지우지 않았습니다");
    }
    std::filesystem::path kept;
    if (platform::DeleteRegistryKey(file, kSettingsKey, &kept) != 0) {
        return runner.Fail("설정을 지울 수 없습니다 (" + file.string() +
                           "을(를) 읽거나 보관하거나 다시 쓸 수 없음)");
    }
    if (kept.empty()) {
        // The file went away meanwhile: nothing was cleared or kept.
        runner.out() << "지울 설정이 없습니다: " << ShownText(file.string()) << '\n';
        return 0;
    }
    runner.out() << "설정을 지웠습니다. 이전 설정 파일은 " << ShownText(kept.string())
                 << "에 보관했습니다. 다음 실행부터 설정은 처음 상태입니다\n";
    return 0;
}

}  // namespace kov::cli
