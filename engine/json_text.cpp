#include "engine/json_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/device.h"

namespace eng {

using nlohmann::json;

namespace {

// Walks the text without building it: stops at the first level past the limit, and keeps
// where the first syntax error is, which the library's own messages give only for some.
class FirstProblem : public nlohmann::json_sax<json> {
public:
    bool tooDeep = false;
    bool failed = false;
    std::size_t offset = 0;  // byte where the error was found
    bool numberOverflow = false;
    std::string reason;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        failed = true;
        // `position` counts the bytes read: a syntax error stops on its byte, an
        // overflowing number (406) just after its last digit.
        numberOverflow = e.id == 406;
        offset = position > 0 ? position - 1 : 0;
        reason = JsonErrorReason(e);
        return false;
    }

private:
    bool Enter() {
        tooDeep = ++depth_ > kMaxJsonDepth;
        return !tooDeep;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int depth_ = 0;
};

// The library's syntax messages carry their own "parse error at line 1, column 2: ";
// ours put the place first, so it is dropped from the reason.
std::string WithoutLibraryPlace(const std::string& reason) {
    if (!reason.starts_with("parse error")) return reason;
    std::size_t colon = reason.find(": ");
    return colon == std::string::npos ? reason : reason.substr(colon + 2);
}

// The first byte of the number that ends at `end`.
std::size_t NumberStart(std::string_view text, std::size_t end) {
    std::size_t start = std::min(end, text.size());
    while (start > 0 && std::string_view("0123456789+-.eE").find(text[start - 1]) != std::string_view::npos) --start;
    return start;
}

}  // namespace

std::string JsonErrorReason(const json::exception& e) {
    std::string text = e.what();
    std::size_t end = text.find("] ");
    if (text.starts_with("[json.exception.") && end != std::string::npos) text = text.substr(end + 2);
    // "number overflow parsing '1e400'": a number no double holds.
    constexpr std::string_view kOverflow = "number overflow parsing '";
    if (text.starts_with(kOverflow) && text.ends_with("'"))
        text = "the number " + text.substr(kOverflow.size(), text.size() - kOverflow.size() - 1) + " is out of range";
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

JsonPlace PlaceOf(std::string_view text, std::size_t offset) {
    std::string_view before = text.substr(0, std::min(offset, text.size()));
    std::size_t lineStart = before.rfind('\n');
    JsonPlace place;
    place.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    place.column = offset + 1 - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
    return place;
}

bool ParseJsonText(std::string_view text, const std::string& file, json& out, std::string& error) {
    FirstProblem problem;
    json::sax_parse(text.begin(), text.end(), &problem, json::input_format_t::json, true, true);
    if (problem.tooDeep) {
        error = file + ": not valid JSON: nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    if (problem.failed) {
        std::size_t at = problem.numberOverflow ? NumberStart(text, problem.offset + 1) : problem.offset;
        JsonPlace place = PlaceOf(text, at);
        error = file + ": not valid JSON at line " + std::to_string(place.line) + ", column " +
                std::to_string(place.column) + ": " + WithoutLibraryPlace(problem.reason);
        return false;
    }
    try {
        out = json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const json::exception& e) {
        error = file + ": not valid JSON: " + JsonErrorReason(e);
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::string& file, json& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!Device::ReadFile(file, bytes, reason)) {
        error = file + ": cannot be read (" + reason + ")";
        return false;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ParseJsonText(text, file, out, error);
}

}  // namespace eng
