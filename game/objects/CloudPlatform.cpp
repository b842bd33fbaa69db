/*
 * Runs a cloud through shrinking and vanishing with two step counters, where 0 means idle.
 * Shrinking and vanishing requests only start a counter; the fixed update advances it, changes
 * sprites and moves the puff. Linking pairs a cloud with a mine in its cell and turns the mine's
 * collider off, and the end of the vanishing turns it on again. The linking function must be
 * installed before a level's linking pass can call it.
 */
#include "game/objects/CloudPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"

#include <cmath>

namespace tw {

namespace {

void show(eng::Object* o, bool visible) {
    if (o) o->setActive(visible);
}

// The cell a level-local point lies in, as (column, row counting down). Level-local coordinates
// keep this right for levels that sit left of the world origin too.
struct Cell {
    int column, row;
    bool operator==(const Cell&) const = default;
};
Cell cellOf(eng::Vec3 local) {
    // Rounds down rather than towards zero, which would put x = -5 and x = 5 in the same column.
    // The point (45, -30) lies in column 2, row 1.
    return {static_cast<int>(std::floor(local.x / 20.0f)), static_cast<int>(std::floor(-local.y / 20.0f))};
}

} // namespace

void CloudPlatform::awake() {
    if (!collider) collider = object().getComponent<eng::Collider>();
    for (eng::Object* p : particles)
        show(p, false);
    particleSpeeds.fill({0, 0});
}

void CloudPlatform::showFrame(int frame) {
    if (frame < 0 || frame >= static_cast<int>(sprites.size())) return;
    if (auto* sr = object().getComponent<eng::SpriteRenderer>())
        sr->sprite = sprites[static_cast<std::size_t>(frame)];
}

void CloudPlatform::fixedUpdate() {
    if (disappearTimer > 0) {
        if (disappearTimer < GONE_AT) {
            // Each frame lasts two steps, except the first: timer 1 shows frame 1, 2 and 3 show
            // frame 2, and 21 shows frame 11.
            showFrame(disappearTimer / 2 + 1);
            const int old = disappearTimer++;
            if (old == COLLIDER_OFF_AT && collider) collider->setEnabled(false);
        } else {
            // The mine is armed in the same step the cloud goes. The timer stays at GONE_AT, so a
            // later disappear() does nothing.
            if (spike)
                if (auto* mineShape = spike->getComponent<eng::Collider>()) mineShape->setEnabled(true);
            object().setActive(false);
            return;
        }
    }
    if (shrunkTimer > 0) {
        if (shrunkTimer < PUFF_END) {
            for (int i = 0; i < PARTICLE_COUNT; ++i) {
                if (!particles[i]) continue;
                particles[i]->translate({particleSpeeds[i].x, particleSpeeds[i].y, 0});
                // Each step keeps 95% of the speed: a particle starting at 0.6 covers about 6.4
                // units in the 15 steps of the puff.
                particleSpeeds[i] = particleSpeeds[i] * 0.95f;
                const int f = shrunkTimer / 3;
                if (f < static_cast<int>(particleSprites.size()))
                    if (auto* sr = particles[i]->getComponent<eng::SpriteRenderer>())
                        sr->sprite = particleSprites[static_cast<std::size_t>(f)];
            }
            ++shrunkTimer;
        } else {
            for (eng::Object* p : particles)
                show(p, false);
            // The puff is over; nothing reads the timer beyond this.
            shrunkTimer = 0;
        }
    }
}

void CloudPlatform::shrink() {
    // The flag is not cleared when the puff ends, so landing again does not start a second one.
    if (hasShrunk) return;
    hasShrunk = true;
    shrunkTimer = 1;
    showFrame(1);
    eng::Random& rnd = engine().random();
    // Left, right, down and up, each with a little spread across.
    const float ranges[PARTICLE_COUNT][4] = {
        {-0.6f, -0.3f, -0.4f, 0.4f},
        {0.3f, 0.6f, -0.4f, 0.4f},
        {-0.4f, 0.4f, -0.6f, -0.3f},
        {-0.4f, 0.4f, 0.3f, 0.6f},
    };
    for (int i = 0; i < PARTICLE_COUNT; ++i) {
        particleSpeeds[i] = {rnd.range(ranges[i][0], ranges[i][1]), rnd.range(ranges[i][2], ranges[i][3])};
        show(particles[i], true);
    }
}

void CloudPlatform::disappear() {
    // A repeated call must not restart the count, or the cloud would stay solid longer.
    if (disappearTimer != 0) return;
    disappearTimer = 1;
    shrunkTimer = 0;
}

void CloudPlatform::installLinks() {
    Level::links().findSpikes = &CloudPlatform::findSpikes;
}

void CloudPlatform::findSpikes(int indexLevel) {
    Level* level = GameController::getLevel(indexLevel);
    if (!level) return;
    for (eng::Object* c : level->clouds) {
        CloudPlatform* cloud = c ? c->getComponent<CloudPlatform>() : nullptr;
        // A cloud that already has its mine is passed over, so running the linking again does not
        // change the pair.
        if (!cloud || cloud->spike) continue;
        const Cell at = cellOf(c->localPosition());
        for (eng::Object* mine : level->mines) {
            if (!mine || cellOf(mine->localPosition()) != at) continue;
            cloud->spike = mine;
            if (auto* shape = mine->getComponent<eng::Collider>()) shape->setEnabled(false);
            break;
        }
    }
}

} // namespace tw
