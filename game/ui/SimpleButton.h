#pragma once
#include "engine/core/Component.h"

namespace eng {
class Collider;
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

// A sprite button: a pointer release over its collision shape becomes a one-shot `pressed` flag.
// It needs a Collider on its object (a button without one never reacts); its own SpriteRenderer,
// if any, shows the up or down picture. Driven per frame, so it works while game time is stopped.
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
};

} // namespace tw
