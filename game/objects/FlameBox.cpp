/*
 * Picks the burner's picture from the shared clock, with the nozzle flash lit only during phase
 * 70, timer values 140 and 141 in the first cycle.
 */
#include "game/objects/FlameBox.h"

#include "game/objects/ObjectKit.h"

namespace tw {

void FlameBox::start() {
    level = objkit::levelOf(object());
    if (ignition) ignition->setActive(false);
}

void FlameBox::fixedUpdate() {
    const int p = (objkit::timer() / 2) % FLAME_TIMER;
    if (p < IGNITES) {
        objkit::showFrame(&object(), sprites, 0);
    } else if (p == IGNITES) {
        // Both steps of the phase ask; the sound manager drops the repeat.
        if (objkit::isCurrent(level)) objkit::play(&SoundManager::flameAudioClip, 0.8f);
        objkit::showFrame(&object(), sprites, 1);
        if (ignition) ignition->setActive(true);
    } else if (p == IGNITES + 1) {
        objkit::showFrame(&object(), sprites, 2);
        if (ignition) ignition->setActive(false);
    } else {
        // Phase 72 gives frame 3 and phase 73 frame 4, alternating until the cycle ends.
        objkit::showFrame(&object(), sprites, 3 + (p - IGNITES) % 2);
    }
}

} // namespace tw
