#pragma once
// Small steps the fixed level objects (pickups, doors, crushers, knives, flames) share: finding
// their level and the dog, showing a frame, playing an effect and testing the body for a kill.
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/dog/BodyPart.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"

#include <cstddef>
#include <vector>

namespace tw::objkit {

// The level an object was built in: construction makes every tile object a child of its level.
inline Level* levelOf(const eng::Object& o) {
    for (eng::Object* p = o.parent(); p; p = p->parent())
        if (Level* l = p->getComponent<Level>()) return l;
    return nullptr;
}

inline DogController* dog() {
    GameController* gc = GameController::instance;
    return gc ? gc->dog : nullptr;
}

inline int timer() {
    return GameController::instance ? GameController::instance->timer : 0;
}
inline bool frozen() {
    return GameController::instance && GameController::instance->frozen;
}
inline bool isCurrent(const Level* l) {
    return l && l->index == GameController::currentLevelIndex;
}

inline void play(SoundManager::Clip SoundManager::*clip, float volume) {
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->*clip, volume, false);
}

// Frame `i` of `frames` on the object's own picture; an index past the end shows nothing new.
inline void showFrame(eng::Object* o, const std::vector<const eng::Sprite*>& frames, int i) {
    if (!o || i < 0 || static_cast<std::size_t>(i) >= frames.size()) return;
    if (auto* sr = o->getComponent<eng::SpriteRenderer>()) sr->sprite = frames[static_cast<std::size_t>(i)];
}

inline void showPicture(eng::Object* o, bool on) {
    if (!o) return;
    if (auto* sr = o->getComponent<eng::SpriteRenderer>()) sr->enabled = on;
}

// Every body segment that overlaps the rectangle dies at the point the segment reports; die keeps
// the first hit of a step.
inline void killInRectangle(const BodyPart::Rect& r, const char* cause) {
    DogController* d = dog();
    if (!d) return;
    for (std::size_t i = 0; i < d->bodyParts.size(); ++i) {
        eng::Vec2 impact;
        if (d->bodyParts[i].collisionWithRectangle(r, impact)) d->die(impact, cause);
    }
}

inline void killInCircle(eng::Vec2 centre, float radius, const char* cause) {
    DogController* d = dog();
    if (!d) return;
    for (std::size_t i = 0; i < d->bodyParts.size(); ++i) {
        eng::Vec2 impact;
        if (d->bodyParts[i].collisionWithCircle(centre, radius, impact)) d->die(impact, cause);
    }
}

// Whether any body segment overlaps the rectangle.
inline bool bodyInRectangle(const BodyPart::Rect& r) {
    DogController* d = dog();
    if (!d) return false;
    bool any = false;
    for (const BodyPart& p : d->bodyParts) {
        eng::Vec2 impact;
        any = p.collisionWithRectangle(r, impact) || any;
    }
    return any;
}

} // namespace tw::objkit
