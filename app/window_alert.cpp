/*
 * Shows modal message boxes through SDL and turns the button chosen into a number.
 * PresentAlertWithSdl lays out the dialog's buttons and hands them to ShowAlertWithSdl, whose
 * button ids are simply positions in that list.
 */
#include <SDL.h>

#include "app/window.h"
#include "platform/services.h"

int ShowAlertWithSdl(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    // Starts video on demand, so an alert can be shown before any window exists.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // A lone button is both first and last, so it answers Return and Escape alike.
        if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
    }
    if (data.empty()) data.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"});
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    // Taken after the last push_back, which could move the array.
    box.buttons = data.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return -1;
    return chosen;
}

int PresentAlertWithSdl(const eng::Alerts::Dialog& dialog) {
    std::vector<std::string> buttons;
    int neutral = -1;
    // The positive button is pushed first, so it is index 0 even when its label falls back to OK.
    buttons.push_back(dialog.positiveButton.empty() ? "OK" : dialog.positiveButton);
    if (!dialog.neutralButton.empty()) {
        neutral = 1;
        buttons.push_back(dialog.neutralButton);
    }
    int chosen = ShowAlertWithSdl(dialog.title, dialog.message, buttons);
    if (chosen == 0) return 0;
    if (chosen == neutral) return 1;
    return 2;
}
