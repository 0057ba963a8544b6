#pragma once
// Random keys of letters and digits from the game's one generator.
#include <string>
#include <string_view>

class RandomGenerator {
public:
    static constexpr std::string_view glyphs = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr int keyLength = 16;

    static std::string GenerateRandomKey();
};
