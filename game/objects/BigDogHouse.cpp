/*
 * Loops the rainbow and watches how far the dog's head has come: near the house it takes over the
 * walking, and past it the ending fade starts.
 */
#include "game/objects/BigDogHouse.h"

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "game/objects/ObjectKit.h"
#include "game/ui/TransitionController.h"

namespace tw {

void BigDogHouse::awake() {
    rainbowSprites = engine().resources().sequence("big_dog_house/rainbow_", 0, RAINBOW_FRAMES, 2);
}

void BigDogHouse::fixedUpdate() {
    objkit::showFrame(rainbow, rainbowSprites, objkit::timer() % RAINBOW_FRAMES);

    DogController* dog = objkit::dog();
    // The direction test below reads the last body part, which an empty list does not have.
    if (!dog || dog->bodyParts.empty()) return;
    const float headX = dog->object().worldPosition().x;
    const float x = object().worldPosition().x;
    // For a house at x = 1000 the dog is taken over beyond 660 and the fade is asked for beyond
    // 1120.
    if (headX > x - WALK_IN_REACH && dog->bodyParts.back().direction == DogController::DIRECTION::RIGHT) {
        dog->autoEnding = true;
        dog->currentSpeed = WALK_SPEED;
    }
    if (headX > x + INSIDE) {
        // Asked once: a second fade-in would send the covering logo back to its start.
        TransitionController* t = GameController::instance ? GameController::instance->transition : nullptr;
        if (t && !t->isCovering()) {
            TransitionController::useDog = false;
            t->fadeIn(TransitionController::ENDING, false, FADE_SPEED);
        }
    }
}

} // namespace tw
