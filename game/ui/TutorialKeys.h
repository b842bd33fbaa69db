#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

// The key hint for keyboard play: an animated picture of the arrow keys beside the swipe hint.
// It is shown to a first-time player who has a keyboard and has not touched a touch screen in this
// run (the desktop case): the swipe hint shows it on its first step. It fades out when the tutorial
// ends or a finger touches the screen.
class TutorialKeys : public eng::Component {
public:
    static constexpr int FRAME_STEPS = 30;
    static constexpr int FRAME_COUNT = 8;
    static constexpr int LOGO_REMOVE_STEP = 10;
    static constexpr int FADE_STEPS = 10;

    eng::SpriteRenderer* renderer = nullptr; // own sprite drawer
    std::vector<const eng::Sprite*> sprites; // at least 8
    std::int32_t timer = 0;
    std::int32_t closeTimer = 0; // 0: not fading

    // Starts the fade-out, unless it is already fading.
    void deactivate();
    // Whether this run calls for the key hint: a keyboard, and no finger on a touch screen yet.
    static bool wanted(bool keyboardPresent, bool touchScreenUsed) { return keyboardPresent && !touchScreenUsed; }

    void awake() override;
    void update() override;
    void fixedUpdate() override;
};

} // namespace tw
