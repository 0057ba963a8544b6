// reelport-save: shows a save file as JSON and writes one from JSON, for debugging and support.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/save_data.h"
#include "core/save_file.h"
#include "platform/device.h"
#include "tools/save_json.h"

namespace {

using StandardAssets::SaveData;

// JSON on standard input bigger than this is not a save.
constexpr std::size_t kMaxInputBytes = 1024 * 1024;

// Replaces text with all of standard input. The size is checked after each chunk, so at most one
// chunk beyond the limit is ever held.
bool ReadStandardInput(std::string& text, std::string& error) {
    text.clear();
    char chunk[4096];
    // The last, partly filled read counts as failed, yet its bytes matter. For 5000 bytes the
    // first read gives 4096, the second fails with 904 in the chunk, and the third fails with 0
    // and ends the loop.
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
        if (text.size() > kMaxInputBytes) {
            error = "standard input is larger than " + std::to_string(kMaxInputBytes) + " bytes";
            return false;
        }
    }
    // Reaching the end also sets the fail state, so only the bad state tells a real read error
    // from a normal finish.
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

// Returns the exit code as well, so callers can report and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "reelport-save: " << OneLine(message) << '\n';
    return 1;
}

// Decodes the whole file before printing, so an invalid save leaves standard output empty.
int Dump(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!eng::Device::ReadFile(path, bytes, error)) return Fail(error);
    SaveData data;
    if (!StandardAssets::DecodeSaveData(bytes, data, error)) return Fail(path + ": not a valid save: " + error);
    std::cout << save_json::SaveToJson(data).dump(2) << '\n';
    // Output is buffered, and a full disk or closed pipe may show only at the flush; without this
    // check a cut-off dump could exit with 0.
    return std::cout.flush() ? 0 : Fail("cannot write standard output");
}

// The input is read, parsed and encoded before the target is touched, so bad JSON leaves an
// existing save as it was.
int Write(const std::string& path) {
    std::string text;
    std::string error;
    if (!ReadStandardInput(text, error)) return Fail(error);
    SaveData data;
    if (!save_json::ParseSave(text, data, error))
        return Fail(error.starts_with("not valid JSON") ? "standard input is " + error : error);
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

    // Returns from main by itself for help and for bad arguments.
    CLI11_PARSE(app, argc, argv);

    try {
        // Exactly one subcommand is required, so when it is not dump it must be write.
        if (*dump) return Dump(dumpPath);
        return Write(writePath);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
