#pragma once
// The player's sound switch, kept in a small text file of its own beside the save (the
// save file's layout is fixed), read at start-up and written when the switch is pressed:
//
//   # Reelport sound settings
//   muted = true
#include <string>
#include <string_view>

struct SoundSettings {
    bool muted = false;

    // The file's text; anything it cannot take (an unknown key, a value that is not true or
    // false, a line without "=", a file too long to be one) gives `problem` and defaults.
    static bool Parse(std::string_view text, SoundSettings& out, std::string& problem);
    std::string Format() const;

    // <data folder>/sound.cfg
    static std::string Path();
    // Reads the file and sets the game's sound from it. No file: defaults, quietly; a file
    // that cannot be read or taken: defaults and one warning that names it.
    static SoundSettings Load();
    // The mute switch as eng::Sound has it now, written atomically.
    static bool SaveCurrent();
};
