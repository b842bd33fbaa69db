#pragma once
#include <string>

namespace tw {

// The desktop's native message boxes (SDL's). They block until the player answers, so callers show
// them between frames, never inside a call from the game.
class NativeDialog {
public:
    enum class Answer { Confirm, Cancel, Failed };

    // A question with a confirm button (Return) and a cancel button (Escape).
    static Answer ask(const std::string& title, const std::string& text, const std::string& confirm,
                      const std::string& cancel);
    static bool inform(const std::string& title, const std::string& text);
};

} // namespace tw
