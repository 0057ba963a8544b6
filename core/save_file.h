#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/save_data.h"

namespace StandardAssets {

// Every save file has the same layout, so the same size.
constexpr std::size_t kSaveFileSize = 607;

// The save as a .NET-style binary serialization stream; always kSaveFileSize bytes.
std::vector<std::uint8_t> EncodeSaveData(const SaveData& data);

// Accepts exactly the layout EncodeSaveData writes. On failure returns false, leaves `out`
// untouched and puts a one-line reason in `error`.
bool DecodeSaveData(std::span<const std::uint8_t> bytes, SaveData& out, std::string& error);

}  // namespace StandardAssets
