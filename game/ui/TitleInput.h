#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/Input.h"

namespace tw {

class DialogKeys;
class SimpleButton;

// One key press or one release does one thing on the title screen and over its dialogs (settings,
// data reset, the cross-promotion pop-up).
//
// The title and its dialogs all run in the same frame, in creation order: a dialog that closes on
// Back would otherwise leave that same Back to the title, which asks to quit, and a release that
// closes the pop-up would also press whatever lies under it. Whoever acts on this frame's input
// marks it used; the others look before they act.
class TitleInput {
public:
    // A key that went down this frame, unless this frame's input was used already.
    static bool keyDown(eng::Key key);
    // This frame's keys and pointer release have been acted on.
    static void consume();
    static bool consumed();
    // Forgets the last use; the title scene starts with it, so nothing of an earlier engine or
    // scene (whose frame count may match) carries over.
    static void reset();
    // A dialog's keyboard focus over `buttons`, unless the input was used already; an arrow or
    // Confirm it reads is used up. Returns the button Confirm pressed, or nullptr.
    static SimpleButton* dialogKeys(DialogKeys& keys, const std::vector<SimpleButton*>& buttons);

private:
    static const void* consumedBy_;
    static std::uint64_t consumedFrame_;
};

} // namespace tw
