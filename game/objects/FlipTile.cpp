/*
 * Watches the dog's head each frame and turns the tile over when it passes sideways. The head's
 * direction and the dog's state give the way it travels, which sets the flip's direction and is
 * compared with the arrow. A flip then runs on flipTimer, which is 0 at rest and shuts out new
 * flips until the animation has ended.
 */
#include "game/objects/FlipTile.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"

namespace tw {

using D = DogController::DIRECTION;
using S = DogController::STATE;

Level* FlipTile::ownLevel() {
    if (!level)
        for (eng::Object* o = object().parent(); o && !level; o = o->parent())
            level = o->getComponent<Level>();
    return level;
}

void FlipTile::showFrame(int frame) {
    const std::vector<const eng::Sprite*>& s = arrow == ARROW::NONE ? sprites : arrowSprites;
    if (frame < 0 || frame >= static_cast<int>(s.size())) return;
    if (auto* sr = object().getComponent<eng::SpriteRenderer>())
        sr->sprite = s[static_cast<std::size_t>(frame)];
}

void FlipTile::assignType(bool hasArrow, bool flip) {
    const eng::Vec3 p = object().localPosition();
    xPos = p.x;
    yPos = p.y;
    arrow = !hasArrow ? ARROW::NONE : flip ? ARROW::LEFT : ARROW::RIGHT;
    showFrame(0);
}

void FlipTile::assignTile(const TileSetup& tile) {
    const bool hasArrow = tile.name == "flip_tile_arrow";
    assignType(hasArrow, hasArrow && tile.flipped);
}

void FlipTile::awake() {
    showFrame(0);
}

void FlipTile::flip(bool right) {
    // The head stays in range for several frames; without this each of them would restart the
    // animation and the sound.
    if (flipTimer != 0) return;
    flipTimer = 1;
    flipRight = right;
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->flipTileAudioClip, 1.0f, false);
}

void FlipTile::checkDog(DogController& dog) {
    const S state = DogController::state;
    if ((state != S::EXTENDING && state != S::HEAD_RETRACTING) || dog.bodyParts.empty()) return;
    const bool extending = state == S::EXTENDING;
    const Level* l = ownLevel();
    const float shift = l ? 20.0f * static_cast<float>(l->offset) : 0.0f;
    // xPos and yPos are the tile's corner inside its level, so the level's shift and half a tile
    // lead to the world centre.
    const eng::Vec2 centre{xPos + 10 + shift, yPos - 10};
    const float d2 = (dog.object().worldPosition().xy() - centre).sqrLength();
    const D head = dog.bodyParts.back().direction;
    const bool sideways = head == D::LEFT || head == D::RIGHT;

    // The arrow is tested within 30 units but the flip within 14, so the mask changes before the
    // head is close enough to flip the tile.
    if (d2 < ARROW_RANGE_SQ && arrow != ARROW::NONE && sideways) {
        const D travel = extending ? head : DogController::oppositeDirection(head);
        const ARROW along = travel == D::LEFT ? ARROW::LEFT : ARROW::RIGHT;
        // Crossing an arrow the wrong way: from now on this dog's head runs into every flip tile.
        if (along != arrow) dog.groundCollisionMask |= 1u << engine().physics().layer(LAYER);
    }
    if (d2 < FLIP_RANGE_SQ && sideways) {
        // Flip towards the way the head travels.
        const bool right = (head == D::RIGHT) == extending;
        flip(right);
    }
}

void FlipTile::update() {
    if (GameController* gc = GameController::instance; gc && gc->dog) checkDog(*gc->dog);
    if (flipTimer >= 1) {
        // To the right the timer's 1 to 16 gives frames 0 to 8; to the left it gives 7 down to 0.
        // The tile rests on the last one shown.
        showFrame(flipRight ? flipTimer / 2 : (FLIP_FRAMES - flipTimer) / 2);
        flipTimer = flipTimer == FLIP_FRAMES ? 0 : flipTimer + 1;
    }
}

} // namespace tw
