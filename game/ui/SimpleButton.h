#pragma once
#include "engine/core/Component.h"

#include <cstdint>

namespace eng {
class Collider;
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

// A sprite button: a pointer release over its collision shape becomes a one-shot `pressed` flag.
// It needs a Collider on its object (a button without one never reacts); its own SpriteRenderer,
// if any, shows the up or down picture. Driven per frame, so it works while game time is stopped.
//
// A tap of any length counts, down to a press and release inside one frame (a quick click, a
// touchpad tap): `down` then still holds until the next frame, so an owner that acts on touch-down
// sees it whether it runs before or after the button; and a press survives the pointer moving off
// in the frame right after the release, so an owner that runs first still takes it.
class SimpleButton : public eng::Component {
public:
    const eng::Sprite* spriteUp = nullptr;
    const eng::Sprite* spriteDown = nullptr;
    // Found when the button is created; may be absent. Owners may tint it.
    eng::SpriteRenderer* renderer = nullptr;
    bool down = false;    // the pointer went down on the button and has not left or been released
    bool pressed = false; // a completed press nobody has taken yet
    bool allowSlideFromOutside = true;
    bool clickable = true;
    // Keyboard or gamepad focus in a dialog: the button shows its down picture while idle.
    bool focused = false;

    // A completed press, seen once: reading it clears it.
    bool isPressed() {
        const bool p = pressed;
        pressed = false;
        return p;
    }
    bool isDown() const { return down; }
    void setClickable(bool a) { clickable = a; }
    // The click a touch-down makes; dialogs play it when a key stands in for the pointer.
    void playClick() const;

    void awake() override;
    void update() override;

private:
    void show(const eng::Sprite* s);
    eng::Collider* shape_ = nullptr;
    bool releaseOwed_ = false;      // released in the frame it went down: `down` ends next frame
    std::uint64_t pressedFrame_ = 0; // the frame of the release that pressed it
};

} // namespace tw
