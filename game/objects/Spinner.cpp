/*
 * Moves a spinning hazard along its path and reverses it when the probe on its leading side finds
 * ground. The move comes first, so the probe is chosen by the direction the move leaves. start has
 * to run before the steps, since it fetches the renderer and sets the speed.
 */
#include "game/objects/Spinner.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"

#include <vector>

namespace tw {

void Spinner::start() {
    ownLevel();
    renderer_ = object().getComponent<eng::SpriteRenderer>();
    // Shifts the origin from the tile's corner to the centre of its 20-unit cell.
    object().translate({10, -10, 0});
    speed = 1;
}

bool Spinner::probeFindsGround(eng::Object* probe) {
    if (!probe) return false;
    std::vector<eng::Collider*> found;
    // Collects every overlap, since a single result could be the spinner's own shape and hide a
    // wall behind it.
    engine().physics().overlapCircleAll(probe->worldPosition().xy(), PROBE_RADIUS, groundCollisionMask,
                                        found);
    // The spinner's own shape is not a wall to it.
    for (eng::Collider* c : found) {
        bool own = false;
        // Climbs the parents, so colliders on child objects count as its own too.
        for (const eng::Object* o = &c->object(); o && !own; o = o->parent())
            own = o == &object();
        if (!own) return true;
    }
    return false;
}

void Spinner::fixedUpdate() {
    // Each frame lasts two timer counts: with 3 sprites, counts 0 to 5 show 0, 0, 1, 1, 2, 2.
    if (!spinnerSprites.empty())
        if (auto* sr = renderer_)
            sr->sprite = spinnerSprites[static_cast<std::size_t>((timer() / 2) %
                                                                 static_cast<int>(spinnerSprites.size()))];
    if (frozen()) return;
    ++collisionTimer;
    moveOnPath(KILL_RADIUS);

    eng::Object* probe = nullptr;
    switch (direction) {
    case DIRECTIONS::UP:
        probe = colliderTop;
        break;
    case DIRECTIONS::DOWN:
        probe = colliderBottom;
        break;
    case DIRECTIONS::LEFT:
        probe = colliderLeft;
        break;
    case DIRECTIONS::RIGHT:
        probe = colliderRight;
        break;
    }
    if (collisionTimer > REVERSE_GUARD && probeFindsGround(probe)) {
        switchDirection();
        collisionTimer = 0;
        if (level && level == GameController::getCurrentLevel())
            if (SoundManager* sm = SoundManager::instance)
                sm->playSound(sm->crossBounceAudioClip, 1.0f, false);
    }
}

} // namespace tw
