#include "engine/json_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace eng {
namespace {

// nlohmann's message starts with its own tag and position; keep only what went wrong.
std::string Reason(const std::string& what) {
    std::size_t at = what.find("column ");
    if (at != std::string::npos) at = what.find(": ", at);
    if (at != std::string::npos) return what.substr(at + 2);
    std::size_t tag = what.find("] ");
    return tag == std::string::npos ? what : what.substr(tag + 2);
}

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, bool allowComments) {
    try {
        out = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, allowComments);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` is the 1-based offset of the character that broke the parse.
        std::size_t offending = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        std::string_view before = text.substr(0, offending);
        std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        std::size_t lineStart = before.rfind('\n');
        std::size_t column = lineStart == std::string_view::npos ? offending + 1 : offending - lineStart;
        error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": not valid JSON (" +
                Reason(e.what()) + ")";
        return false;
    }
}

bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::vector<std::string>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(file + ": cannot be read");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    if (!ParseJsonText(buffer.str(), out, error, true)) {
        errors.push_back(file + ": " + error);
        return false;
    }
    return true;
}

}  // namespace eng
