#include "engine/json_text.h"

#include <cstdint>
#include <vector>

#include "platform/device.h"

namespace eng {

using nlohmann::json;

namespace {

// Walks the text without building it, to stop at the first level past the limit.
class DepthCheck : public nlohmann::json_sax<json> {
public:
    bool tooDeep = false;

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
    // Syntax errors are reported by the real parse, with their position.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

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

bool ParseJsonText(std::string_view text, const std::string& file, json& out, std::string& error) {
    DepthCheck depth;
    json::sax_parse(text.begin(), text.end(), &depth, json::input_format_t::json, true, true);
    if (depth.tooDeep) {
        error = file + ": not valid JSON: nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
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
