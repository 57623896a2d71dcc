/*
 * Byte-level reads and writes on the terminal's descriptor, which the caller owns and closes.
 */
#include "cli/Terminal.h"

#include <fcntl.h>
#include <unistd.h>

namespace kov::cli {

int OpenTerminal() { return open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY); }

void WriteTerminal(int tty, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(tty, text.data(), text.size());
        if (n <= 0) return;
        // write may take only part of the text, so the loop sends the rest.
        text.remove_prefix(std::size_t(n));
    }
}

std::optional<std::string> ReadTerminalLine(int tty) {
    std::string line;
    char c;
    for (;;) {
        const ssize_t n = read(tty, &c, 1);
        // Characters typed before the end are dropped.
        if (n <= 0) return std::nullopt;
        if (c == '\n') break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace kov::cli
