#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// Keys the game reads, as bits of InputState::keysDown. The gamepad's d-pad maps to the arrows,
// B/Back to Back, A/Start to Confirm.
enum class Key : std::uint32_t { Up = 1, Down = 2, Left = 4, Right = 8, Back = 16, Confirm = 32 };

struct Touch {
    TouchPhase phase = TouchPhase::Ended;
    Vec2 position{};      // pixels, origin at the bottom-left corner, y up
    Vec2 deltaPosition{}; // pixels moved since last frame
};

// One frame of input, as the game sees it. Mouse drags arrive as a touch; a real touch screen
// never also arrives as a mouse, so a swipe counts once.
struct InputState {
    int touchCount = 0;
    Touch touch{}; // the first touch, valid while touchCount > 0
    Vec2 pointerPosition{}; // primary pointer (mouse or first touch), pixels, bottom-left origin
    bool pointerDown = false; // went down this frame
    bool pointerHeld = false;
    bool pointerUp = false;   // went up this frame
    std::uint32_t keysDown = 0;
    bool touchScreenUsed = false; // a real finger has touched the screen during this run
    bool keyboardPresent = false;

    bool keyDown(Key k) const { return (keysDown & static_cast<std::uint32_t>(k)) != 0; }
};

} // namespace eng
