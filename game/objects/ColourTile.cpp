/*
 * Makes coloured blocks solid or passable in step with the level's switches. Late linking derives
 * the first state from a switch, so the switches must have their colours by then. After that a
 * shared request starts each idle tile's timer, and the fixed update plays the turn and flips the
 * state.
 */
#include "game/objects/ColourTile.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"
#include "game/objects/ColourSwitch.h"

namespace tw {

void ColourTile::showFrame(int frame) {
    if (frame < 0 || frame >= static_cast<int>(sprites.size())) return;
    if (auto* sr = object().getComponent<eng::SpriteRenderer>())
        sr->sprite = sprites[static_cast<std::size_t>(frame)];
}

void ColourTile::assignTile(const TileSetup& tile) {
    isRed = tile.name == "red_tile";
}

void ColourTile::awake() {
    if (!collider) collider = object().getComponent<eng::Collider>();
}

void ColourTile::startLate() {
    level = nullptr;
    for (eng::Object* o = object().parent(); o && !level; o = o->parent())
        level = o->getComponent<Level>();
    ColourSwitch* first = nullptr;
    if (level)
        for (eng::Object* o : level->colourSwitches)
            if ((first = o ? o->getComponent<ColourSwitch>() : nullptr)) break;
    if (first) {
        // A tile is solid when its colour differs from the first switch found: with a red switch,
        // blue tiles are solid and red ones are not.
        isOn = isRed != first->isRed;
    } else {
        // Nothing can ever turn this tile over: keep it solid, a plain block in its colour.
        isOn = true;
        // Only the first tile in the list warns, giving one line per level instead of one per
        // tile.
        if (level && !level->colourTiles.empty() && level->colourTiles.front() == &object())
            eng::Log::warn(level->fileName + ": colour tiles but no colour switch; the tiles stay solid");
    }
    if (!collider) collider = object().getComponent<eng::Collider>();
    showFrame(isOn ? ON_FRAME : OFF_FRAME);
    if (collider) collider->setEnabled(isOn);
}

void ColourTile::fixedUpdate() {
    if (switchTimer <= 0) return;
    // A solid tile counts down from its on frame, the other counts up from 0.
    showFrame(isOn ? ON_FRAME - switchTimer / 2 : switchTimer / 2);
    const int old = switchTimer++;
    if (old == SWITCH_STEPS) {
        switchTimer = 0;
        // isRed stays as built; only isOn flips, and the collider follows at the end of the turn,
        // not at its start.
        isOn = !isOn;
        if (collider) collider->setEnabled(isOn);
    }
}

void ColourTile::switchAll() {
    Level* level = GameController::getCurrentLevel();
    // Without a switch of their own the level's tiles stay as linking left them.
    if (!level || level->colourSwitches.empty()) return;
    for (eng::Object* o : level->colourTiles)
        if (auto* t = o ? o->getComponent<ColourTile>() : nullptr; t && t->switchTimer == 0)
            t->switchTimer = 1;
}

} // namespace tw
