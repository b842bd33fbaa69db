#include "game/objects/Key.h"

#include "game/objects/Door.h"
#include "game/objects/ObjectKit.h"

#include <algorithm>

namespace tw {

void Key::start() {
    level = objkit::levelOf(object());
    object().translate({10, -10, 0});
    if (keyCollect) keyCollect->setActive(false);
}

void Key::fixedUpdate() {
    DogController* dog = objkit::dog();
    if (!dog) return;

    if (collectTimer > 0) {
        if (collectTimer == 1) objkit::showPicture(&object(), false);
        if (collectTimer <= COLLECT_FRAMES && keyCollect) {
            keyCollect->setActive(true);
            objkit::showFrame(keyCollect, collectSprites, collectTimer - 1);
        }
        if (collectTimer == COLLECT_FRAMES + 1 && keyCollect) keyCollect->setActive(false);
        if (collectTimer <= COLLECT_FRAMES + 1) ++collectTimer;
    }

    objkit::showFrame(&object(), sprites, std::min(objkit::timer() % GLINT_CYCLE, RESTING_FRAME));

    const eng::Vec2 d = dog->object().worldPosition().xy() - object().worldPosition().xy();
    if (d.sqrLength() < RADIUS * RADIUS) collect();
}

void Key::collect() {
    if (collectTimer != 0) return;
    collectTimer = 1;
    if (!level) level = objkit::levelOf(object());
    // The key counts for the level it lies in. Near a level's edge the dog's head may already be
    // in the next level, which must not decide whether this level's doors open.
    if (level) {
        int collected = 0;
        for (eng::Object* o : level->keys)
            if (const Key* k = o ? o->getComponent<Key>() : nullptr; k && k->collectTimer >= 1) ++collected;
        const int total = static_cast<int>(level->keys.size());
        Door::updateLockCounters(total - collected, level);
        if (collected >= total) Door::openLevelDoors(*level, true);
    }
    objkit::play(&SoundManager::keyAudioClip, 0.9f);
}

} // namespace tw
