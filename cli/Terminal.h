#pragma once
// The controlling terminal, for what only the person at it may answer (a password, a
// confirmation), whatever standard input is.
#include <optional>
#include <string>
#include <string_view>

namespace kov::cli {

// /dev/tty opened for reading and writing; -1 when there is no terminal.
int OpenTerminal();
void WriteTerminal(int tty, std::string_view text);
// One line typed on tty, without its end (nor a final "\r"); nullopt when the terminal ends
// first.
std::optional<std::string> ReadTerminalLine(int tty);

}  // namespace kov::cli
