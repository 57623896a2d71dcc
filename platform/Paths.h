#pragma once
// Where the desktop keeps what the device kept in its registry and beside its program file.
#include <filesystem>

namespace kov::platform {

// $XDG_CONFIG_HOME/Kovarin/registry.reg, default ~/.config/Kovarin/registry.reg.
std::filesystem::path DefaultRegistryFile();
// $XDG_DATA_HOME/Kovarin, default ~/.local/share/Kovarin: the default data and backup folder.
std::filesystem::path DefaultProgramFolder();

}  // namespace kov::platform
