/*
 * Drives a crusher as a cycle of timers kept on its top part: hang, fall, shake, rise, hang again.
 * Linking pairs tops with bottoms and measures the drop, and a top left without a partner stays
 * still. After that the top's fixedUpdate does the work for both parts, using the bottom part's
 * puffs for the dust. A timer above zero marks the running phase, and the phase that ends sets the
 * next one's timer to 1.
 */
#include "game/objects/Crusher.h"

#include "engine/core/Log.h"
#include "game/objects/ObjectKit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tw {

namespace {

Crusher* crusherOf(eng::Object* o) {
    return o ? o->getComponent<Crusher>() : nullptr;
}

// How the four puffs drift, per step, at full strength.
constexpr eng::Vec2 kPuffDrift[4] = {{-1.6f, 0}, {1.6f, 0}, {-0.5f, 0.5f}, {0.5f, 0.5f}};

} // namespace

// Linking compares these columns and rows, and the rise later ends at this row, so they must be
// set before either runs.
void Crusher::assignPos(int x, int y, PLACEMENT p) {
    xTile = x;
    yTile = y;
    placement = p;
}

void Crusher::installLinks() {
    Level::links().matchTopsWithBottoms = [](int levelIndex) { matchTopsWithBottoms(levelIndex); };
}

void Crusher::matchTopsWithBottoms(int levelIndex) {
    Level* l = GameController::getLevel(levelIndex);
    if (!l) return;
    const std::vector<eng::Object*>& list = l->crushers;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Crusher* top = crusherOf(list[i]);
        if (!top || top->placement != PLACEMENT::TOP) continue;
        // Pairing depends on list order: the search looks at the parts after the top, and the
        // first match wins.
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            Crusher* bottom = crusherOf(list[j]);
            // A bottom part above the top one (possible across the file's layers) would let the top
            // fall for ever; a bottom part already taken would be shared by two tops.
            if (!bottom || bottom->placement != PLACEMENT::BOTTOM || bottom->xTile != top->xTile ||
                bottom->otherPart || bottom->yTile < top->yTile + 2)
                continue;
            // The top part is two rows high, hence the 2. A top in row 3 over a bottom in row 7
            // gets gap 2, for the free rows 5 and 6.
            top->gap = bottom->yTile - top->yTile - 2;
            top->otherPart = bottom;
            bottom->otherPart = top;
            break;
        }
        if (!top->otherPart)
            eng::Log::warn(l->fileName + ": the crusher top at column " + std::to_string(top->xTile) +
                           ", row " + std::to_string(top->yTile) +
                           " has no crusher_bottom below it; it never moves");
    }
}

void Crusher::start() {
    level = objkit::levelOf(object());
    for (std::size_t i = 0; i < puffs.size(); ++i)
        if (puffs[i]) {
            // The rest position is taken before any dust flies, because dust() moves the puffs and
            // later puts them back here.
            puffStartPos[i] = puffs[i]->worldPosition();
            puffs[i]->setActive(false);
        }
}

void Crusher::fixedUpdate() {
    if (placement == PLACEMENT::BOTTOM || !otherPart || objkit::frozen()) return;

    if (hangingTimer > 0) {
        const int old = hangingTimer++;
        if (old == HANG_STEPS) {
            hangingTimer = 0;
            fallTimer = 1;
        }
    }

    if (fallTimer > 0) {
        ++fallTimer;
        fallSpeed = std::min(fallSpeed + FALL_ACCELERATION, MAX_FALL_SPEED);
        object().translate({0, -fallSpeed, 0});
        const int row = static_cast<int>(std::trunc(object().worldPosition().y / 20.0f));
        // Truncation goes towards zero, so a row counts once its line is reached. With yTile 3 and
        // gap 2 the target is -5, first met at y = -100 or just below. The equality test is enough
        // because a step of at most 4 units can't skip a 20-unit row.
        if (row == -yTile - gap) land(row);
    }

    // A landing above has just set shakeTimer to 1, so the shaking begins on the same step and
    // dust() first receives 2.
    if (shakeTimer > 0) {
        shake();
        if (++shakeTimer == SHAKE_END) {
            shakeTimer = 0;
            goingUpTimer = 1;
            return; // the crusher starts to rise: no kill test on this step
        }
        dust(shakeTimer);
    }

    if (goingUpTimer > 0) {
        object().translate({0, RISE_SPEED, 0});
        const eng::Vec3 p = object().worldPosition();
        // True once the top is above its rest line. For yTile 3, y = -60 gives 3 - 3 = 0, while y
        // = -59 gives 3 - 2 = 1; the next line then takes it back to exactly -60.
        if (yTile + static_cast<int>(std::ceil(p.y / 20.0f)) == 1) {
            object().setWorldPosition({p.x, -20.0f * static_cast<float>(yTile), p.z});
            hangingTimer = 1;
            goingUpTimer = 0;
        }
    }

    collision();
}

void Crusher::land(int row) {
    fallTimer = 0;
    shakeTimer = 1;
    fallSpeed = 0;
    const eng::Vec3 p = object().worldPosition();
    // Removes the overshoot of the last fall step, so the top rests exactly on the row line.
    object().setWorldPosition({p.x, 20.0f * static_cast<float>(row), p.z});
    for (eng::Object* puff : otherPart->puffs)
        if (puff) puff->setActive(true);
    // Crushers of other levels still land and raise dust, but without camera shake or sound.
    if (objkit::isCurrent(level ? level : objkit::levelOf(object()))) {
        if (GameController* gc = GameController::instance) gc->screenShake(0, 3.2f);
        objkit::play(&SoundManager::crusherAudioClip, 0.9f);
    }
}

void Crusher::shake() {
    float offset = 0;
    if (shakeTimer < JITTER_STEPS) {
        // Side to side every 3 steps, dying down.
        const float side = (objkit::timer() / 3) % 2 == 0 ? -1.0f : 1.0f;
        // The swing shrinks from about 1.9 units at timer 1 to about 0.4 at 19. From 20 on the
        // offset is 0, which leaves the top exactly on its column.
        offset = (2.0f - static_cast<float>(shakeTimer) / 12.0f) * side;
    }
    object().setLocalX(20.0f * static_cast<float>(xTile) + offset);
}

void Crusher::dust(int t) {
    Crusher& bottom = *otherPart;
    if (t <= DUST_STEPS) {
        // The drift slows as the dust ages: factor 0.9 at t = 2, down to 0.3 at t = 14.
        const float k = static_cast<float>(20 - t) / 20.0f;
        for (std::size_t i = 0; i < bottom.puffs.size(); ++i) {
            eng::Object* puff = bottom.puffs[i];
            if (!puff) continue;
            objkit::showFrame(puff, bottom.puffSprites, t - 1);
            puff->translate({kPuffDrift[i].x * k, kPuffDrift[i].y * k, 0});
        }
    } else if (t == DUST_STEPS + 1) {
        for (std::size_t i = 0; i < bottom.puffs.size(); ++i)
            if (eng::Object* puff = bottom.puffs[i]) {
                puff->setActive(false);
                puff->setWorldPosition(bottom.puffStartPos[i]);
            }
    }
}

void Crusher::collision() {
    const eng::Vec3 p = object().worldPosition();
    objkit::killInRectangle({p.x, p.y, WIDTH, HEIGHT}, "crusher");
}

} // namespace tw
