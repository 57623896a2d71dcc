#pragma once
// An entry as a JSON object whose keys are the record's field names.
#include <nlohmann/json.hpp>

#include "core/Records.h"

namespace kov::cli {

nlohmann::ordered_json EntryToJson(const DatRecord& entry);

}  // namespace kov::cli
