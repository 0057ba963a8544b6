#include "tools/save_json.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "engine/json_text.h"

namespace save_json {

using StandardAssets::SaveData;

namespace {

// A name from the input as JSON writes it: quoted, control characters escaped.
std::string Quoted(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

struct StageName {
    TutorialStage stage;
    const char* name;
};
constexpr std::array<StageName, 6> kStageNames = {{
    {TutorialStage::idle, "idle"},
    {TutorialStage::goBoat, "goBoat"},
    {TutorialStage::catchFish, "catchFish"},
    {TutorialStage::goPort, "goPort"},
    {TutorialStage::sellFish, "sellFish"},
    {TutorialStage::upgrade, "upgrade"},
}};

// JSON has no NaN or infinity, so those go out as their IEEE-754 bits, "0x7fc00000".
std::string FloatBitsText(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
    return text;
}

// Finite floats go out as the shortest decimal that reads back to the same bits.
Json FloatToJson(float value) {
    if (!std::isfinite(value)) return FloatBitsText(value);
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    std::from_chars(text, printed.ptr, shortest);
    if (std::bit_cast<std::uint32_t>(static_cast<float>(shortest)) == std::bit_cast<std::uint32_t>(value))
        return shortest;
    return static_cast<double>(value);  // Exact; longer but still reads back to the same bits.
}

Json StageToJson(TutorialStage stage) {
    for (const StageName& s : kStageNames)
        if (s.stage == stage) return s.name;
    return static_cast<std::int32_t>(stage);  // The file allows any number; show it as it is.
}

}  // namespace

// In the save file's order, so the dump reads like the file.
Json SaveToJson(const SaveData& data) {
    Json out = Json::object();
    StandardAssets::ForEachSaveMember(data, [&](const char* name, const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, float>) {
            out[name] = FloatToJson(value);
        } else if constexpr (std::is_same_v<Value, StandardAssets::Stage>) {
            out[name] = StageToJson(value.tutorialStage);
        } else {
            out[name] = value;
        }
    });
    return out;
}

namespace {

std::optional<std::int32_t> JsonToInt32(const Json& value, const std::string& name, std::string& error) {
    if (!value.is_number_integer()) {
        error = name + " must be an integer";
        return std::nullopt;
    }
    const bool inRange = value.is_number_unsigned()
                             ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                             : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                   value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!inRange) {
        error = name + " is out of range for a 32-bit integer: " + value.dump();
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

std::optional<float> JsonToFloat(const Json& value, const std::string& name, std::string& error) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        std::uint32_t bits = 0;
        const char* end = text.data() + text.size();
        const bool hex = text.size() == 10 && text.starts_with("0x") &&
                         std::from_chars(text.data() + 2, end, bits, 16).ptr == end;
        if (!hex) {
            error = name + " must be a number or IEEE-754 bits written as \"0x\" and 8 hex digits";
            return std::nullopt;
        }
        return std::bit_cast<float>(bits);
    }
    if (!value.is_number()) {
        error = name + " must be a number";
        return std::nullopt;
    }
    // Decimals a little above the largest float still round to it (the shortest form of
    // FLT_MAX is one); from half a step above it they would round to infinity.
    constexpr double kLargestFloat = std::numeric_limits<float>::max();
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    const double number = value.get<double>();
    if (!(std::fabs(number) < kRoundsToInfinity)) {
        error = name + " is out of range for a float: " + value.dump();
        return std::nullopt;
    }
    if (std::fabs(number) > kLargestFloat) return static_cast<float>(std::copysign(kLargestFloat, number));
    return static_cast<float>(number);
}

std::optional<TutorialStage> JsonToStage(const Json& value, std::string& error) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        for (const StageName& s : kStageNames)
            if (text == s.name) return s.stage;
        std::string known;
        for (const StageName& s : kStageNames) known += std::string(known.empty() ? "" : ", ") + s.name;
        error = "stage " + Quoted(text) + " is not one of " + known;
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const std::optional<std::int32_t> number = JsonToInt32(value, "stage", error);
        if (!number) return std::nullopt;
        return static_cast<TutorialStage>(*number);
    }
    error = "stage must be a stage name or an integer";
    return std::nullopt;
}

// One field's value into its member of the record; false with `error` set when the value
// does not fit the member's type.
template <class Member>
bool JsonToMember(const Json& value, const std::string& key, Member& target, std::string& error) {
    if constexpr (std::is_same_v<Member, bool>) {
        if (!value.is_boolean()) {
            error = key + " must be true or false";
            return false;
        }
        target = value.template get<bool>();
        return true;
    } else if constexpr (std::is_same_v<Member, std::int32_t>) {
        const auto number = JsonToInt32(value, key, error);
        if (number) target = *number;
        return number.has_value();
    } else if constexpr (std::is_same_v<Member, float>) {
        const auto number = JsonToFloat(value, key, error);
        if (number) target = *number;
        return number.has_value();
    } else {
        const auto stage = JsonToStage(value, error);
        if (stage) target.tutorialStage = *stage;
        return stage.has_value();
    }
}

}  // namespace

bool JsonToSave(const Json& in, SaveData& out, std::string& error) {
    if (!in.is_object()) {
        error = "expected a JSON object with save fields";
        return false;
    }
    SaveData data;
    for (const auto& item : in.items()) {
        // Named, not bound: clang 14 (the fuzz build) cannot capture structured bindings.
        const std::string& key = item.key();
        const Json& value = item.value();
        bool known = false, ok = false;
        StandardAssets::ForEachSaveMember(data, [&](const char* name, auto& target) {
            if (known || key != name) return;
            known = true;
            ok = JsonToMember(value, key, target, error);
        });
        if (!known) {
            error = "unknown field " + Quoted(key);
            return false;
        }
        if (!ok) return false;
    }
    out = data;
    return true;
}

bool ParseSave(std::string_view text, SaveData& out, std::string& error) {
    Json in;
    try {
        in = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        error = "not valid JSON: " + eng::JsonErrorReason(e);
        return false;
    }
    return JsonToSave(in, out, error);
}

}  // namespace save_json
