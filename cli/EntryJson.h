#pragma once
// An entry as a JSON object whose keys are the record's field names, both ways.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli/JsonWriter.h"
#include "core/Records.h"

namespace kov::cli {

nlohmann::ordered_json EntryToJson(const DatRecord& entry);
// The same object written straight out, byte for byte as Dump(EntryToJson(entry)).
void WriteEntryJson(JsonWriter& out, const DatRecord& entry);

// The longest line `add` takes, in bytes (its line end not counted); an entry's JSON with every
// text at its longest is some kilobytes, far below it.
constexpr std::size_t kMaxEntryLine = 64 * 1024;
// Why a longer line is refused (Korean), for the reader that skips it unread.
std::string OverlongLineReason();

// Reads one JSON line with the keys of EntryToJson into a fresh entry; a missing key means 0
// or empty. A line longer than kMaxEntryLine, or nested deeper than an entry's flat object
// could be, is refused before it is parsed. "" when the line is a valid entry, otherwise why it is
// not (Korean); entry is only meaningful on "".
std::string EntryFromJson(std::string_view line, DatRecord& entry);

}  // namespace kov::cli
