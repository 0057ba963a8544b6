#pragma once
#include <string>
#include <string_view>
#include <vector>

// The engine's debug log: info, warning and error entries.
namespace eng::Log {

enum class Level { Info, Warning, Error };

struct Entry {
    Level level;
    std::string text;
};

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

// Where entries go besides the in-memory list: the runner prints them.
void SetEcho(bool echo);
// Echoed entries start with this clock's reading in seconds (the runner's real time).
void SetEchoClock(double (*clock)());
// Every entry since the last Clear(); tests read this.
const std::vector<Entry>& Entries();
void Clear();
// True when some entry's text equals `text` exactly.
bool Contains(std::string_view text);
const char* LevelName(Level level);

}  // namespace eng::Log
