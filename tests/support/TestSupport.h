#pragma once
// Small helpers shared by the tests: a throwaway folder and whole-file reads.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kov::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::string ReadText(const std::filesystem::path& file);

// The seed the environment variable gives (to repeat a run), else a new one every run.
std::uint64_t SeedFrom(const char* variable);

}  // namespace kov::test
