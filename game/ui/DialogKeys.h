#pragma once
#include <cstddef>
#include <vector>

namespace eng {
struct InputState;
}

namespace tw {

class SimpleButton;

// Keyboard and gamepad control of a dialog's buttons: the arrow keys along `axis` move a focus
// between the buttons that can be pressed, Confirm presses the focused one (the first, the
// dialog's main button, until an arrow was used). The focus only shows once an arrow was used, so a
// player on the pointer sees nothing of it.
class DialogKeys {
public:
    enum class Axis { Vertical, Horizontal };

    explicit DialogKeys(Axis axis) : axis_(axis) {}

    // Back to the main button and no visible focus (a dialog opening).
    void reset(const std::vector<SimpleButton*>& buttons);
    // Reads this frame's keys; returns the button Confirm pressed, if any, after its click.
    SimpleButton* update(const eng::InputState& in, const std::vector<SimpleButton*>& buttons);
    std::size_t focus() const { return focus_; }

private:
    static bool usable(const SimpleButton* b);
    void show(const std::vector<SimpleButton*>& buttons) const;
    Axis axis_;
    std::size_t focus_ = 0;
    bool shown_ = false;
};

} // namespace tw
