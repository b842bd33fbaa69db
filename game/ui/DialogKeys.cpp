/*
 * Keeps one focus index over a button list that the caller passes in again on each call. update()
 * first repairs the focus, then moves it, then writes the highlight to the buttons, and last looks
 * at Confirm, so a move and a Confirm in one frame press the newly focused button. The list's
 * order matters: entry 0 is where the focus starts.
 */
#include "game/ui/DialogKeys.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/ui/SimpleButton.h"

namespace tw {

bool DialogKeys::usable(const SimpleButton* b) {
    return b && b->clickable && b->object().activeInHierarchy();
}

void DialogKeys::show(const std::vector<SimpleButton*>& buttons) const {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) buttons[i]->focused = shown_ && i == focus_;
}

void DialogKeys::reset(const std::vector<SimpleButton*>& buttons) {
    focus_ = 0;
    shown_ = false;
    show(buttons);
}

SimpleButton* DialogKeys::update(const eng::InputState& in, const std::vector<SimpleButton*>& buttons) {
    if (buttons.empty()) return nullptr;
    const bool back = axis_ == Axis::Vertical ? in.keyDown(eng::Key::Up) : in.keyDown(eng::Key::Left);
    const bool next = axis_ == Axis::Vertical ? in.keyDown(eng::Key::Down) : in.keyDown(eng::Key::Right);
    const std::size_t n = buttons.size();
    if (focus_ >= n || !usable(buttons[focus_])) {
        // The focused button went away (a greyed video button): fall back to the first usable one.
        focus_ = 0;
        while (focus_ < n && !usable(buttons[focus_])) ++focus_;
        // With no usable button the index still has to stay inside the list; the check after
        // Confirm then returns null.
        if (focus_ == n) focus_ = 0;
    }
    // Both directions in the same frame cancel out.
    if (back != next) {
        // Steps over buttons that cannot be pressed; stays put at either end.
        std::size_t i = focus_;
        while (true) {
            // With three buttons and the middle one greyed, a step on from 0 passes 1 and lands on
            // 2; if 2 is greyed as well, the focus stays at 0.
            if (next ? i + 1 >= n : i == 0) break;
            i = next ? i + 1 : i - 1;
            if (usable(buttons[i])) {
                focus_ = i;
                break;
            }
        }
        shown_ = true;
    }
    show(buttons);
    if (!in.keyDown(eng::Key::Confirm)) return nullptr;
    SimpleButton* b = buttons[focus_];
    if (!usable(b)) return nullptr;
    b->playClick();
    return b;
}

} // namespace tw
