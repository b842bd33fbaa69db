#include "game/ui/SimpleButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundManager.h"

namespace tw {

void SimpleButton::awake() {
    renderer = object().getComponent<eng::SpriteRenderer>();
    shape_ = object().getComponent<eng::Collider>();
}

void SimpleButton::show(const eng::Sprite* s) {
    if (renderer) renderer->sprite = s;
}

void SimpleButton::playClick() const {
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->buttonClickAudioClip, 0.2f, false);
}

void SimpleButton::update() {
    // A shape added after the button (a builder's order) is still found.
    if (!shape_) shape_ = object().getComponent<eng::Collider>();
    const eng::InputState& in = engine().input();
    const eng::Camera* cam = engine().mainCamera();
    const std::uint64_t frame = engine().frameCount();
    if (releaseOwed_) {
        releaseOwed_ = false;
        down = false;
        show(spriteUp);
    }
    const bool inside = shape_ && cam && shape_->overlapPoint(cam->screenToWorld(in.pointerPosition));
    if (!inside || !clickable) {
        // Leaving the button cancels a hold and throws away a press nobody took (one made last
        // frame is still owed to an owner that runs before the button).
        show(focused && clickable ? spriteDown : spriteUp);
        down = false;
        if (!clickable || frame > pressedFrame_ + 1) pressed = false;
        return;
    }
    if (in.pointerDown) {
        show(spriteDown);
        down = true;
        playClick();
    }
    if (in.pointerUp) {
        if (allowSlideFromOutside || down) {
            pressed = true;
            pressedFrame_ = frame;
        }
        if (in.pointerDown) {
            releaseOwed_ = true; // a tap inside one frame: held until the next
        } else {
            down = false;
            show(spriteUp);
        }
    }
}

} // namespace tw
