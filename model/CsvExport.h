#pragma once
// The entries as a CSV table for spreadsheets: UTF-8 with a byte order mark (so that a
// spreadsheet program reads the Korean text as such), a header row, one row per entry with
// the fields of an entry record, dates as YYYY-MM-DD, whole numbers without separators, and
// fields quoted as RFC 4180 has it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/EntryList.h"
#include "core/Format.h"

namespace kov {

class CsvExport {
public:
    // The entries from `from` to `to` (both included; an open end reaches as far as dates go).
    // listed, when given, receives how many rows follow the header.
    static std::string Table(const EntryList& entries, const std::optional<Date>& from,
                             const std::optional<Date>& to, std::size_t* listed = nullptr);
    // One field: quoted when it holds a comma, a quote, a line break or a blank at either end,
    // a quote doubled.
    static std::string Field(std::string_view text);
};

}  // namespace kov
