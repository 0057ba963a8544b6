#pragma once
// Content JSON from text, with syntax errors that say where they are: a content file may
// be a hundred kilobytes long.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// False on a syntax error, with `error` as "line 3, column 7: not valid JSON (what was
// wrong)"; lines and columns count from 1, columns in bytes.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, bool allowComments);

// Scene, template and record files (comments allowed); errors start with the file.
bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::vector<std::string>& errors);

}  // namespace eng
