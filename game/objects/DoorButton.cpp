#include "game/objects/DoorButton.h"

#include "game/objects/Door.h"
#include "game/objects/ObjectKit.h"

namespace tw {

void DoorButton::start() {
    level = objkit::levelOf(object());
}

void DoorButton::fixedUpdate() {
    if (!level) level = objkit::levelOf(object());
    if (!objkit::isCurrent(level)) return;
    if (level->buttonDoorsOpenPermanently) {
        activated = true;
        objkit::showFrame(&object(), sprites, 1);
        return;
    }
    if (!objkit::dog()) return;

    const eng::Vec3 p = object().worldPosition();
    const bool held = objkit::bodyInRectangle({p.x + 2, p.y - 2, 16, 16});
    if (held) {
        activate();
    } else {
        Door::closeAllDoors();
        deactivate();
    }
    activated = held;
}

void DoorButton::activate() {
    if (activated) return;
    activated = true;
    objkit::showFrame(&object(), sprites, 1);
    objkit::play(&SoundManager::doorButtonBipAudioClip, 1.0f);
    // Each newly held button checks all the others, so the doors open on the step the last one is
    // held, whichever order the buttons run in.
    Level* current = GameController::getCurrentLevel();
    if (!current) return;
    for (eng::Object* o : current->buttons)
        if (const DoorButton* b = o ? o->getComponent<DoorButton>() : nullptr; b && !b->activated) return;
    Door::openAllDoors(false);
}

void DoorButton::deactivate() {
    if (!activated) return;
    activated = false;
    objkit::showFrame(&object(), sprites, 0);
    objkit::play(&SoundManager::doorButtonClickAudioClip, 0.9f);
}

} // namespace tw
