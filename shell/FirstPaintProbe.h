#pragma once
// For the start-up benchmark (scripts/bench-process.sh): with KOVARIN_EXIT_AT_FIRST_PAINT set
// to "menu", the program prints on stderr the milliseconds from its start to the end of the
// main menu's first paint and ends there; with "newentry" the main menu opens the new-entry
// screen at once and the new-entry screen's first paint is timed instead. Nothing is saved or
// changed on the way. Meant for QT_QPA_PLATFORM=offscreen; unset, it does nothing.
#include <chrono>

namespace kov {

// Installs the probe on the application when the variable asks for it.
void InstallFirstPaintProbe(std::chrono::steady_clock::time_point start);

}  // namespace kov
