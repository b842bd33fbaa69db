#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include <vector>

#include "game/ui/DialogKeys.h"

namespace tw {

class ClearData;
class SimpleButton;
class TitleScreen;

// The title's settings dialog, opened with the cog: music and effects on or off, the studio's
// other games, and the way to the data reset. Game time stands still while it is open, so the
// title animation waits behind it.
class Settings : public eng::Component {
public:
    // Each pair: the first is shown while that sound is on, and pressing it switches the sound off.
    SimpleButton* musicOnButton = nullptr;
    SimpleButton* musicOffButton = nullptr;
    SimpleButton* sfxOnButton = nullptr;
    SimpleButton* sfxOffButton = nullptr;
    SimpleButton* vornaleButton = nullptr;
    SimpleButton* clearDataButton = nullptr;
    SimpleButton* closeButton = nullptr;
    ClearData* clearData = nullptr;
    TitleScreen* titleScreen = nullptr;

    std::int32_t openTimer = 0; // frames of the opening zoom; 0 when not running

    void open();
    void close();
    // True while the dialog is visible (not while the data-reset confirmation stands in for it).
    bool isOpen() const;
    // From open() to close(), the confirmation included: game time is held all along.
    bool isActive() const { return active_; }
    // Shows the one button of each pair that matches the sound manager's switches.
    void updateButtons();
    void setButtonsClickable(bool clickable);

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    std::vector<SimpleButton*> buttons() const;

    DialogKeys keys_{DialogKeys::Axis::Vertical};
    bool active_ = false;
    std::uint64_t openedFrame_ = 0;
};

} // namespace tw
