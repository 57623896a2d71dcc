#pragma once
// Reading a registry file within bounds. A settings file holds a few kilobytes; a damaged or
// hostile one (megabytes of blank lines, one endless line) must not cost the start its memory.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileOps.h"

namespace kov::platform {

inline constexpr std::size_t kRegistryMaxLine = 64 * 1024;
inline constexpr std::size_t kRegistryMaxText = 1024 * 1024;
// Stands in the text for a line that passed kRegistryMaxLine, or for everything after the text
// reached kRegistryMaxText: it reads as a line that cannot be read.
inline constexpr std::string_view kRegistryCutLine = "\x01";

struct RegistryFileText {
    std::string text;
    // The text is not the file byte for byte: runs of blank lines were read as one, or parts
    // were cut. Only then does the file need a rewrite for the text's sake.
    bool shortened = false;
};

// The file's lines with every run of blank lines as its first line, at most kRegistryMaxLine
// bytes a line and kRegistryMaxText in all (what passes either reads as kRegistryCutLine), read
// a piece at a time, so memory stays within the bounds whatever the file's size.
ReadStatus ReadRegistryFile(const std::filesystem::path& file, RegistryFileText& out);

// The file's bytes as they stand, for WriteNewFile: a copy that no bound cuts.
FillFunction FileContent(const std::filesystem::path& file);

}  // namespace kov::platform
