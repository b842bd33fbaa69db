#include "game/objects/Door.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/objects/ObjectKit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tw {

namespace {

struct Cell {
    int x = 0, r = 0;
    bool operator==(const Cell&) const = default;
};

// The cell a tile object covers, whatever construction's turn, mirror and shift did to its origin:
// the cell that holds the middle of its picture's square.
Cell cellOf(const eng::Object& o) {
    const eng::Vec3 p = o.localPosition();
    const eng::Vec3 s = o.localScale();
    const eng::Vec2 c = eng::Affine::trs(p.xy(), o.localRotation(), {s.x, s.y}).apply({10, -10});
    return {static_cast<int>(std::floor(c.x / 20)), static_cast<int>(std::floor(-c.y / 20))};
}

Door* doorOf(eng::Object* o) {
    return o ? o->getComponent<Door>() : nullptr;
}

// Below this many units under the lock the halves are out of every view and stop.
constexpr float PARTICLE_FALL_LIMIT = 400;

} // namespace

void Door::assignPos(int xt, int yt, int r) {
    xTile = xt;
    yTile = yt;
    rotation = r;
    if (r != 180) {
        // The other end: a picture only.
        enabled = false;
        return;
    }
    level = objkit::levelOf(object());
    // The burst flies free of the door end's turn and mirror: the halves and the flash become
    // upright pieces of the level, hidden until the lock breaks.
    eng::Object* holder = level ? &level->object() : nullptr;
    for (eng::Object* piece : {lockParticles[0], lockParticles[1], clang}) {
        if (!piece) continue;
        if (holder) piece->setParent(holder, true);
        piece->setLocalRotation(0);
        piece->setLocalScale({1, 1, 1});
        piece->setActive(false);
    }
}

void Door::installLinks() {
    Level::links().linkOtherTileDoors = [](int levelIndex) { linkOtherTileDoors(levelIndex); };
}

void Door::linkOtherTileDoors(int levelIndex) {
    Level* l = GameController::getLevel(levelIndex);
    if (!l) return;
    for (eng::Object* o : l->doors)
        if (Door* d = doorOf(o); d && d->rotation == 180) d->link(*l);
}

void Door::link(Level& l) {
    // The body pieces stand in the end's column, one below the other. Matching by cell rather than
    // by origin keeps turned or mirrored pieces in the column, and searching again for each row
    // keeps pieces from different layers of the file in order.
    int row = yTile + 1;
    std::vector<bool> taken(l.doorBodies.size(), false);
    for (;;) {
        eng::Object* next = nullptr;
        for (std::size_t i = 0; i < l.doorBodies.size() && !next; ++i)
            if (!taken[i] && l.doorBodies[i] && cellOf(*l.doorBodies[i]) == Cell{xTile, row}) {
                next = l.doorBodies[i];
                taken[i] = true;
            }
        if (!next) break;
        doorBodies.push_back(next);
        ++bodyHeight;
        for (eng::Object* lock : l.locks)
            if (lock && cellOf(*lock) == Cell{xTile, row}) lockObj = lock;
        ++row;
    }

    // The other end lies in the cell under the last body piece. It is found by its tile, so its
    // mirror mark in the file only changes how it is drawn, never whether the door works.
    for (eng::Object* o : l.doors)
        if (Door* d = doorOf(o); d && d != this && d->xTile == xTile && d->yTile == row) otherEnd = o;
    if (!otherEnd)
        eng::Log::warn(l.fileName + ": the door at column " + std::to_string(xTile) + ", row " +
                       std::to_string(yTile) + " has no door_end in row " + std::to_string(row) +
                       " under its last body piece; it never opens");

    const eng::Template* tip = nullptr;
    if (GameController* gc = GameController::instance) tip = gc->getTemplate("door_tip");
    if (!tip) tip = object().world().templates().find("door_tip");
    if (tip) {
        eng::Object* t = object().world().instantiate(*tip, &l.object());
        t->setLocalPosition({20.0f * xTile, -20.0f * row, 16});
        doorBodies.push_back(t);
    } else {
        eng::Log::warn(l.fileName + ": no door_tip template; the door at column " + std::to_string(xTile) +
                       " has no tip");
    }
    if (!doorBodies.empty()) restY_ = doorBodies.back()->worldPosition().y;
    updateLockCounters(static_cast<int>(l.keys.size()), &l);
}

float Door::tipRestY() const {
    return restY_;
}

// The top of the active end's tile: the tip rises until it reaches it.
float Door::tipOpenY() const {
    return -20.0f * static_cast<float>(yTile);
}

void Door::showEnds(int frame) {
    objkit::showFrame(&object(), sprites, frame);
    if (!otherEnd) return;
    const Door* other = doorOf(otherEnd);
    objkit::showFrame(otherEnd, other && !other->sprites.empty() ? other->sprites : sprites, frame);
}

void Door::open() {
    if (!level || !otherEnd || openTimer != 0) return;
    openTimer = 1;
    closeTimer = 0;
    showEnds(1);
    objkit::play(&SoundManager::doorOpenAudioClip, 0.8f);
    if (lockObj) objkit::play(&SoundManager::doorLockBreakAudioClip, 1.0f);
}

void Door::close() {
    if (!level || !otherEnd || level->buttonDoorsOpenPermanently || closeTimer != 0) return;
    openTimer = 0;
    closeTimer = 1;
    showEnds(0);
}

