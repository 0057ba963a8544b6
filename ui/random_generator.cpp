/*
 * Builds a key by drawing each character separately from glyphs, so repeats can occur.
 */
#include "ui/random_generator.h"

#include "platform/random.h"

std::string RandomGenerator::GenerateRandomKey() {
    std::string key(keyLength, ' ');
    for (char& c : key) c = glyphs[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(glyphs.size())))];
    return key;
}
