#pragma once
#include <string>

namespace tw {

// The desktop's native message boxes (SDL's). They block until the player answers, so callers show
// them between frames, never inside a call from the game.
class NativeDialog {
public:
    static bool inform(const std::string& title, const std::string& text);
};

} // namespace tw
