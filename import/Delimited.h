#pragma once
// CSV and TSV: records of cells, as spreadsheet programs write them (a quoted cell may hold the
// delimiter, doubled quotes and line breaks; a record is then more than one line).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kov::import {

// A sheet as the readers give it: its records in file order, each numbered from 1 (a record
// whose quoted cell holds a line break is still one record).
struct Sheet {
    std::vector<std::vector<std::string>> rows;
};

// Limits that keep a hostile file's memory bounded.
inline constexpr std::size_t kMaxCellBytes = 4096;
inline constexpr std::size_t kMaxCells = 4'000'000;

struct DelimitedResult {
    Sheet sheet;
    // "" when read; else why not, with badRow the 1-based record it stopped at.
    std::string error;
    std::size_t badRow = 0;
};

// The delimiter of text: a tab when its first non-blank line holds more tabs than commas,
// else a comma.
char GuessDelimiter(std::string_view text);

// Reads UTF-8 text (see TextDecode.h) as records; delimiter 0: guessed.
DelimitedResult ReadDelimited(std::string_view text, char delimiter = 0);

}  // namespace kov::import
