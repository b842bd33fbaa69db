#include "engine/platform/HeadlessPlatform.h"

namespace eng {

Platform::Events HeadlessPlatform::poll(InputState& input) {
    // Headless input comes from injection or a replay; keep last frame's edge flags from leaking.
    input.pointerDown = input.pointerUp = false;
    input.keysDown = 0;
    Events e;
    e.resized = resized_;
    resized_ = false;
    return e;
}

} // namespace eng