void Door::updateLockCounter(int count) {
    if (!lockObj || lockSprites.empty()) return;
    objkit::showFrame(lockObj, lockSprites, std::clamp(count, 0, static_cast<int>(lockSprites.size()) - 1));
}

void Door::openAllDoors(bool withLock) {
    if (Level* l = GameController::getCurrentLevel()) openLevelDoors(*l, withLock);
}

void Door::openLevelDoors(Level& l, bool withLock) {
    for (eng::Object* o : l.doors)
        if (Door* d = doorOf(o); d && (d->lockObj != nullptr) == withLock) d->open();
}

void Door::closeAllDoors() {
    Level* l = GameController::getCurrentLevel();
    if (!l) return;
    for (eng::Object* o : l->doors)
        if (Door* d = doorOf(o); d && !d->lockObj) d->close();
}

void Door::updateLockCounters(int count, Level* l) {
    if (!l) return;
    for (eng::Object* o : l->doors)
        if (Door* d = doorOf(o); d && d->lockObj) d->updateLockCounter(count);
}

void Door::slide(float dy) {
    for (eng::Object* piece : doorBodies)
        piece->translate({0, dy, 0});
}

void Door::burstLock() {
    if (GameController* gc = GameController::instance) gc->screenShake(SHAKE, SHAKE);
    const eng::Vec3 at = lockObj->worldPosition();
    lockObj->setActive(false);
    auto place = [](eng::Object* o, eng::Vec3 p) {
        if (!o) return;
        o->setActive(true);
        o->setWorldPosition({p.x, p.y, o->worldPosition().z});
    };
    place(lockParticles[0], at + eng::Vec3{0, -30, 0});
    place(lockParticles[1], at + eng::Vec3{20, -30, 0});
    place(clang, at + eng::Vec3{10, -30, 0});
    if (clang)
        if (auto* sr = clang->getComponentInChildren<eng::SpriteRenderer>()) sr->enabled = true;
    eng::Random& random = engine().random();
    lockParticle1Mov = {random.range(0.8f, 1.8f), random.range(-4.5f, -2.5f)};
    lockParticle2Mov = {random.range(-1.8f, -0.8f), random.range(-4.5f, -2.5f)};
    burstY_ = at.y;
    particlesFalling_ = true;
}

void Door::moveParticles() {
    if (!particlesFalling_) return;
    // The halves' velocities are measured with x pointing away from the door's left side and y
    // pointing down, as in the turned top end: the left half leaps left, the right half right, and
    // both fall back.
    bool any = false;
    for (int i = 0; i < 2; ++i) {
        eng::Object* half = lockParticles[static_cast<std::size_t>(i)];
        eng::Vec2& v = i == 0 ? lockParticle1Mov : lockParticle2Mov;
        v.y = std::min(v.y + PARTICLE_GRAVITY, PARTICLE_MAX_FALL);
        v.x *= PARTICLE_DRAG;
        if (!half || !half->activeSelf()) continue;
        const eng::Vec3 p = half->worldPosition();
        half->setWorldPosition({p.x - v.x, p.y - v.y, p.z});
        if (p.y - v.y < burstY_ - PARTICLE_FALL_LIMIT)
            half->setActive(false);
        else
            any = true;
    }
    particlesFalling_ = any;
}

void Door::fixedUpdate() {
    if (!level || objkit::frozen()) return;

    if (openTimer > 0) {
        if (!doorBodies.empty() && doorBodies.back()->worldPosition().y < tipOpenY()) slide(SLIDE_SPEED);
        if (lockObj) {
            if (openTimer == 1) burstLock();
            moveParticles();
            if (clang) {
                auto* sr = clang->getComponentInChildren<eng::SpriteRenderer>();
                if (openTimer <= CLANG_FRAMES) {
                    if (sr && static_cast<std::size_t>(openTimer - 1) < clangSprites.size())
                        sr->sprite = clangSprites[static_cast<std::size_t>(openTimer - 1)];
                } else if (openTimer == CLANG_FRAMES + 1) {
                    if (sr) sr->enabled = false;
                }
            }
        } else if (DogController* dog = objkit::dog()) {
            // The dog has latched beyond the open door and pulls its body through: from now on the
            // level's button doors stay open, whatever the buttons do.
            const float doorRight = 20.0f * static_cast<float>(level->offset + xTile + 1);
            if (dog->object().worldPosition().x > doorRight &&
                DogController::state == DogController::STATE::LEGS_RETRACTING)
                level->buttonDoorsOpenPermanently = true;
        }
        if (openTimer < std::numeric_limits<int>::max()) ++openTimer;
    }

    if (closeTimer > 0) {
        if (!doorBodies.empty() && doorBodies.back()->worldPosition().y > tipRestY()) {
            slide(-SLIDE_SPEED);
            // The falling column, from the top of its first piece to KILL_REACH below its pieces.
            const eng::Vec3 last = doorBodies.back()->worldPosition();
            const float above = 20.0f * static_cast<float>(doorBodies.size() - 1);
            objkit::killInRectangle(
                {last.x, last.y + above, 20, 20.0f * static_cast<float>(bodyHeight) + KILL_REACH}, "closing door");
            if (closeTimer < std::numeric_limits<int>::max()) ++closeTimer;
        } else {
            closeTimer = 0;
        }
    }
}

} // namespace tw
