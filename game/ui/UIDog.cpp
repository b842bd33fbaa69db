/*
 * Slides the curtain one step per frame, driven by two timers that serve as running flags. open()
 * starts it at the left and update() stops it at local x 0; close() sends it on from 0 to the
 * right until it is switched off. Starting either motion clears the other's timer.
 */
#include "game/ui/UIDog.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "game/ui/UiMotion.h"

namespace tw {

void UIDog::awake() {
    object().setLocalX(0);
    const float w = GlobalSettings::screenWidthInPixels;
    if (torso) {
        const eng::Vec3 s = torso->localScale();
        torso->setLocalScale({w, s.y, s.z});
    }
    if (face) {
        const eng::Vec3 f = face->localPosition();
        // For a width of 480 the face sits at 342.5 and the butt at -342.5, flush with the torso's
        // ends.
        face->setLocalPosition({w / 2 + END_HALF_WIDTH, f.y, f.z});
        if (butt) butt->setLocalPosition({-w / 2 - END_HALF_WIDTH, f.y, f.z});
    }
}

void UIDog::open() {
    if (openTimer != 0) return;
    openTimer = 1;
    closeTimer = 0;
    object().setActive(true);
    object().setLocalX(OPEN_START_X);
    engine().setTimeScale(0);
    // A hidden face means a transition without the dog, which stays silent.
    if (face && face->activeSelf())
        if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->transitionAudioClip, 0.4f, false);
}

void UIDog::close() {
    if (closeTimer != 0) return;
    openTimer = 0;
    closeTimer = 1;
    object().setLocalX(0);
    // The level select is about to open over the paused game: time stays stopped for it.
    const GameController* gc = GameController::instance;
    if (!(gc && gc->openLevelSelectTimer != 0)) engine().setTimeScale(1);
}

void UIDog::setVisible(bool v) {
    for (eng::Object* part : {butt, torso, face})
        if (part) part->setActive(v);
}

void UIDog::update() {
    if (openTimer > 0) {
        ++openTimer;
        moveRight(object(), SLIDE_STEP);
        // From -500 in unscaled steps of 30, the 17th lands on 10 and is pulled back to 0.
        if (object().localPosition().x > 0) {
            object().setLocalX(0);
            openTimer = 0;
            isOpen = true;
        }
    } else if (closeTimer > 0) {
        isOpen = false;
        ++closeTimer;
        moveRight(object(), SLIDE_STEP);
        if (object().localPosition().x > CLOSE_END_X) {
            closeTimer = 0;
            object().setActive(false);
        }
    }
}

} // namespace tw
