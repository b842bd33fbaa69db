/*
 * Drives a wall blade through rest, extension and retraction. pauseTimer, extendTimer and
 * retractTimer hand over to one another, so exactly one is nonzero after each step, and length
 * carries the blade's reach between phases. startLate must first turn the two-point path into
 * triggerRect; while that rectangle is empty, the blade stays at rest. Extension and retraction
 * both call collision, which cuts with the current length.
 */
#include "game/objects/Knife.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/objects/ObjectKit.h"

#include <cmath>
#include <string>

namespace tw {

void Knife::assignPos(int xt, int yt, float r) {
    xTile = xt;
    yTile = yt;
    rotation = r;
}

// Folds equal turns together before the switches compare them: 270 and -90 both give -90, and -180
// gives 180. Other angles pass through and reach the default cases.
int Knife::quarterTurn() const {
    int r = static_cast<int>(std::lround(rotation)) % 360;
    if (r < 0) r += 360;
    return r == 270 ? -90 : r;
}

void Knife::startLate() {
    Level* l = ownLevel();
    if (!l) return;
    if (pathPoints.size() != 2) {
        eng::Log::warn(l->fileName + ": the knife at column " + std::to_string(xTile) + ", row " +
                       std::to_string(yTile) + " needs a path of exactly 2 points; it never fires");
        return;
    }
    const int r = quarterTurn();
    const eng::Vec2 d = pathPoints[1] - pathPoints[0];
    // Only the path's extent along the blade counts, in tiles of 20 units. The rectangles hold
    // their top left corner and reach right and down. For tile (5, 3), rotation 0 and a = 4, the
    // strip is {70, -80, 80, 80}: it starts at the tile's lower edge and is centred on x = 110.
    const float a = r == 0 || r == 180 ? std::fabs(d.y) : std::fabs(d.x);
    const float L = 20 * a;
    const float x = static_cast<float>(xTile), y = static_cast<float>(yTile);
    BodyPart::Rect t{};
    switch (r) {
    case 0:
        t = {20 * x - 30, -20 * (y + 1), 80, L};
        break;
    case 180:
        t = {20 * x - 30, 20 * (a - y), 80, L};
        break;
    case 90:
        t = {20 * (x + 1), -20 * y + 30, L, 80};
        break;
    case -90:
        t = {20 * (x - a), -20 * y + 30, L, 80};
        break;
    default:
        eng::Log::warn(l->fileName + ": the knife at column " + std::to_string(xTile) + " has rotation " +
                       std::to_string(rotation) + "; it never fires");
        return;
    }
    t.x += 20.0f * static_cast<float>(l->offset);
    triggerRect = t;
}

void Knife::drawBlade() {
    // The blade grows along the mount's local -y, which the tile's turn points the right way.
    if (bladeEnd) {
        const eng::Vec3 p = bladeEnd->localPosition();
        bladeEnd->setLocalPosition({p.x, -length, p.z});
    }
    if (bladeStretch) {
        const eng::Vec3 s = bladeStretch->localScale();
        bladeStretch->setLocalScale({s.x, length, s.z});
    }
}

bool Knife::tipTouches() {
    if (!collider) return false;
    return engine().physics().overlapCircle(collider->worldPosition().xy(), PROBE_RADIUS, wallMask) !=
           nullptr;
}

void Knife::fixedUpdate() {
    if (frozen()) return;
    drawBlade();

    // The count goes up before the test, so from 1 it reaches 61 on the 60th step of rest, the
    // earliest that can fire. Extension then begins in that same step.
    if (pauseTimer > 0) {
        ++pauseTimer;
        // A knife without a strip (no proper path) has nothing to fire it.
        if (triggerRect.width > 0 && triggerRect.height > 0 && objkit::bodyInRectangle(triggerRect) &&
            pauseTimer > REST_STEPS) {
            pauseTimer = 0;
            extendTimer = 1;
        }
    }

    if (extendTimer > 0) {
        if (extendTimer == 1) objkit::play(&SoundManager::knifeOutAudioClip, 0.8f);
        // Cuts with the length reached in the previous step, so the first step of extension, at
        // length 0, kills nothing.
        collision();
        ++extendTimer;
        length += EXTEND_SPEED;
        // The probe feels from where the tip is now, not where it was drawn this step.
        drawBlade();
        const bool reachedLimit = length >= MAX_LENGTH;
        if (tipTouches()) {
            extendTimer = 0;
            retractTimer = 1;
            if (GameController* gc = GameController::instance) gc->screenShake(0, 4);
            objkit::play(&SoundManager::knifeHitAudioClip, 1.0f);
        } else if (reachedLimit) {
            if (!warnedReach_) {
                warnedReach_ = true;
                const Level* l = ownLevel();
                eng::Log::warn((l ? l->fileName : std::string("a level")) + ": the knife at column " +
                               std::to_string(xTile) + ", row " + std::to_string(yTile) +
                               " meets nothing within " + std::to_string(static_cast<int>(MAX_LENGTH)) +
                               " units; it pulls back");
            }
            // The retract block below runs in this same step, so the newly reached length already
            // cuts.
            extendTimer = 0;
            retractTimer = 1;
        }
    }

    if (retractTimer > 0) {
        collision();
        ++retractTimer;
        // Held out until 31, then 2 units a step in bursts of 8 steps: 31, 40-47, 56-63, ...
        if (retractTimer >= RETRACT_HOLD && (retractTimer & 8) != 0) length -= RETRACT_STEP;
        // A length of 70 needs 35 pulls and is home when retractTimer reaches 105. An odd length
        // such as 7 would end at -1, so it is clamped before the next extension adds to it.
        if (length <= 0) {
            length = 0;
            retractTimer = 0;
            pauseTimer = 1;
        }
    }
}

void Knife::collision() {
    // A blade that is not out cannot cut.
    if (length <= 0) return;
    const Level* l = ownLevel();
    const float x = static_cast<float>(xTile), y = static_cast<float>(yTile);
    BodyPart::Rect r{};
    // Same layout as the trigger strip, but one tile wide and as long as the blade. For tile (5,
    // 3), rotation 180 and length 35 it is {100, -25, 20, 35}, whose lower edge, -60, is the
    // tile's top.
    switch (quarterTurn()) {
    case 0:
        r = {20 * x, -20 * (y + 1), 20, length};
        break;
    case 180:
        r = {20 * x, -20 * y + length, 20, length};
        break;
    case 90:
        r = {20 * (x + 1), -20 * y, length, 20};
        break;
    case -90:
        r = {20 * x - length, -20 * y, length, 20};
        break;
    default:
        return;
    }
    if (l) r.x += 20.0f * static_cast<float>(l->offset);
    objkit::killInRectangle(r, "knife");
}

} // namespace tw
