/*
 * Draws one straight segment of the body and tests points, circles and rectangles against it.
 * create() fixes the anchor and builds the sprites, updateGraphics() stretches them to a new
 * length, and switchRetract() moves the anchor to the other end. The shared DogController::state
 * decides which end the position getters take the anchor for, so a change into or out of
 * LEGS_RETRACTING and switchRetract() have to go together.
 */
#include "game/dog/BodyPart.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/dog/DogController.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

bool retractMode() {
    return DogController::state == DogController::STATE::LEGS_RETRACTING;
}

eng::Vec3 along(eng::Vec3 from, BodyPart::DIRECTION d, float distance) {
    const eng::Vec2 u = dog::unitVector(d);
    return {from.x + u.x * distance, from.y + u.y * distance, from.z};
}

void setSprite(eng::Object* o, const eng::Sprite* s) {
    if (!o || !s) return;
    if (auto* r = o->getComponent<eng::SpriteRenderer>()) r->sprite = s;
}

float limit(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

} // namespace

// Meant for a segment that has no sprites yet: resetting each Layer drops its pointers and
// destroys nothing. The angle is added to the template's own rotation.
void BodyPart::create(eng::Vec3 pos, DIRECTION d, float l, DIRECTION relTurn) {
    position = pos;
    length = highlightLength = l;
    direction = d;
    relativeTurn = relTurn;
    GameController* gc = GameController::instance;
    for (int i = 0; i < 2; ++i) {
        Layer& layer = layers[i];
        layer = Layer{};
        if (!gc) continue;
        const eng::Template* midT = i == 0 ? gc->dogBodyOultineMid : gc->dogBodyTopMid;
        const eng::Template* endT = i == 0 ? gc->dogBodyOultineEnd : gc->dogBodyTopEnd;
        eng::World& world = gc->object().world();
        const float angle = dog::angleOf(d);
        if (midT) {
            layer.mid = world.instantiate(*midT);
            layer.mid->setLocalRotation(layer.mid->localRotation() + angle);
        }
        if (endT) {
            layer.end = world.instantiate(*endT);
            layer.end->setLocalRotation(layer.end->localRotation() + angle);
        }
    }
    updateGraphics(length);
}

// The length is stored before the end is asked for, because getEndPosition() reads it. In retract
// mode the end is the anchor itself, so a shrinking segment keeps its end cap in place.
void BodyPart::updateGraphics(float l) {
    length = l;
    const eng::Vec3 end = getEndPosition(0);
    for (Layer& layer : layers) {
        if (layer.mid) {
            layer.mid->setWorldPosition(position);
            const eng::Vec3 s = layer.mid->localScale();
            layer.mid->setLocalScale({s.x, length, s.z});
        }
        if (layer.end) layer.end->setWorldPosition(end);
    }
}

eng::Vec3 BodyPart::getEndPosition(float offset) const {
    return along(position, direction, retractMode() ? offset : length + offset);
}

eng::Vec3 BodyPart::getStartPosition(float offset) const {
    if (!retractMode()) return position;
    return along(position, direction, -(length + offset));
}

// Example: an UP segment at y 0 with length 40 gets its anchor at y 40; in retract mode its start
// is then 40 - 40 = 0, as before. Switching back subtracts the length again, so length must be
// current on both calls.
void BodyPart::switchRetract(bool retracting) {
    GameController* gc = GameController::instance;
    for (int i = 0; i < 2; ++i) {
        if (gc) {
            const eng::Sprite* normal = i == 0 ? gc->dogBodyOutlinedMidSprite1 : gc->dogBodyTopMidSprite1;
            const eng::Sprite* retract = i == 0 ? gc->dogBodyOutlinedMidSprite2 : gc->dogBodyTopMidSprite2;
            setSprite(layers[i].mid, retracting ? retract : normal);
        }
    }
    if (direction == DIRECTION::NONE) return;
    // Re-anchor at the other end; the sprites are drawn from the anchor, forwards in normal mode and
    // backwards in retract mode, so the picture does not move.
    const eng::Vec3 anchor = along(position, direction, retracting ? length : -length);
    for (Layer& layer : layers)
        if (layer.mid) layer.mid->setWorldPosition({anchor.x, anchor.y, layer.mid->worldPosition().z});
    position = layers[0].mid ? layers[0].mid->worldPosition() : anchor;
}

// Measures from position directly, so it expects the normal anchor at the tail end. d runs along
// the segment and c across it; both ends are excluded, and a point 6 or more units off the axis
// misses.
bool BodyPart::collideWithPoint(eng::Vec2 p) const {
    float d = 0, c = 0;
    switch (direction) {
    case DIRECTION::UP:
        d = p.y - position.y, c = position.x - p.x;
        break;
    case DIRECTION::DOWN:
        d = position.y - p.y, c = position.x - p.x;
        break;
    case DIRECTION::RIGHT:
        d = p.x - position.x, c = position.y - p.y;
        break;
    case DIRECTION::LEFT:
        d = position.x - p.x, c = position.y - p.y;
        break;
    default:
        return false;
    }
    return d > 0 && d < length && std::fabs(c) < 6;
}

