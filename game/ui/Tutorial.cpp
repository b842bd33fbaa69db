/*
 * Plays a looping demonstration of four swipes, driven by two counters in fixedUpdate. The cycle
 * counter starts each swipe at a set step and finally puts the finger back; the swipe counter
 * moves the finger and fades it and its trail. awake has to run first, as the opacity setters use
 * the renderers it finds and the cycle's end uses the position it stores.
 */
#include "game/ui/Tutorial.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/ui/TransitionController.h"
#include "game/ui/TutorialKeys.h"
#include "game/ui/UIController.h"
#include "game/ui/UiMotion.h"

namespace tw {

namespace {
constexpr int SWIPE_MOVE_STEPS = 24;
constexpr float SWIPE_STEP = 5;
constexpr int SWIPE_END = 50;
constexpr int LINE_FADE_FROM = 18;
constexpr int LINE_SHRINK_FROM = 19;
constexpr int FINGER_FADE_FROM = 35;
constexpr float LINE_SHRINK = 9;

void tint(eng::SpriteRenderer* sr, float alpha) {
    if (sr) sr->color = {1, 1, 1, alpha};
}
} // namespace

void Tutorial::awake() {
    finger = object().getComponent<eng::SpriteRenderer>();
    if (lineMid) lineMidRenderer_ = lineMid->getComponent<eng::SpriteRenderer>();
    if (lineEnd) lineEndRenderer_ = lineEnd->getComponent<eng::SpriteRenderer>();
    setOpacity(0);
    setLineOpacity(0);
    startPos = object().localPosition();
}

// The tutorial flag is read by the game controller's own creation step, so it is looked at once
// every object of the scene exists.
void Tutorial::onEnable() {
    // Only the first enable looks at the flag, so turning the object on later is not undone here.
    if (created_) return;
    created_ = true;
    if (const GameController* gc = GameController::instance; gc && gc->hasSeenTutorial == 1)
        object().setActive(false);
}

void Tutorial::deactivate() { object().setActive(false); }

void Tutorial::setOpacity(float op) {
    opacity = op;
    tint(finger, op);
}

void Tutorial::setLineOpacity(float op) {
    lineOpacity = op;
    tint(lineMidRenderer_, op);
    tint(lineEndRenderer_, op);
}

// The offset counts from where the previous swipe left the finger, not from startPos. Called
// before the swipe block of the same step, so the first move follows at once.
void Tutorial::startSwipe(DIRECTION dir, eng::Vec2 offset) {
    object().translate({offset.x, offset.y, 0});
    swipeTimer = 1;
    direction = dir;
    setOpacity(1);
    setLineOpacity(1);
    lineLength = 1;
    // The trail extends along the line's negative local y, behind the finger.
    static constexpr float kTurn[] = {0, -90, 180, 90};
    // Indexed by direction like kStep in fixedUpdate, so both tables must keep the enum's order.
    if (line) line->setLocalRotation(kTurn[dir]);
}

void Tutorial::fixedUpdate() {
    ++timer;
    if (timer == 1 && !keysOffered_) {
        // The key hint starts with the tutorial, for a player at a keyboard.
        keysOffered_ = true;
        const eng::InputState& in = engine().input();
        GameController* gc = GameController::instance;
        if (gc && gc->ui && gc->ui->tutorialKeys && TutorialKeys::wanted(in.keyboardPresent, in.touchScreenUsed))
            gc->ui->tutorialKeys->object().setActive(true);
    }
    if (timer == SHOW_STEP) {
        setOpacity(1);
        setLineOpacity(1);
        if (GameController* gc = GameController::instance; gc && gc->transition) gc->transition->remove();
    }
    // Each swipe covers 24 * 5 = 120 units. Relative to startPos, up ends at (0, 120), right at
    // (70, 70), down at (20, 0) and left at (-50, 50); without the reset at CYCLE_END the next
    // round would start from there.
    switch (timer) {
    case 60: startSwipe(UP, {0, 0}); break;
    case 150: startSwipe(RIGHT, {-50, -50}); break;
    case 240: startSwipe(DOWN, {-50, 50}); break;
    case 330: startSwipe(LEFT, {50, 50}); break;
    case CYCLE_END:
        object().setLocalPosition(startPos);
        timer = 1;
        break;
    default: break;
    }

    if (swipeTimer >= 1) {
        if (swipeTimer <= SWIPE_MOVE_STEPS) {
            static constexpr eng::Vec2 kStep[] = {{0, SWIPE_STEP}, {SWIPE_STEP, 0}, {0, -SWIPE_STEP}, {-SWIPE_STEP, 0}};
            object().translate({kStep[direction].x, kStep[direction].y, 0});
            lineLength += SWIPE_STEP;
        }
        ++swipeTimer;
        if (swipeTimer == SWIPE_END) {
            swipeTimer = 0;
        } else if (swipeTimer >= LINE_FADE_FROM) {
            // At 0.08 a step the trail is clear after 13 steps, before the finger begins to fade.
            setLineOpacity(std::max(lineOpacity - 0.08f, 0.0f));
            if (swipeTimer >= FINGER_FADE_FROM) setOpacity(std::max(opacity - 0.2f, 0.0f));
        }
    }
    // Shrinking overlaps the last seven moves: the trail peaks at 1 + 17 * 5 = 86, loses a net 4
    // per step down to 58, then 9 per step until it rests at 1.
    if (swipeTimer == 0 || swipeTimer >= LINE_SHRINK_FROM) lineLength = std::max(lineLength - LINE_SHRINK, 1.0f);

    if (lineMid) {
        const eng::Vec3 s = lineMid->localScale();
        lineMid->setLocalScale({1, lineLength, s.z});
    }
    if (lineEnd) {
        const eng::Vec3 p = lineEnd->localPosition();
        lineEnd->setLocalPosition({p.x, -lineLength, p.z});
    }
}

} // namespace tw
