#include "platform/NativeDialog.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace tw {

NativeDialog::Answer NativeDialog::ask(const std::string& title, const std::string& text,
                                       const std::string& confirm, const std::string& cancel) {
    enum { CONFIRM = 1, CANCEL = 2 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, CANCEL, cancel.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, CONFIRM, confirm.c_str()},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = SDL_GetKeyboardFocus(); // modal over the game window when it has the focus
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = SDL_arraysize(buttons);
    data.buttons = buttons;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) < 0) {
        eng::Log::warn(std::string("dialog could not be shown: ") + SDL_GetError());
        return Answer::Failed;
    }
    // Closing the box with the window button reports -1: the player did not confirm.
    return pressed == CONFIRM ? Answer::Confirm : Answer::Cancel;
}

bool NativeDialog::inform(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                 SDL_GetKeyboardFocus()) < 0) {
        eng::Log::warn(std::string("dialog could not be shown: ") + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace tw
