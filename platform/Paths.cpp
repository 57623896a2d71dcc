#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kov::platform {
namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

// An XDG base folder: the variable when it holds an absolute path, otherwise the fallback.
std::filesystem::path BaseFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    return HomeFolder() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path DefaultRegistryFile() {
    return BaseFolder("XDG_CONFIG_HOME", ".config") / "Kovarin" / "registry.reg";
}

std::filesystem::path DefaultProgramFolder() {
    return BaseFolder("XDG_DATA_HOME", ".local/share") / "Kovarin";
}

}  // namespace kov::platform
