/*
 * Keeps messages in one in-memory list and, with echo on, prints them too. Info, Warning and Error
 * go through Write, which stores before it prints, so Entries and Contains do not depend on echo.
 */
#include "platform/log.h"

#include <cstdio>

namespace eng::Log {
namespace {
// Built on first call, so static initializers in other files can already log.
std::vector<Entry>& Store() {
    static std::vector<Entry> entries;
    return entries;
}
bool g_echo = false;
double (*g_clock)() = nullptr;

void Write(Level level, std::string_view text) {
    Store().push_back({level, std::string(text)});
    if (g_echo) {
        std::FILE* out = level == Level::Info ? stdout : stderr;
        // The text is printed by length, since a string_view need not end in a zero byte.
        if (g_clock)
            std::fprintf(out, "%8.3f [%s] %.*s\n", g_clock(), LevelName(level), static_cast<int>(text.size()), text.data());
        else
            std::fprintf(out, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
}
}  // namespace

void Info(std::string_view text) { Write(Level::Info, text); }
void Warning(std::string_view text) { Write(Level::Warning, text); }
void Error(std::string_view text) { Write(Level::Error, text); }
void SetEcho(bool echo) { g_echo = echo; }
void SetEchoClock(double (*clock)()) { g_clock = clock; }
const std::vector<Entry>& Entries() { return Store(); }
void Clear() { Store().clear(); }

// Matches a whole message, not a part: "load" does not find "load failed".
bool Contains(std::string_view text) {
    for (const Entry& e : Store())
        if (e.text == text) return true;
    return false;
}

const char* LevelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}

}  // namespace eng::Log
