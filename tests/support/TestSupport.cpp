/*
 * Makes and removes throwaway folders, reads and writes whole files in binary mode so that the
 * bytes pass unchanged, and draws a random seed that an environment variable can pin.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kov::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovarin-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the writable buffer, and path_ is
    // copied only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away the folder's own permissions, which would stop the removal.
    // Errors go to ec, so the destructor does not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint64_t SeedFrom(const char* variable) {
    if (const char* text = std::getenv(variable); text != nullptr && *text != 0) {
        // Base 0 reads the prefix: "0x10" gives 16, "010" gives 8.
        return std::strtoull(text, nullptr, 0);
    }
    std::random_device device;
    return (std::uint64_t{device()} << 32) | device();
}

}  // namespace kov::test
