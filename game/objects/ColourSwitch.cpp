/*
 * Turns switches from one colour to the other over a few fixed steps, counted by a timer that is 0
 * at rest. A request only starts the timer; the fixed update plays the frames and changes the
 * colour at the end.
 */
#include "game/objects/ColourSwitch.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"
#include "game/objects/ColourTile.h"

namespace tw {

void ColourSwitch::showFrame(bool red, int frame) {
    const std::vector<const eng::Sprite*>& s = red ? redSprites : blueSprites;
    if (frame < 0 || frame >= static_cast<int>(s.size())) return;
    if (auto* sr = object().getComponent<eng::SpriteRenderer>())
        sr->sprite = s[static_cast<std::size_t>(frame)];
}

// Construction names the colour before or after awake depending on when the level is built, so
// both show the resting look.
void ColourSwitch::assignTile(const TileSetup& tile) {
    isRed = tile.name == "red_switch";
    showFrame(isRed, RESTING_FRAME);
}

void ColourSwitch::awake() {
    showFrame(isRed, RESTING_FRAME);
}

void ColourSwitch::fixedUpdate() {
    if (switchTimer < 1) return;
    // isRed still holds the old colour during the turn, hence the negation. Timers 1 to 6 show
    // frames 0, 1, 1, 2, 2, 3, so the turn ends on the new colour's resting frame.
    showFrame(!isRed, switchTimer / 2);
    const int old = switchTimer++;
    if (old == SWITCH_STEPS) {
        switchTimer = 0;
        isRed = !isRed;
    }
}

void ColourSwitch::switchColour() {
    // A switch in mid-turn ignores the request, so its turn and sound do not start over.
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
