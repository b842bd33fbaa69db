#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/ui/DialogKeys.h"

namespace tw {

class SimpleButton;

// The in-game pause menu. It slides in from the left over the dog curtain, which stops game time,
// and slides out to the right. Continue resumes, restart opens the level select over the paused
// game, exit goes to the title screen. Up/Down and Confirm work it from a keyboard or gamepad.
class PauseMenu : public eng::Component {
public:
    SimpleButton* continueButton = nullptr;
    SimpleButton* restartButton = nullptr;
    SimpleButton* exitButton = nullptr;
    std::int32_t openTimer = 0;
    std::int32_t closeTimer = 0;
    bool isOpen = false;

    // A toggle: the cog, the back key and the app going to the background all call it, so each
    // also closes an open menu.
    void open();
    void close(bool closeDog);

    void awake() override;
    void update() override;

private:
    static float offscreenLeftX();
    DialogKeys keys_{DialogKeys::Axis::Vertical};
};

} // namespace tw
