#pragma once
// The save record as JSON, for reelport-save: floats that JSON cannot hold go out as their
// IEEE-754 bits, the tutorial stage by name.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/save_data.h"

namespace save_json {

using Json = nlohmann::ordered_json;

// Every member in the save file's order.
Json SaveToJson(const StandardAssets::SaveData& data);

// Starts from a fresh record; every key must name a member and carry a value of its type.
// On failure returns false with one line in `error`.
bool JsonToSave(const Json& in, StandardAssets::SaveData& out, std::string& error);

// Parses JSON text and reads it as a save; "not valid JSON: ..." or JsonToSave's error.
bool ParseSave(std::string_view text, StandardAssets::SaveData& out, std::string& error);

}  // namespace save_json
