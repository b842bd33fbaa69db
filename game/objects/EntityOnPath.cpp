/*
 * Moves an object along a list of tile points and can kill the dog where its body touches it. A
 * step through moveOnPath snaps to a reached point and picks the next, translates towards that
 * target, then runs the kill test if asked. Points are in tiles with y counting down, movement is
 * in level-local units with y counting up, 20 to a tile, and two inverse conversions join them.
 * The target index and the outbound flag carry the journey from one step to the next.
 */
#include "game/objects/EntityOnPath.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/core/GameController.h"
#include "game/dog/BodyPart.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"

#include <cmath>
#include <string>

namespace tw {

EntityOnPath* EntityOnPath::findEntityForPath(int xt, int yt, int levelIndex) {
    Level* level = GameController::getLevel(levelIndex);
    if (!level) return nullptr;
    for (eng::Object* o : level->pathEntities) {
        EntityOnPath* e = o ? o->getComponent<EntityOnPath>() : nullptr;
        if (e && e->xTile == xt && e->yTile == yt) return e;
    }
    return nullptr;
}

void EntityOnPath::installLinks() {
    Level::links().findEntityForPath = [](int x, int y, int levelIndex) -> LevelObject* {
        return findEntityForPath(x, y, levelIndex);
    };
}

void EntityOnPath::addPathPoint(eng::Vec2 point) {
    pathPoints.push_back(point);
    // Closing needs exact equality with the first point; a lone point is not compared with itself.
    if (pathPoints.size() >= 2 && pathPoints.back() == pathPoints.front()) loop = true;
}

eng::Vec2 EntityOnPath::pathPosition() const {
    // With the default offsets, local (70, -50) gives x = -0.5 + 3.5 = 3 and y = -(0.5 - 2.5) = 2;
    // localPositionOf turns (3, 2) back into (70, -50).
    const eng::Vec3 p = object().localPosition();
    return {offsetX + p.x / 20.0f, -(offsetY + p.y / 20.0f)};
}

void EntityOnPath::findNextPoint() {
    const int c = currentPoint;
    const int n = static_cast<int>(pathPoints.size());
    if (pathOutBound) {
        currentPoint = c + 1;
        if (currentPoint < n) return;
        if (loop) {
            // The last point repeats point 0, so the lap goes on at 1 rather than aim at the spot
            // just reached.
            currentPoint = 1;
        } else {
            pathOutBound = false;
            // With 4 open points, reaching 3 turns the object round towards 2.
            currentPoint = c - 1;
        }
    } else {
        currentPoint = c - 1;
        if (currentPoint >= 0) return;
        if (loop) {
            // With 5 points on a closed path, point 0 is also point 4, so the way back goes on at
            // 3.
            currentPoint = n - 2;
        } else {
            pathOutBound = true;
            currentPoint = 1;
        }
    }
}

void EntityOnPath::switchDirection() {
    // On the way out from point 2 to 3, a switch makes 2 the target again.
    pathOutBound = !pathOutBound;
    findNextPoint();
}

eng::Vec2 EntityOnPath::localPositionOf(eng::Vec2 point) const {
    return {20.0f * (point.x - offsetX), -20.0f * (point.y + offsetY)};
}

// Distances are compared in level units, where grid positions and the steps of a run are exact;
// in tiles, one unit (0.05) would sit on the rounding of every whole position.
void EntityOnPath::pathTargetControl() {
    // currentPoint starts at 1, which is already out of range on a single-point path.
    if (pathPoints.empty() || currentPoint < 0 || currentPoint >= static_cast<int>(pathPoints.size())) return;
    const eng::Vec2 target = localPositionOf(pathPoints[static_cast<std::size_t>(currentPoint)]);
    const eng::Vec3 p = object().localPosition();
    // The window spans 2 units, so a default step of 1.2 cannot jump over it.
    if (std::fabs(p.x - target.x) < ARRIVED_UNITS && std::fabs(p.y - target.y) < ARRIVED_UNITS) {
        object().setLocalPosition({target.x, target.y, p.z});
        findNextPoint();
    }
}

void EntityOnPath::moveOnPath(float killRadius) {
    if (pathPoints.empty()) return;
    const eng::Vec2 here = pathPosition();
    // Taken before the snap and the move, so xPos and yPos hold where the step began.
    xPos = here.x;
    yPos = here.y;
    // The move below compares the new target with where the object was before a snap.
    const eng::Vec3 before = object().localPosition();
    pathTargetControl();

    // A single point gives no target to travel to: the object stays put but still cuts.
    if (pathPoints.size() == 1 && !warnedShortPath_) {
        warnedShortPath_ = true;
        const Level* l = ownLevel();
        eng::Log::warn((l ? l->fileName : std::string("a level")) + ": the path from tile (" +
                       std::to_string(xTile) + ", " + std::to_string(yTile) +
                       ") has a single point; its object stands still");
    }
    if (currentPoint >= 0 && currentPoint < static_cast<int>(pathPoints.size())) {
        const eng::Vec2 target = localPositionOf(pathPoints[static_cast<std::size_t>(currentPoint)]);
        eng::Vec3 move{};
        // Each axis moves on its own, and one already within a unit stays still. On a diagonal leg
        // both move at full speed and the vertical direction is the one kept.
        if (std::fabs(target.x - before.x) >= ARRIVED_UNITS) {
            const bool left = before.x > target.x;
            move.x = left ? -speed : speed;
            direction = left ? DIRECTIONS::LEFT : DIRECTIONS::RIGHT;
        }
        if (std::fabs(target.y - before.y) >= ARRIVED_UNITS) {
            const bool up = before.y < target.y;
            move.y = up ? speed : -speed;
            direction = up ? DIRECTIONS::UP : DIRECTIONS::DOWN;
        }
        object().translate(move);
    }

    if (killRadius <= 0) return;
    GameController* gc = GameController::instance;
    DogController* dog = gc ? gc->dog : nullptr;
    if (!dog) return;
    const eng::Vec2 centre = object().worldPosition().xy();
    // die() keeps the first hit of a step; later ones are ignored there.
    for (std::size_t i = 0; i < dog->bodyParts.size(); ++i) {
        eng::Vec2 impact;
        if (dog->bodyParts[i].collisionWithCircle(centre, killRadius, impact)) dog->die(impact, object().name);
    }
}

Level* EntityOnPath::ownLevel() {
    // The nearest parent with a Level is kept; until one is found, each call climbs again.
    if (!level)
        for (eng::Object* o = object().parent(); o && !level; o = o->parent())
            level = o->getComponent<Level>();
    return level;
}

bool EntityOnPath::frozen() {
    return GameController::instance && GameController::instance->frozen;
}

int EntityOnPath::timer() {
    return GameController::instance ? GameController::instance->timer : 0;
}

} // namespace tw
