/*
 * Sends a hand diagonally through its level, bouncing off what it hits and killing the dog on
 * touch. The physics engine moves the body and reflects its velocity; each step then reads that
 * velocity, turns the hand to the matching diagonal and sets full speed again. Contacts start a
 * short clang flash, which the step function plays out. While the game is frozen, the step only
 * restores the saved position, so flash, kill test and steering all wait.
 */
#include "game/objects/Hand.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/dog/BodyPart.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"

namespace tw {

eng::Vec2 Hand::velocityOf(DIRECTION d) {
    switch (d) {
    case DIRECTION::UP_LEFT:
        return {-speed, speed};
    case DIRECTION::UP_RIGHT:
        return {speed, speed};
    case DIRECTION::DOWN_LEFT:
        return {-speed, -speed};
    default:
        return {speed, -speed};
    }
}

void Hand::assign(float r, bool isFork) {
    rotation = r;
    if (isFork && typeSprites.size() > 1)
        if (auto* sr = object().getComponent<eng::SpriteRenderer>()) sr->sprite = typeSprites[1];
}

void Hand::awake() {
    if (!body) body = object().getComponent<eng::Rigidbody>();
}

void Hand::start() {
    for (eng::Object* o = object().parent(); o && !level; o = o->parent())
        level = o->getComponent<Level>();
    // To the middle of its cell. The hand was turned about its cell's corner and shifted back onto
    // the cell, so the middle lies at (10, -10) in its own frame whatever its rotation.
    const eng::Vec2 centre = object().localPosition().xy() +
                             eng::Affine::trs({}, object().localRotation(), {1, 1}).applyVector({10, -10});
    // At rotation 90 the offset (10, -10) turns into (10, 10), so the hand moves right and up to
    // its middle.
    object().setLocalPosition({centre.x, centre.y, object().localPosition().z});

    // Only these four exact values choose a direction; 270, say, would leave it as it was.
    if (rotation == 0)
        direction = DIRECTION::DOWN_RIGHT;
    else if (rotation == 90)
        direction = DIRECTION::UP_RIGHT;
    else if (rotation == -90)
        direction = DIRECTION::DOWN_LEFT;
    else if (rotation == 180)
        direction = DIRECTION::UP_LEFT;
    setMotion();

    if (level) {
        // The flash hangs on the level, not on the hand, so it stays at the point of impact while
        // the hand flies on.
        clang = object().world().instantiate("clang", &level->object());
        if (clang) {
            clang->setLocalZ(object().localPosition().z - 1);
            clang->setActive(false);
        }
    }
    // Gives a freeze that comes before the first normal step a position to restore.
    posSave = object().localPosition();
}

void Hand::setMotion() {
    if (body) body->setVelocity(velocityOf(direction));
}

void Hand::fixedUpdate() {
    GameController* gc = GameController::instance;
    if (gc && gc->frozen) {
        // Put back every step, which pins the moving body in place.
        object().setLocalPosition(posSave);
        return;
    }
    posSave = object().localPosition();

    if (clangTimer > 0) {
        if (clang && clangTimer - 1 < static_cast<int>(clangSprites.size()))
            if (auto* sr = clang->getComponent<eng::SpriteRenderer>())
                sr->sprite = clangSprites[static_cast<std::size_t>(clangTimer - 1)];
        // The test uses the count before the increment, so the flash is hidden in the step whose
        // count equals CLANG_FRAMES.
        if (clangTimer++ == CLANG_FRAMES) {
            clangTimer = 0;
            if (clang) clang->setActive(false);
        }
    }

    // The step that finds the dog does not test it yet; testing starts with the next one.
    if (!dog)
        dog = gc ? gc->dog : nullptr;
    else
        testBody();

    reAim();
}

void Hand::testBody() {
    const eng::Vec2 knife = (knifeCenter ? *knifeCenter : object()).worldPosition().xy();
    const eng::Vec2 hand = (handCenter ? *handCenter : object()).worldPosition().xy();
    for (std::size_t i = 0; i < dog->bodyParts.size(); ++i) {
        const BodyPart& part = dog->bodyParts[i];
        eng::Vec2 impact;
        // The knife is tested first, so its impact point is the one reported when both circles
        // touch a part.
        if (part.collisionWithCircle(knife, KILL_RADIUS, impact) ||
            part.collisionWithCircle(hand, KILL_RADIUS, impact))
            dog->die(impact, "hand");
    }
}

void Hand::reAim() {
    if (!body) return;
    // The physics engine has reflected the velocity at whatever the hand hit.
    const eng::Vec2 v = body->velocity();
    // Only the signs count: (3, -1) becomes down-right at full speed on both axes. Zero counts as
    // right and as up, so a hand brought to a stop sets off again up-right.
    if (v.x >= 0 && v.y < 0)
        rotation = 0, direction = DIRECTION::DOWN_RIGHT;
    else if (v.x >= 0)
        rotation = 90, direction = DIRECTION::UP_RIGHT;
    else if (v.y < 0)
        rotation = -90, direction = DIRECTION::DOWN_LEFT;
    else
        rotation = 180, direction = DIRECTION::UP_LEFT;
    object().setLocalRotation(rotation);
    // Restores the speed a collision may have taken and brings the path back to an exact diagonal.
    setMotion();
}

void Hand::onContactBegin(eng::Collider&, eng::Collider&) {
    if (!clang) return;
    // A world-space offset is added to a local position below, which fits as long as the parent is
    // neither turned nor scaled. With no knife centre the flash sits on the hand itself.
    const eng::Vec2 tip =
        knifeCenter ? knifeCenter->worldPosition().xy() - object().worldPosition().xy() : eng::Vec2{};
    const eng::Vec3 here = object().localPosition();
    clang->setLocalPosition({here.x + tip.x, here.y + tip.y, clang->localPosition().z});
    clang->setActive(true);
    if (!clangSprites.empty())
        if (auto* sr = clang->getComponent<eng::SpriteRenderer>()) sr->sprite = clangSprites[0];
    // A new contact during a flash starts it over from the first sprite.
    clangTimer = 1;
    // Hands in other levels keep bouncing and flashing, but only those in the current level are
    // heard.
    if (level && level == GameController::getCurrentLevel())
        if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->handClangAudioClip, 0.3f, false);
}

} // namespace tw
