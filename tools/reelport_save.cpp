// reelport-save: shows a save file as JSON and writes one from JSON, for debugging and support.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/save_data.h"
#include "core/save_file.h"
#include "engine/json_text.h"
#include "platform/device.h"

namespace {

using Json = nlohmann::ordered_json;
using StandardAssets::SaveData;

// JSON on standard input bigger than this is not a save.
constexpr std::size_t kMaxInputBytes = 1024 * 1024;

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
        error = "stage \"" + text + "\" is not one of " + known;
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

// Starts from a fresh record; every key must name a field and carry a value of its type.
bool JsonToSave(const Json& in, SaveData& out, std::string& error) {
    if (!in.is_object()) {
        error = "expected a JSON object with save fields";
        return false;
    }
    SaveData data;
    for (const auto& [key, value] : in.items()) {
        bool known = false, ok = false;
        StandardAssets::ForEachSaveMember(data, [&](const char* name, auto& target) {
            if (known || key != name) return;
            known = true;
            ok = JsonToMember(value, key, target, error);
        });
        if (!known) {
            error = "unknown field \"" + key + "\"";
            return false;
        }
        if (!ok) return false;
    }
    out = data;
    return true;
}

bool ReadStandardInput(std::string& text, std::string& error) {
    text.clear();
    char chunk[4096];
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
        if (text.size() > kMaxInputBytes) {
            error = "standard input is larger than " + std::to_string(kMaxInputBytes) + " bytes";
            return false;
        }
    }
    if (std::cin.bad()) {
        error = "cannot read standard input";
        return false;
    }
    return true;
}

// Error messages from libraries may span lines; keep ours to one.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

int Fail(const std::string& message) {
    std::cerr << "reelport-save: " << OneLine(message) << '\n';
    return 1;
}

int Dump(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!eng::Device::ReadFile(path, bytes, error)) return Fail(error);
    SaveData data;
    if (!StandardAssets::DecodeSaveData(bytes, data, error)) return Fail(path + ": not a valid save: " + error);
    std::cout << SaveToJson(data).dump(2) << '\n';
    return std::cout.flush() ? 0 : Fail("cannot write standard output");
}

int Write(const std::string& path) {
    std::string text;
    std::string error;
    if (!ReadStandardInput(text, error)) return Fail(error);
    Json in;
    try {
        in = Json::parse(text);
    } catch (const Json::exception& e) {
        return Fail("standard input is not valid JSON: " + eng::JsonErrorReason(e));
    }
    SaveData data;
    if (!JsonToSave(in, data, error)) return Fail(error);
    const std::vector<std::uint8_t> bytes = StandardAssets::EncodeSaveData(data);
    if (!eng::Device::WriteFileAtomic(path, bytes, error)) return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Inspect and write Reelport save files."};
    app.footer(
        "JSON fields are those of the save record. `stage` is a name (idle, goBoat, catchFish, goPort,\n"
        "sellFish, upgrade) or a number. Floats are numbers, or IEEE-754 bits as \"0x7fc00000\" for\n"
        "NaN and infinity. `write` starts from a fresh record, so missing fields keep their defaults.");
    app.require_subcommand(1);

    std::string dumpPath;
    CLI::App* dump = app.add_subcommand("dump", "Print a save file as pretty JSON");
    dump->add_option("FILE", dumpPath, "Save file to read")->required();

    std::string writePath;
    CLI::App* write = app.add_subcommand("write", "Read JSON from standard input and write it as a save file");
    write->add_option("FILE", writePath, "Save file to write (replaced atomically)")->required();

    CLI11_PARSE(app, argc, argv);

    try {
        if (*dump) return Dump(dumpPath);
        return Write(writePath);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
