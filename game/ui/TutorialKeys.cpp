/*
 * Cycles the key pictures on fixed steps and, once deactivate() has set closeTimer to 1, fades the
 * drawer out and switches the object off.
 */
#include "game/ui/TutorialKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/ui/TransitionController.h"

namespace tw {

void TutorialKeys::awake() {
    renderer = object().getComponent<eng::SpriteRenderer>();
    object().setActive(false);
}

void TutorialKeys::deactivate() {
    if (closeTimer == 0) closeTimer = 1;
}

void TutorialKeys::update() {
    // A finger on the touch screen means the swipe hint is the one that matters.
    if (engine().input().touchScreenUsed) deactivate();
}

void TutorialKeys::fixedUpdate() {
    // With 30 steps a picture, timer 0 to 29 shows sprite 0, 30 shows sprite 1, and 240 wraps to
    // sprite 0.
    if (renderer && sprites.size() >= static_cast<std::size_t>(FRAME_COUNT))
        renderer->sprite = sprites[static_cast<std::size_t>((timer / FRAME_STEPS) % FRAME_COUNT)];
    ++timer;
    if (timer == LOGO_REMOVE_STEP)
        if (GameController* gc = GameController::instance; gc && gc->transition) gc->transition->remove();
    if (closeTimer >= 1) {
        // closeTimer 1 gives alpha 0.9; at 10 it reaches 0 and the object goes off.
        const float a = 1 - static_cast<float>(closeTimer) / FADE_STEPS;
        if (a <= 0) {
            object().setActive(false);
        } else {
            if (renderer) renderer->color = {1, 1, 1, a};
            ++closeTimer;
        }
    }
}

} // namespace tw
