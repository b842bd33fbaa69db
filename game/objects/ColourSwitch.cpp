#include "game/objects/ColourSwitch.h"

#include "engine/core/Object.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"
#include "game/objects/ColourTile.h"

namespace tw {

void ColourSwitch::switchColour() {
    if (switchTimer != 0) return;
    switchTimer = 1;
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->switchAudioClip, 1.0f, false);
}

void ColourSwitch::switchAll() {
    if (Level* level = GameController::getCurrentLevel())
        for (eng::Object* o : level->colourSwitches)
            if (auto* s = o ? o->getComponent<ColourSwitch>() : nullptr) s->switchColour();
    ColourTile::switchAll();
}

} // namespace tw