// The body counts as 5 units wide to each side of its axis. For an UP segment from (100, 0) with
// length 42, a circle of radius 5 at (108, 43) hits: 8 is under 5 + 5, and 43 - 5 = 38 is under
// 40. posImpact becomes (100, 43), the centre moved onto the axis; on a miss it keeps its old
// value.
bool BodyPart::collisionWithCircle(eng::Vec2 c, float r, eng::Vec2& posImpact) const {
    const eng::Vec3 s = getStartPosition(0);
    // The last 2 units of the segment do not count.
    const float L = length - 2;
    bool hit = false;
    switch (direction) {
    case DIRECTION::UP:
        hit = s.y < c.y + r && std::fabs(s.x - c.x) < r + 5 && c.y - r < s.y + L;
        if (hit) posImpact = {s.x, c.y};
        break;
    case DIRECTION::DOWN:
        hit = std::fabs(s.x - c.x) < r + 5 && s.y > c.y - r && c.y + r > s.y - L;
        if (hit) posImpact = {s.x, c.y};
        break;
    case DIRECTION::RIGHT:
        hit = s.x < c.x + r && std::fabs(s.y - c.y) < r + 5 && c.x - r < s.x + L;
        if (hit) posImpact = {c.x, s.y};
        break;
    case DIRECTION::LEFT:
        hit = std::fabs(s.y - c.y) < r + 5 && s.x > c.x - r && c.x + r > s.x - L;
        if (hit) posImpact = {c.x, s.y};
        break;
    default:
        return false;
    }
    return hit;
}

bool BodyPart::valueInRange(float value, float min, float max) {
    return value >= min && value <= max;
}

bool BodyPart::rectOverlap(const Rect& A, const Rect& B) {
    // Two ranges overlap when the x or y of either rectangle lies in the other's range, which also
    // covers one inside the other. Bounds count, so touching edges overlap.
    const bool xOverlap = valueInRange(A.x, B.x, B.x + B.width) || valueInRange(B.x, A.x, A.x + A.width);
    const bool yOverlap = valueInRange(A.y, B.y - B.height, B.y) || valueInRange(B.y, A.y - A.height, A.y);
    return xOverlap && yOverlap;
}

// The segment becomes a box 12 units wide around its axis. posImpact is written before the overlap
// test, so read it only when the result is true.
bool BodyPart::collisionWithRectangle(const Rect& R, eng::Vec2& posImpact) const {
    const eng::Vec3 s = getStartPosition(0);
    Rect mine;
    switch (direction) {
    case DIRECTION::UP:
        mine = {s.x - 6, s.y + length, 12, length};
        posImpact = {s.x, limit(s.y, R.y, R.y + R.height)};
        break;
    case DIRECTION::DOWN:
        mine = {s.x - 6, s.y, 12, length};
        posImpact = {s.x, limit(s.y, R.y, R.y + R.height)};
        break;
    case DIRECTION::RIGHT:
        mine = {s.x, s.y + 6, length, 12};
        posImpact = {limit(s.x + length / 2, R.x, R.x + R.width), s.y};
        break;
    case DIRECTION::LEFT:
        mine = {s.x - length, s.y + 6, length, 12};
        posImpact = {limit(s.x - length / 2, R.x, R.x + R.width), s.y};
        break;
    default:
        return false;
    }
    return rectOverlap(R, mine);
}

// Clearing the pointers makes a second call do nothing and keeps the other methods off destroyed
// objects.
void BodyPart::destroyGraphics() {
    for (int i = 1; i >= 0; --i) {
        Layer& layer = layers[i];
        if (layer.end) layer.end->destroy();
        if (layer.mid) layer.mid->destroy();
        layer.end = layer.mid = nullptr;
    }
}

void BodyPart::setVisible(bool visible) {
    for (Layer& layer : layers)
        for (eng::Object* o : {layer.mid, layer.end})
            if (o)
                if (auto* r = o->getComponent<eng::SpriteRenderer>()) r->enabled = visible;
}

void BodyPart::setColor(eng::Color c) {
    for (Layer& layer : layers)
        for (eng::Object* o : {layer.mid, layer.end})
            if (o)
                if (auto* r = o->getComponent<eng::SpriteRenderer>()) r->color = c;
}

void BodyPart::setRotation(float degrees) {
    for (Layer& layer : layers)
        for (eng::Object* o : {layer.mid, layer.end})
            if (o) o->setLocalRotation(degrees);
}

} // namespace tw
