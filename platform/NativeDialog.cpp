/*
 * Shows an SDL information box, parented to the window with keyboard focus if there is one, and
 * turns SDL's negative result into a logged warning and false.
 */
#include "platform/NativeDialog.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace tw {

bool NativeDialog::inform(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                 SDL_GetKeyboardFocus()) < 0) {
        eng::Log::warn(std::string("dialog could not be shown: ") + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace tw
