#pragma once
// Content JSON from disk or memory: one reader for scenes, templates, records and animator
// controllers, so the game and the checker reject the same files with the same words.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

// Deeper nesting is refused before the text is built into values: copying and walking a
// value recurses, and the deepest shipped file nests 21 levels.
constexpr int kMaxJsonDepth = 256;

// Parses `text` (comments allowed). On failure returns false and sets `error` to one line,
// "<file>: not valid JSON at line 3, column 7: <reason>" (lines and columns from 1,
// columns in bytes); past the depth limit, "<file>: not valid JSON: nests deeper ...".
bool ParseJsonText(std::string_view text, const std::string& file, nlohmann::json& out, std::string& error);

struct JsonPlace {
    std::size_t line = 1;
    std::size_t column = 1;
};
// Line and column of the byte at `offset`.
JsonPlace PlaceOf(std::string_view text, std::size_t offset);

// The library's exception as one plain line, without its "[json.exception...]" code.
std::string JsonErrorReason(const nlohmann::json::exception& e);

// Reads a content file (at most Device::kDefaultReadLimit bytes) and parses it.
bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::string& error);

}  // namespace eng
