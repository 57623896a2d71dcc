#pragma once
// An entry as a JSON object whose keys are the record's field names, both ways.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/Records.h"

namespace kov::cli {

nlohmann::ordered_json EntryToJson(const DatRecord& entry);

// Reads one JSON line with the keys of EntryToJson into a fresh entry; a missing key means 0
// or empty. "" when the line is a valid entry, otherwise why it is not (Korean); entry is
// only meaningful on "".
std::string EntryFromJson(std::string_view line, DatRecord& entry);

}  // namespace kov::cli
