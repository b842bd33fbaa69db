#pragma once
// The dog's enumerations, shared by the controller, its body segments and the few level objects that
// speak in dog directions (pipe ends). DogController re-exports them, so the rest of the game names
// them DogController::DIRECTION, DogController::STATE, ...
#include "engine/core/Math.h"

namespace tw::dog {

enum class STATE : int { IDLE = 0, EXTENDING = 1, LEGS_RETRACTING = 2, HEAD_RETRACTING = 3, LANDING = 4 };

enum class DIRECTION : int { NONE = 0, UP = 1, RIGHT = 2, DOWN = 3, LEFT = 4 };

enum class IDLE_ANIM : int {
    NONE = 0,
    SIDE_LOOK = 1,
    PANT = 2,
    BLINK = 3,
    EAR_FLICK = 4,
    SLEEPY = 5,
    BARK = 6
};

enum class CAMERA_FOCUS : int { CENTER = 0, LEFT = 1, RIGHT = 2 };

// Unit vector of a direction; NONE and out-of-range values count as UP.
constexpr eng::Vec2 unitVector(DIRECTION d) {
    switch (d) {
    case DIRECTION::RIGHT:
        return {1, 0};
    case DIRECTION::DOWN:
        return {0, -1};
    case DIRECTION::LEFT:
        return {-1, 0};
    default:
        return {0, 1};
    }
}

// Rotation about the view axis, degrees counter-clockwise, of a sprite drawn pointing up.
constexpr float angleOf(DIRECTION d) {
    switch (d) {
    case DIRECTION::RIGHT:
        return -90;
    case DIRECTION::DOWN:
        return 180;
    case DIRECTION::LEFT:
        return 90;
    default:
        return 0;
    }
}

} // namespace tw::dog
