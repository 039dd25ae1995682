#pragma once
// NRBF objects as JSON, for tools: {"member": value, ...} in the stream's
// member order, with the names as stored. Nested objects are JSON objects,
// arrays JSON arrays, null is null. Floats print as the shortest text that
// reads back to the same value; NaN and the infinities, which JSON lacks,
// are the strings "NaN", "Infinity" and "-Infinity".
#include <nlohmann/json.hpp>

#include "engine/prefs/Nrbf.h"

namespace engine::nrbf {

nlohmann::ordered_json ToJson(const Object& object);

// The object of `type` that `json` describes. Every member must be given,
// with a value that fits its declared type exactly (no rounding of integers,
// no out-of-range numbers); unknown members are refused. Throws Error naming
// the member at fault.
Object FromJson(const nlohmann::ordered_json& json, const ClassSchema& type, const TypeTable& types);

}  // namespace engine::nrbf
