/*
 * Drives a flame from the shared clock alone: hidden, appearing, roaring, dying. The kill circle
 * works from phase 73 to the end of the cycle, outlasting the collider, which goes off at 138.
 */
#include "game/objects/Flame.h"

#include "engine/physics/Collider.h"
#include "game/objects/ObjectKit.h"

namespace tw {

void Flame::assignPos() {
    const eng::Vec3 p = object().localPosition();
    xPos = p.x;
    yPos = p.y;
    level = objkit::levelOf(object());
}

void Flame::setShape(bool on) {
    // Touches the collider only on a change, since this is asked every step.
    if (shape && shape->isEnabled() != on) shape->setEnabled(on);
}

void Flame::fixedUpdate() {
    const int p = phase(objkit::timer());
    if (p < APPEARS) {
        objkit::showPicture(&object(), false);
        setShape(false);
        return;
    }
    objkit::showPicture(&object(), true);
    if (p < BURNS) {
        objkit::showFrame(&object(), sprites, 0);
        setShape(true);
        return;
    }
    if (p < DIES_DOWN) {
        // Phase 73 shows frame 1 and phase 74 frame 2.
        objkit::showFrame(&object(), sprites, 2 - p % 2);
        setShape(true);
    } else {
        objkit::showFrame(&object(), sprites, p - 135);
        setShape(false);
    }
    if (!level) level = objkit::levelOf(object());
    const float offset = level ? 20.0f * static_cast<float>(level->offset) : 0;
    objkit::killInCircle({xPos + offset + 10, yPos - 10}, KILL_RADIUS, "flame");
}

} // namespace tw
