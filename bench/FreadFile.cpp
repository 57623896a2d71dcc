// The floor every whole-process figure is set beside: a program that reads the file with one
// fread into one buffer of the file's size, as the in-process benchmarks do.
#include <sys/stat.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovarin_fread_file FILE\n");
        return 2;
    }
    struct stat st {};
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f || fstat(fileno(f), &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = std::size_t(st.st_size);
    std::unique_ptr<char[]> buffer(new char[size + 1]);
    const std::size_t got = std::fread(buffer.get(), 1, size, f);
    std::fclose(f);
    // Touch the result so that the read cannot be left out.
    unsigned sum = 0;
    for (std::size_t i = 0; i < got; i += 4096) sum += unsigned(buffer[i]);
    return got == size ? int(sum & 0) : 1;
}
