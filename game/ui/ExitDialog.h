#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "game/ui/DialogKeys.h"

namespace tw {

class SimpleButton;
class TitleScreen;

// The title's "leave the game?" question, in the style of the other dialogs: drawn in the game's
// own window over the darkened title, answered by pointer, keyboard or gamepad. Yes quits; no,
// the back key or a second back closes it. From the keys the focus starts on "no", so Confirm alone
// never quits. While it shows, the title's buttons stay off.
class ExitDialog : public eng::Component {
public:
    SimpleButton* yesButton = nullptr;
    SimpleButton* noButton = nullptr;
    TitleScreen* titleScreen = nullptr;

    void open();
    void close();
    bool isOpen() const;

    void awake() override;
    void update() override;

private:
    std::vector<SimpleButton*> buttons() const { return {noButton, yesButton}; }

    DialogKeys keys_{DialogKeys::Axis::Horizontal};
    std::uint64_t shownFrame_ = 0;
};

} // namespace tw
