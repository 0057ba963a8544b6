// reelport-sounds: writes the game's synthesised effects as WAV files, to listen to them
// or measure them outside the game. The game makes the same samples when its sound opens.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sound_device.h"
#include "engine/sound_synth.h"

namespace {

// Samples per second, used both for the synthesis and in the WAV header; if the two differed, the
// effects would play at the wrong pitch and speed.
constexpr int kRate = 44100;

// WAV numbers are little-endian; writing the low byte first by hand gives the same file on any
// host.
void Put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xffff));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// 16-bit mono PCM.
bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    // Binary mode keeps sample bytes that happen to equal a newline from being translated on some
    // platforms.
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. Three samples give 6 data bytes, a size of 42 and a file of 50
    // bytes.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    // Bytes per second: two for each mono sample.
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    // Clamping comes before scaling, as a louder sample would not fit 16 bits; -1 becomes -32767.
    for (float v : samples) Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767)));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the game's sound effects as WAV files"};
    std::string folder;
    app.add_option("folder", folder, "where the .wav files go (made if missing)")->required();
    CLI11_PARSE(app, argc, argv);
    std::error_code error;
    // The error is not examined here: if the folder cannot be made, opening the first file in it
    // fails and is reported below.
    std::filesystem::create_directories(folder, error);
    int written = 0;
    for (int e = 0; e < eng::kSoundEffectCount; ++e) {
        const auto effect = static_cast<eng::SoundEffect>(e);
        // The coin effect is written once per pitch step with the step in its name; the others get
        // one file without a suffix.
        const int variants = effect == eng::SoundEffect::Coin ? eng::kCoinPitchSteps : 1;
        for (int step = 0; step < variants; ++step) {
            std::string name = eng::Sound::EffectName(effect);
            if (variants > 1) name += "-" + std::to_string(step);
            const auto path = std::filesystem::path(folder) / (name + ".wav");
            if (!WriteWav(path, eng::SynthesiseEffect(effect, step, kRate))) {
                std::fprintf(stderr, "reelport-sounds: cannot write %s\n", path.c_str());
                // Stops at the first failure; files already written stay in the folder.
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d effects written to %s\n", written, folder.c_str());
    return 0;
}
