#pragma once
// SIGTERM and SIGINT ask the game to quit: the frame loops see the request and end through
// the same quit path as a closed window, so the save is written. A second signal of the
// same kind ends the process at once (a hung game can still be stopped).
class QuitSignals {
public:
    static void Install();
    static bool received();
};
