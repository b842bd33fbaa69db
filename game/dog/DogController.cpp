/*
 * Runs the dog as a chain of straight body segments, the front one at the legs and the last one at
 * the head. update() turns input into swipes, which append segments or pull the head back;
 * fixedUpdate() then advances the chain according to the state. In EXTENDING the head grows until
 * collision() reports a grab; the chain is then re-anchored and eaten from the tail until
 * flipOver() lands the dog on what it grabbed. HEAD_RETRACTING shortens from the head and ends in
 * IDLE. Input, movement and animation share step timers, so a changed limit can affect several
 * methods.
 */
#include "game/dog/DogController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "game/core/Progress.h"
#include "game/level/Level.h"
#include "game/objects/CloudPlatform.h"
#include "game/objects/ColourSwitch.h"
#include "game/objects/DogHousePad.h"
#include "game/objects/PipeEnd.h"
#include "game/services/Achievements.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/TransitionController.h"
#include "game/ui/Tutorial.h"
#include "game/ui/TutorialKeys.h"
#include "game/ui/UIController.h"

namespace tw {

// BodyPart reads this too, to know which end of a segment is its anchor. It is static and outlives
// a scene reload, so awake() has to set it back to IDLE.
DogController::STATE DogController::state = DogController::STATE::IDLE;

namespace {

using D = DogController::DIRECTION;
using S = DogController::STATE;
using Clip = SoundManager::Clip SoundManager::*;

constexpr eng::Color WHITE{1, 1, 1, 1};
constexpr eng::Color RED{1, 0, 0, 1};

void playSound(Clip clip, float volume) {
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->*clip, volume, false);
}

void stopSound(Clip clip) {
    if (SoundManager* sm = SoundManager::instance) sm->stopSound(sm->*clip);
}

void report(Achievements::ACHIEVEMENTS id, const char* text) {
    eng::Log::info(std::string("REPORT ACHIEVEMENT: ") + text);
    Achievements::report(id);
}

bool vertical(D d) {
    return d == D::UP || d == D::DOWN;
}

// The level-object component behind a probe's collider: on the collider's object or above it.
template <class T> T* componentOf(eng::Collider* c) {
    for (eng::Object* o = c ? &c->object() : nullptr; o; o = o->parent())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

// The probe on the +x/+y side of the head's axis and the one on the -x/-y side.
std::pair<eng::Collider*, eng::Collider*> sideProbes(D d, eng::Collider* left, eng::Collider* right) {
    // Facing DOWN, the dog's left is towards +x, and facing RIGHT it is towards +y, so the left
    // probe comes first. For UP and LEFT the right probe lies on the positive side.
    switch (d) {
    case D::DOWN:
    case D::RIGHT:
        return {left, right};
    default:
        return {right, left};
    }
}

// An index outside the strip leaves the current sprite in place, so when a timer runs past the
// last frame, that frame stays up.
void setSpriteOf(eng::SpriteRenderer* r, const DogController::Sprites& frames, int index) {
    if (r && index >= 0 && index < static_cast<int>(frames.size()) && frames[index])
        r->sprite = frames[index];
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void DogController::awake() {
    state = STATE::IDLE;
    headSpriteDisplay = object().getComponent<eng::SpriteRenderer>();
    // The probes are placed in world space before every test; under the head they would follow its
    // standing rotation and mirroring.
    if (colliders && colliders->parent()) colliders->setParent(nullptr);

    const eng::Vec3 at = object().worldPosition();
    appendPart(at, DIRECTION::UP, 6, DIRECTION::NONE);

    GameController* gc = GameController::instance;
    if (gc && gc->dogLegs) {
        legs = object().world().instantiate(*gc->dogLegs);
        legs->setWorldPosition(at);
        legsSpriteDisplay = legs->getComponent<eng::SpriteRenderer>();
    }
    if (gc && gc->impact) gc->impact->setActive(false);
    if (Level* level = GameController::getCurrentLevel(); level && level->dogBasket) setColor({0, 0, 0, 0});

    const eng::Vec3 target = getCameraCenterPosition();
    if (eng::Camera* cam = engine().mainCamera()) {
        eng::Object& co = cam->object();
        co.setWorldPosition({target.x, target.y, co.worldPosition().z});
    }
}

// Growing bodyParts can move its elements in memory, so a BodyPart reference taken before this
// call must not be used after it.
void DogController::appendPart(eng::Vec3 pos, DIRECTION d, float l, DIRECTION relTurn) {
    bodyParts.emplace_back();
    bodyParts.back().create(pos, d, l, relTurn);
}

// The sprites go first: BodyPart has no destructor that removes them, so erasing alone would leave
// them in the world.
void DogController::removePart(std::size_t index) {
    if (index >= bodyParts.size()) return;
    bodyParts[index].destroyGraphics();
    bodyParts.erase(bodyParts.begin() + static_cast<std::ptrdiff_t>(index));
}

// ---------------------------------------------------------------------------------------------
// Small operations and tables

float DogController::getTotalLength() const {
    float total = 0;
    for (const BodyPart& p : bodyParts)
        total += p.length;
    return total;
}

DogController::DIRECTION DogController::oppositeDirection(DIRECTION d) {
    switch (d) {
    case D::UP:
        return D::DOWN;
    case D::DOWN:
        return D::UP;
    case D::RIGHT:
        return D::LEFT;
    case D::LEFT:
        return D::RIGHT;
    default:
        return D::UP;
    }
}

// Expresses heading d as a turn seen from a segment, with -1 meaning the head. For a head going
// RIGHT, UP is a LEFT turn and DOWN a RIGHT turn. updateAnimations() later picks the turning
// frames from this value.
DogController::DIRECTION DogController::relativeTurn(DIRECTION d, int nPart) const {
    D seg = D::NONE;
    if (nPart == -1 && !bodyParts.empty())
        seg = bodyParts.back().direction;
    else if (nPart >= 0 && nPart < static_cast<int>(bodyParts.size()))
        seg = bodyParts[nPart].direction;
    switch (seg) {
    case D::UP:
        return d;
    case D::DOWN:
        return oppositeDirection(d);
    case D::RIGHT:
        switch (d) {
        case D::UP:
            return D::LEFT;
        case D::DOWN:
            return D::RIGHT;
        default:
            return D::UP;
        }
    case D::LEFT:
        switch (d) {
        case D::UP:
            return D::RIGHT;
        case D::DOWN:
            return D::LEFT;
        default:
            return D::UP;
        }
    default:
        return D::UP;
    }
}

// Turns a world direction into the one it would be for an upright dog: with startOrientation
// RIGHT, a head going UP counts as LEFT. The steps of one need UP, RIGHT, DOWN and LEFT to be
// consecutive in the enum. NONE leaves early because a step from it would give another value.
DogController::DIRECTION DogController::directionRelativeToStart(DIRECTION d) const {
    if (d == D::NONE && (startOrientation == D::RIGHT || startOrientation == D::LEFT)) return D::NONE;
    switch (startOrientation) {
    case D::RIGHT: // a quarter turn back: UP becomes LEFT, RIGHT becomes UP, ...
        return d == D::UP ? D::LEFT : static_cast<D>(static_cast<int>(d) - 1);
    case D::LEFT: // a quarter turn on: LEFT becomes UP, UP becomes RIGHT, ...
        return d == D::LEFT ? D::UP : static_cast<D>(static_cast<int>(d) + 1);
    case D::DOWN:
        return oppositeDirection(d);
    default:
        return d;
    }
}

eng::Vec3 DogController::getHeadPosition() const {
    return bodyParts.back().getEndPosition(-3);
}

eng::Vec2 DogController::getHeadGridPosition() const {
    const eng::Vec3 p = getHeadPosition();
    return {std::trunc((p.x - 10) / 20), std::trunc((p.y - 10) / 20)};
}

const DogController::Sprites* DogController::animEndingInDirection(DIRECTION d) const {
    return d == D::UP ? &turnUpSideSprites : nullptr;
}

void DogController::retract() {
    for (BodyPart& p : bodyParts)
        p.switchRetract(true);
    state = STATE::LEGS_RETRACTING;
    playSound(getTotalLength() > 100 ? &SoundManager::dogRetractLongAudioClip
                                     : &SoundManager::dogRetractShortAudioClip,
              0.5f);
}

// The state is still LEGS_RETRACTING here although the anchors are back at the tail ends, so
// getStartPosition() and getEndPosition() can be used again only once flipOver() has set LANDING.
void DogController::stopRetract() {
    for (BodyPart& p : bodyParts)
        p.switchRetract(false);
}

float DogController::cameraX() const {
    eng::Camera* cam = engine().mainCamera();
    return cam ? cam->object().worldPosition().x : 0.0f;
}

eng::Vec2 DogController::getScreenCoordonates() const {
    const eng::Vec3 p = object().worldPosition();
    return {p.x - cameraX(), p.y};
}

bool DogController::atScreenEdge(DIRECTION headDir) const {
    // With a width of 318 the limit is 318 / 2 - 10 = 149 units from the camera's centre. Only an
    // outward heading counts, so a head at the edge can still turn back in.
    const float sx = getScreenCoordonates().x;
    const float W = GameController::currentWidth;
    const bool towardsEdge = (headDir == D::LEFT && sx < 0) || (headDir == D::RIGHT && sx > 0);
    return towardsEdge && (sx > W / 2 - 10 || sx < -W / 2 + 10);
}

bool DogController::offScreenOnOneSide(float x0, float x1, float cameraX, float halfWidth) {
    return (x0 - cameraX > halfWidth && x1 - cameraX > halfWidth) ||
           (cameraX - x0 > halfWidth && cameraX - x1 > halfWidth);
}

bool DogController::dying() const {
    // A death near a screen edge first pans the camera with deadTimer still 0; the dog is dead
    // from the hit on all the same.
    const GameController* gc = GameController::instance;
    return deadTimer != 0 || (gc && gc->cameraPanForDeath);
}

// ---------------------------------------------------------------------------------------------
// Input

DogController::Swipes DogController::recogniseSwipes(const eng::InputState& in) {
    Swipes out;
    if (in.keyDown(eng::Key::Down))
        out.key = D::DOWN;
    else if (in.keyDown(eng::Key::Left))
        out.key = D::LEFT;
    else if (in.keyDown(eng::Key::Up))
        out.key = D::UP;
    else if (in.keyDown(eng::Key::Right))
        out.key = D::RIGHT;

    if (swipeDetectionTimer >= 1) ++swipeDetectionTimer;
    if (in.touchCount <= 0) {
        noMotionTimer = 0;
        return out;
    }
    const eng::Touch& t = in.touch;
    if (t.phase == eng::TouchPhase::Began) {
        touchSwipeStartPos = t.position;
        swipeDetectionTimer = 1;
        startedNewSwipe = true;
    }
    const bool ended = t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled;
    if (ended) swipeDetectionTimer = 0;

    const eng::Vec2 move = t.position - touchSwipeStartPos;
    // A touch is judged once it has moved more than 35, lasted beyond 5 frames or ended. The
    // larger axis must then exceed 20: a move of (25, -10) is about 27 long, so it waits for the
    // timer and then gives RIGHT. If no direction is found, startedNewSwipe stays set and later
    // frames try again.
    if ((move.length() > 35 || swipeDetectionTimer > 5 || ended) && startedNewSwipe) {
        D d = D::NONE;
        if (std::fabs(move.y) > std::fabs(move.x)) {
            if (move.y > 20)
                d = D::UP;
            else if (move.y < -20)
                d = D::DOWN;
        } else {
            if (move.x > 20)
                d = D::RIGHT;
            else if (move.x < -20)
                d = D::LEFT;
        }
        if (d != D::NONE) {
            out.touch = d;
            startedNewSwipe = false;
        }
    }

    // A finger that rests for 3 frames may swipe again without lifting.
    if (t.deltaPosition.length() < 2) {
        if (++noMotionTimer >= 3) {
            touchSwipeStartPos = t.position;
            swipeDetectionTimer = 1;
            startedNewSwipe = true;
            noMotionTimer = 0;
        }
    } else {
        noMotionTimer = 0;
    }
    return out;
}

void DogController::update() {
    if (autoStartTimer > 0) return;
    const Swipes s = recogniseSwipes(engine().input());
    if (s.key != D::NONE) swipe(s.key, false);
    if (s.touch != D::NONE) swipe(s.touch, false);
}

// ---------------------------------------------------------------------------------------------
// Swipe handling

void DogController::startHeadRetract() {
    state = STATE::HEAD_RETRACTING;
    currentSpeed = TURN_SPEED;
    playSound(&SoundManager::dogRetractHeadAudioClip, 0.3f);
}

// Turns one swipe into a turn, a head retraction, a launch or a stored wish. isAuto marks replays
// from the buffer and the sidestep after a stumble: these neither restart the buffer nor reset
// swipeTimer, so an automatic try cannot keep itself alive.
void DogController::swipe(DIRECTION d, bool isAuto) {
    if (engine().timeScale() == 0) return;
    GameController* gc = GameController::instance;

    // The first swipe other than DOWN is only noted; the next one marks the tutorial as seen and
    // saves that. DOWN does not count as the first: the starting head points UP, so DOWN makes no
    // move.
    if (gc && !gc->hasSeenTutorial) {
        if (firstSwipe != D::NONE) {
            eng::PrefsStore& prefs = engine().prefs();
            prefs.setInt(progress::HAS_SEEN_TUTORIAL, 1);
            prefs.save();
            if (gc->ui) {
                if (gc->ui->tutorial) gc->ui->tutorial->deactivate();
                if (gc->ui->tutorialKeys) gc->ui->tutorialKeys->deactivate();
            }
        } else if (d != D::DOWN) {
            firstSwipe = d;
        }
    }
    if (autoEnding) return;
    if (gc && gc->transition) gc->transition->remove();
    if (gc && gc->ui && gc->ui->checkpoint && gc->ui->checkpoint->isOpen()) return;
    if (barkingTimer > 0) barkingTimer = idleAnimTimer = 0;
    if (!isAuto) {
        bufferSwipeTimer = 0;
        hasShakenHead = false;
        shakeNoTimer = 0;
    }

    if (state == STATE::LEGS_RETRACTING) return;
    // extendTimer counts the steps of this stretch and swipeTimer those since the last manual
    // swipe. Until they pass 9 and 5, or while the dog lands, a manual swipe is stored for
    // fixedUpdate() to replay, and a replay waits for its next try.
    if ((state == STATE::EXTENDING && (extendTimer <= 9 || swipeTimer <= 5)) || state == STATE::LANDING) {
        if (!isAuto) {
            bufferSwipe = d;
            bufferSwipeTimer = 1;
        }
        return;
    }

    const D headDir = bodyParts.back().direction;
    // Tested before any segment is added, so a swipe never makes a segment that folds straight
    // back over the last one.
    if (headDir == oppositeDirection(d)) {
        if (state == STATE::EXTENDING) {
            startHeadRetract();
            if (!isAuto) {
                playSound(&SoundManager::swipeAudioClip, 1.0f);
                swipeTimer = 0;
            }
        } else if (!isAuto) {
            swipeTimer = 0;
        }
        return;
    }
    if (dying()) return;

    if (!((state == STATE::EXTENDING || state == STATE::HEAD_RETRACTING) && d == headDir)) growingTimer = 1;

    if (d != headDir) {
        // The turn is tried on the real body: the segment is added, tested and removed again if it
        // does not fit. An idle body is first cut from 6 to 4, so the new segment, starting 2.5
        // units inside the head end, begins 1.5 units above the legs.
        if (state == STATE::IDLE) bodyParts.back().updateGraphics(4);
        const D turn = relativeTurn(d, -1);
        appendPart(bodyParts.back().getEndPosition(-2.5f), d, 3, turn);
        ++nCorners;
        const std::size_t turned = bodyParts.size() - 1;
        const int r = collision(false, -1);
        // A head that just came out of a pipe may leave the screen like any piped head.
        const bool edge = r != 3 && atScreenEdge(d);
        // Only result 3 means that collision() has added a further segment. In this branch the
        // tried one is therefore still the last, and removing it restores the body.
        if (r == 2 || edge) {
            removePart(turned);
            growingTimer = 9;
            --nCorners;
            const std::size_t n = bodyParts.size();
            if (n >= 2) {
                const BodyPart& head = bodyParts[n - 1];
                const BodyPart& before = bodyParts[n - 2];
                // The player asked to go back along the segment just left: pull the head in instead.
                if (swipeTimer > 8 && head.length < 16 && head.length < before.length &&
                    before.direction == oppositeDirection(d)) {
                    if (state == STATE::EXTENDING) startHeadRetract();
                    return;
                }
            }
            if (state == STATE::IDLE) {
                bodyParts.back().updateGraphics(6);
                return;
            }
            // A turn blocked by an obstacle is stored and tried again as the head moves on; one
            // refused at the screen edge is not. Either way EXTENDING is set below, so the head
            // goes straight on.
            if (!isAuto && r == 2) {
                bufferSwipe = d;
                bufferSwipeTimer = 1;
            }
        } else {
            lockedLength = 0;
            currentSpeed = TURN_SPEED;
        }
        if (!isAuto) swipeTimer = 0;
    }

    if (state != STATE::EXTENDING) {
        currentSpeed = TURN_SPEED;
        playSound(&SoundManager::dogStretchAudioClip, 0.3f);
    }
    state = STATE::EXTENDING;
    if (!isAuto) playSound(&SoundManager::swipeAudioClip, 1.0f);
    if (nCorners == 40) report(Achievements::MAKE_40_TURNS, "MAKE_40_TURNS");
}

// ---------------------------------------------------------------------------------------------
// The step

void DogController::fixedUpdate() {
    // Frames come first so that the impact and colour effects go on while deathBookkeeping() holds
    // the body still. updateAnimations() also moves the state between LANDING and IDLE, so the
    // switch below acts on the state it leaves behind.
    updateAnimations();
    if (!deathBookkeeping()) return;
    if (state != STATE::LEGS_RETRACTING) retractLegsTime = 0;
    if (state != STATE::EXTENDING) extendTimer = 0;

    switch (state) {
    case STATE::EXTENDING:
        extendingAction();
        break;
    case STATE::LEGS_RETRACTING:
        legsRetractingAction();
        break;
    case STATE::HEAD_RETRACTING:
        headRetractingAction();
        break;
    default:
        break;
    }

    positionLast = object().worldPosition();
    // Set only after the movement, so the edge tests and pipe searches made during the step use
    // the head position of the step before.
    object().setWorldPosition(bodyParts.back().getEndPosition(-3));
    if (legs) {
        legs->setWorldPosition(bodyParts.front().getStartPosition(0));
        legs->setLocalRotation(angleFromDirection(bodyParts.front().direction));
    }

    // A swipe stored with 1 is replayed once a step while the timer stands at 3 to 13 and is
    // dropped at 14. After a replay has worked, later ones find the head already on that heading
    // and in EXTENDING, and leave the body as it is.
    if (bufferSwipeTimer >= 1) {
        if (bufferSwipeTimer >= 3) swipe(bufferSwipe, true);
        ++bufferSwipeTimer;
        // A swipe buffered during a landing waits for it to end, then gets one more try and goes,
        // so it cannot launch the dog again after every later landing.
        if (bufferSwipeTimer >= 14 && state != STATE::LANDING) bufferSwipeTimer = 0;
    }

    signsOfLife();

    // While this runs, extendingAction() does not apply the screen edge, which lets a head that
    // has just left a pipe be outside the view.
    if (noCameraLimitTimer >= 1 && ++noCameraLimitTimer == 40) noCameraLimitTimer = 0;

    ++swipeTimer;
    relaxSpeed();
}

void DogController::relaxSpeed() {
    if (currentSpeed > CRUISE_SPEED)
        currentSpeed = std::max(CRUISE_SPEED, currentSpeed - 1.0f);
    else if (currentSpeed < CRUISE_SPEED)
        currentSpeed = std::min(CRUISE_SPEED, currentSpeed + ACCELERATION);
}

void DogController::extendingAction() {
    ++extendTimer;
    // Kept as an index because collision() may add a segment behind a pipe, which can move the
    // elements and makes back() a different one.
    const std::size_t grown = bodyParts.size() - 1;
    bodyParts[grown].length += currentSpeed;
    const int r = collision(true, -4);

    bool blocked = r == 2;
    if (noCameraLimitTimer == 0 && atScreenEdge(bodyParts.back().direction)) {
        const float sx = getScreenCoordonates().x;
        // Trims the overshoot: with a width of 318 and the head 152 from the centre, 152 - 149 = 3
        // units come off. A grab is not turned into a block, since its retraction has already
        // begun.
        bodyParts.back().length -= std::fabs(sx) - (GameController::currentWidth / 2 - 10);
        blocked = r != 1 && r != 3;
    }

    if (blocked) {
        // Pull back by whole units until the head is clear. A head that stays blocked however short
        // it gets (wedged in a corner of its own body) stops at length 0 rather than looping for ever.
        BodyPart& head = bodyParts.back();
        // Rounding down gives whole lengths: 37.6 goes to 36, then 35. These tests do not trigger
        // a retraction, so a surface touched on the way back cannot start a grab.
        do {
            head.length = std::max(0.0f, std::floor(head.length - 1));
        } while (head.length > 0 && collision(false, -4) == 2);
        if (stumbleSwipe != D::NONE) {
            // Left by stumbleReposition(): the dog tries to step aside this way, and the buffered
            // old heading is replayed a few steps later.
            const D s = stumbleSwipe;
            stumbleSwipe = D::NONE;
            swipe(s, true);
        }
        if (shakeNoTimer == 0 && !hasShakenHead) {
            shakeNoTimer = 1;
            playSound(&SoundManager::noShakeAudioClip, 0.9f);
        }
    }
    // The segment that grew, and any that a pipe or a stumble added after it.
    for (std::size_t i = std::min(grown, bodyParts.size() - 1); i < bodyParts.size(); ++i)
        bodyParts[i].updateGraphics(bodyParts[i].length);
}

void DogController::legsRetractingAction() {
    ++retractLegsTime;
    // The speed grows with the body: 300 units give 15 a step, 80 units are raised from 4 to 7,
    // and 1000 are held at 28. What is cut beyond a segment's end is not carried over to the next.
    float v = std::clamp(getTotalLength() / 20, 7.0f, 28.0f);
    BodyPart& tail = bodyParts.front();
    if (offScreenOnOneSide(tail.getStartPosition(0).x, tail.getEndPosition(0).x, cameraX(),
                           GameController::currentWidth / 2))
        v = 1000;
    if (deadTimer >= 1) v = currentSpeed + deadTimer * 0.5f;
    tail.length -= v;
    if (bodyParts.size() >= 2) {
        // Erasing the front shifts all indices, so lastPipeBodyPart moves down as well. tail no
        // longer names the shortened segment afterwards, which is why the drawing at the end asks
        // for front() again.
        if (tail.length <= 8) {
            removePart(0);
            lastPipeBodyPart = std::max(lastPipeBodyPart - 1, 0);
        }
    } else if (tail.length <= 6) {
        // The order counts: stopRetract() moves the anchor back by the length, so 6 must be set
        // first, and flipOver() expects the anchor at the tail end.
        tail.length = 6;
        stopRetract();
        flipOver();
    }
    bodyParts.front().updateGraphics(bodyParts.front().length);
}

void DogController::headRetractingAction() {
    float v = currentSpeed;
    if (deadTimer >= 1) v += deadTimer * 0.5f;
    bodyParts.back().length = std::max(bodyParts.back().length - v, lockedLength);

    if (bodyParts.size() >= 2 && bodyParts.back().length <= 8) {
        removePart(bodyParts.size() - 1);
        --nCorners;
        BodyPart& head = bodyParts.back();
        // After a plain corner, growingTimer = 1 makes the turn's frames play back. After a pipe
        // there is no corner to undo; instead both pipe ends can be entered again.
        if (!head.enteringPipe) {
            growingTimer = 1;
        } else {
            // The head came back out through the pipe it had entered.
            noCameraLimitTimer = 1;
            head.enteringPipe->isFull = false;
            if (head.exitingPipe) head.exitingPipe->isFull = false;
            --nPipes;
        }
        head.enteringPipe = head.exitingPipe = nullptr;
        updateAnimations();
    }

    // The head is back at the resting length without a grab. growingTimer = 1 makes the IDLE
    // branch of updateAnimations() run the start frames backwards and finish with a short landing.
    if (bodyParts.size() == 1 && bodyParts.back().length <= 6) {
        bodyParts.back().length = 6;
        state = STATE::IDLE;
        growingTimer = 1;
        if (Level* level = GameController::getCurrentLevel();
            hitDogHouse && level && level->dogHousePad && deadTimer == 0)
            if (auto* pad = level->dogHousePad->getComponent<DogHousePad>()) pad->dogLanded();
        playSound(&SoundManager::dogLandedAudioClip, 1.0f);
    }
    bodyParts.back().updateGraphics(bodyParts.back().length);
}

// ---------------------------------------------------------------------------------------------
// Collision

int DogController::collision(bool triggerRetract, float headOffset) {
    // Result: 0 free, 1 grabbed, 2 blocked, 3 gone through a pipe. Without triggerRetract a grab
    // is only reported, yet deadly contact and pipes act all the same, so even a trial call can
    // kill the dog or add a segment. A death also returns 0.
    const eng::Vec3 at = bodyParts.back().getEndPosition(headOffset);
    if (colliders) {
        colliders->setWorldPosition(at);
        colliders->setLocalRotation(angleFromDirection(bodyParts.back().direction));
    }
    eng::Physics& physics = engine().physics();
    // A dog stands in front of its house: a head rising from the pad goes up behind the house.
    const std::uint32_t mask =
        bodyParts.back().direction == D::UP ? groundCollisionMask & ~passBehindMask : groundCollisionMask;
    auto probe = [&](eng::Object* o) -> eng::Collider* {
        if (!o) return nullptr;
        return physics.overlapCircle(o->worldPosition().xy(), 2, mask);
    };
    eng::Collider* front = probe(colliderFront);
    eng::Collider* left = probe(colliderLeft);
    eng::Collider* right = probe(colliderRight);

    bool grabbed = false;
    bool blocked = false;
    if (front || left || right) {
        hitDogHouse = false;
        for (eng::Collider* c : {front, left, right})
            if (c && c->tag() == "deadly") {
                die(object().worldPosition().xy(), c->object().name);
                return 0;
            }

        if (front && front->tag() == "teleporter") {
            Level* level = GameController::getCurrentLevel();
            PipeEnd* entered = nullptr;
            const eng::Vec2 headPos = object().worldPosition().xy();
            if (level)
                for (eng::Object* o : level->pipes) {
                    PipeEnd* pe = o ? o->getComponent<PipeEnd>() : nullptr;
                    if (!pe) continue;
                    // Pipe exits are relative to the level, which is shifted by offset columns of
                    // 20 units: an offset of 3 adds 60. The first end within 40 units of the head
                    // is taken, which need not be the nearest.
                    const eng::Vec2 exit = pe->getExitPosition() + eng::Vec2{level->offset * 20.0f, 0};
                    if ((exit - headPos).length() < 40) {
                        entered = pe;
                        break;
                    }
                }
            if (entered) {
                // A pipe the body already fills acts as a wall, so it cannot be threaded twice in
                // one stretch.
                if (entered->isFull) return 2;
                entered->isFull = true;
                if (++nPipes >= 4) report(Achievements::GO_THROUGH_4_PIPES, "ENTER 4 PIPES");
                playSound(&SoundManager::pipeAudioClip, 0.35f);
                if (PipeEnd* other = entered->otherEnd) {
                    const eng::Vec2 exit = other->getExitPosition() + eng::Vec2{level->offset * 20.0f, 0};
                    appendPart({exit.x, exit.y, 0}, other->direction, 3, D::LEFT);
                    // Fetched after appendPart(), when the entering segment is the last but one.
                    // The pipe ends marked on it let headRetractingAction() free them and make
                    // getCameraCenterPosition() stop there.
                    BodyPart& before = bodyParts[bodyParts.size() - 2];
                    before.enteringPipe = entered;
                    before.exitingPipe = other;
                    noCameraLimitTimer = 1;
                    lastPipeBodyPart = static_cast<int>(bodyParts.size()) - 1;
                    other->isFull = true;
                    swipeTimer = -3;
                    return 3;
                }
            }
        }

        eng::Collider* found[3] = {front, left, right};
        CloudPlatform* clouds[3] = {nullptr, nullptr, nullptr};
        // One good surface is enough: with the front probe on metal and the left one on plain
        // ground the dog grabs, with metal alone it is blocked. A cloud that has already shrunk
        // holds no better than metal.
        for (int i = 0; i < 3; ++i) {
            eng::Collider* c = found[i];
            if (!c) continue;
            const std::string& tag = c->tag();
            if (tag == "metal") continue;
            if (tag == "cloud") {
                CloudPlatform* cloud = componentOf<CloudPlatform>(c);
                if (cloud && cloud->hasShrunk) continue;
                grabbed = true;
                clouds[i] = cloud;
                continue;
            }
            grabbed = true;
            if (tag == "switch") hitSwitch = true;
            if (tag == "doghouse") hitDogHouse = true;
        }

        if (grabbed && triggerRetract) {
            // Order matters: the growth goes back first, cornerReposition() then fits the length
            // to the grid, and retract() re-anchors every segment by its final length.
            BodyPart& head = bodyParts.back();
            head.length -= currentSpeed; // give back this step's growth
            cornerReposition(head.getEndPosition(3), front, left, right);
            retract();
            playSound(&SoundManager::grabAudioClip, 0.6f);
            // The cloud the dog last stood on goes once it has grabbed something else.
            for (CloudPlatform* cloud : shrunkClouds)
                if (cloud) cloud->disappear();
            shrunkClouds.clear();
            blocked = false;
        } else {
            if (triggerRetract) stumbleReposition(bodyParts.back().getEndPosition(3), front, left, right);
            blocked = true;
        }

        // These stay as the grab found them until flipOver() shrinks them, because swipes are
        // refused and no collision test runs while the legs retract.
        contactClouds.clear();
        for (CloudPlatform* cloud : clouds)
            if (cloud) contactClouds.push_back(cloud);
    }

    // The head must not cross its own body (the last two segments meet it at the corner).
    const BodyPart& head = bodyParts.back();
    // Two points 9 units ahead of the probe group and 6 to each side stand for the head's front
    // corners. Hitting the body only blocks; the return value below puts a grab first.
    const eng::Vec3 q = head.getEndPosition(headOffset + 9);
    eng::Vec2 points[2] = {{0, 0}, {0, 0}};
    if (vertical(head.direction))
        points[0] = {q.x - 6, q.y}, points[1] = {q.x + 6, q.y};
    else if (head.direction != D::NONE)
        points[0] = {q.x, q.y + 6}, points[1] = {q.x, q.y - 6};
    const eng::Vec2 headPos = object().worldPosition().xy();
    for (std::size_t i = 0; i + 2 < bodyParts.size(); ++i)
        for (const eng::Vec2& p : points)
            if (bodyParts[i].collideWithPoint(p)) {
                blocked = true;
                if (i == 0 && legs && (legs->worldPosition().xy() - headPos).length() < 17)
                    report(Achievements::SNIFF_YOUR_BUTT, "SNIFF YOUR BUTT");
            }

    return grabbed ? 1 : blocked ? 2 : 0;
}

// Fits the landing to the grid. Example for UP, with pos.x 113 and a grid position of 110: e is 3,
// so the right probe counts. If it found ground, the target is 117 and the shift +4; if not, 103
// and -10. At 8 or more off the grid position nothing is shifted.
void DogController::cornerReposition(eng::Vec3 pos, eng::Collider*, eng::Collider* colLeft,
                                     eng::Collider* colRight) {
    const eng::Vec2 g = GameController::getGridSnapPosition(pos.x, pos.y);
    shiftOffset = {0, 0};
    BodyPart& head = bodyParts.back();
    const bool vert = vertical(head.direction);
    const float e = vert ? pos.x - g.x : pos.y - g.y;
    if (std::fabs(e) < 8) {
        const auto [positiveProbe, negativeProbe] = sideProbes(head.direction, colLeft, colRight);
        const float side = e >= 0 ? 1.0f : -1.0f;
        // Stand 7 units inside whichever side has ground under it.
        const bool groundOnThatSide = (e >= 0 ? positiveProbe : negativeProbe) != nullptr;
        const float gAcross = vert ? g.x : g.y;
        const float target = gAcross + 7 * (groundOnThatSide ? side : -side);
        (vert ? shiftOffset.x : shiftOffset.y) = target - (vert ? pos.x : pos.y);
    }
    const eng::Vec3 start = head.getStartPosition(0);
    // The length reaches from the segment's start to the grid position, less 6: 50 units away give
    // 44. At only 10 units c is 4, too short to use, so a length of 9 stays and 9 - 4 = 5 is saved
    // for flipOver() to move the body by.
    const float c = (vert ? std::fabs(g.y - start.y) : std::fabs(g.x - start.x)) - 6;
    if (c > 5) {
        head.length = c;
        saveLengthForReposition = 0;
    } else {
        saveLengthForReposition = head.length - c;
    }
}

// Prepares a sidestep when the head clips a corner it cannot grab. If the probe on the side the
// head leans to is free, extendingAction() swipes that way and the buffer brings back the old
// heading: going UP and right of the grid position, RIGHT, then UP. Contact on that side or a
// swipe already waiting rules it out.
void DogController::stumbleReposition(eng::Vec3 pos, eng::Collider*, eng::Collider* colLeft,
                                      eng::Collider* colRight) {
    if (bufferSwipeTimer > 0) return;
    const eng::Vec2 g = GameController::getGridSnapPosition(pos.x, pos.y);
    const D dir = bodyParts.back().direction;
    const bool vert = vertical(dir);
    const float e = vert ? pos.x - g.x : pos.y - g.y;
    const auto [positiveProbe, negativeProbe] = sideProbes(dir, colLeft, colRight);
    const bool positive = e >= 0;
    if ((positive ? positiveProbe : negativeProbe) != nullptr) return;
    stumbleSwipe = vert ? (positive ? D::RIGHT : D::LEFT) : (positive ? D::UP : D::DOWN);
    bufferSwipe = dir;
    bufferSwipeTimer = 1;
}

void DogController::flipOver() {
    // The state must leave LEGS_RETRACTING before getEndPosition() is called below: in that state
    // it would ignore the length and answer from the wrong end.
    state = STATE::LANDING;
    if (retractLegsTime <= 5) landingTimer = 9;

    BodyPart& body = bodyParts.front();
    const eng::Vec3 p = body.getEndPosition(-1 - saveLengthForReposition);
    // The place the head held on to becomes the place of the legs, corrected by the shift and the
    // saved length, and the direction is reversed. A dog that grabbed a ceiling going UP thus
    // hangs with its head DOWN, and DOWN is its new startOrientation.
    body.position = {p.x + shiftOffset.x, p.y + shiftOffset.y, p.z};
    body.direction = oppositeDirection(body.direction);
    startOrientation = body.direction;
    const float angle = angleFromDirection(body.direction);
    body.setRotation(angle);
    object().setLocalRotation(angle);
    if (legs) legs->setLocalRotation(angle);

    // The stretch is over, so every pipe of the level is free again, and the corner and pipe
    // counts that feed the achievements start from 0.
    growingTimer = 0;
    lastPipeBodyPart = 0;
    Level* level = GameController::getCurrentLevel();
    if (level)
        for (eng::Object* o : level->pipes)
            if (PipeEnd* pe = o ? o->getComponent<PipeEnd>() : nullptr) pe->isFull = false;
    nPipes = 0;
    nCorners = 0;

    for (CloudPlatform* cloud : contactClouds) {
        if (!cloud) continue;
        cloud->shrink();
        shrunkClouds.push_back(cloud);
    }
    // The switch acts on landing, not at the touch, and clearing the flag makes one landing switch
    // only once.
    if (hitSwitch) {
        ColourSwitch::switchAll();
        hitSwitch = false;
    }
    if (hitDogHouse && level && level->dogHousePad) {
        if (auto* pad = level->dogHousePad->getComponent<DogHousePad>()) pad->dogLanded();
        barkingTimer = 1;
    }

    stopSound(&SoundManager::dogRetractLongAudioClip);
    stopSound(&SoundManager::dogRetractShortAudioClip);
    stopSound(&SoundManager::dogStretchAudioClip);
    playSound(&SoundManager::flipAudioClip, 0.3f);

    // The result is not used. The call puts the probes at the landed head and, if they touch
    // something, renews hitDogHouse and contactClouds; deadly contact can kill here because the
    // state is already LANDING.
    collision(false, -4);
}

// ---------------------------------------------------------------------------------------------
// Death

void DogController::die(eng::Vec2 pos, std::string_view cause) {
    // A dog whose legs are already retracting cannot be killed, and only the first death counts.
    if (state == STATE::LEGS_RETRACTING || dying()) return;
    deathCause = cause.empty() ? std::string("a hazard") : std::string(cause);
    // Template names read better without their suffix: "mine", not "mine_pref".
    if (deathCause.size() > 5 && deathCause.ends_with("_pref")) deathCause.resize(deathCause.size() - 5);
    deadTimer = impactTimer = 1;
    GameController* gc = GameController::instance;
    if (gc && gc->impact) {
        gc->impact->setWorldPosition({pos.x, pos.y, gc->impact->worldPosition().z});
        gc->impact->setActive(true);
    }
    if (gc) {
        gc->frozen = true;
        gc->screenShakeXValue = gc->screenShakeYValue = 5;
    }
    eng::Log::info("dog died: " + deathCause + " at (" + std::to_string(static_cast<int>(std::lround(pos.x))) + ", " +
                   std::to_string(static_cast<int>(std::lround(pos.y))) + ")");
    playSound(&SoundManager::hitAudioClip, 0.8f);
    if (gc && gc->singleLifeCompleteIsOn == 1) {
        eng::PrefsStore& prefs = engine().prefs();
        prefs.setInt(progress::SINGLE_LIFE_COMPLETE_IS_ON, 0);
        prefs.save();
    }

    const float camX = cameraX();
    const float W = GameController::currentWidth;
    float target = 0;
    bool pan = true;
    // A hit less than 80 units inside a side of the view pans the camera. With the camera at 0, a
    // width of 318 and a hit at 100, the limit is 159 - 80 = 79 and the target 100 - 159 + 80 =
    // 21, which puts the hit 79 from the new centre.
    if (pos.x > camX + W / 2 - 80)
        target = pos.x - W / 2 + 80;
    else if (pos.x < camX - W / 2 + 80)
        target = pos.x + W / 2 - 80;
    else
        pan = false;
    if (pan && gc) {
        // The still steps wait until the camera has brought the hit into view.
        gc->cameraPosForDeath = target;
        gc->cameraPanForDeath = true;
        // Back to 0, so that deathBookkeeping() can start both timers once the camera is within 15
        // units. Until then cameraPanForDeath alone keeps dying() true.
        deadTimer = impactTimer = 0;
    }
}

bool DogController::deathBookkeeping() {
    GameController* gc = GameController::instance;
    if (gc && gc->cameraPanForDeath && deadTimer == 0 && std::fabs(cameraX() - gc->cameraPosForDeath) < 15)
        deadTimer = impactTimer = 1;
    if (deadTimer > 0) {
        // The body stays still until the count reaches 40; then the head is pulled in, unless the
        // legs are retracting. Testing for equality makes this happen once, while the timer goes
        // on and speeds up the retraction step by step.
        if (++deadTimer == 40) {
            if (state != STATE::LEGS_RETRACTING) state = STATE::HEAD_RETRACTING;
            if (gc && gc->cameraPanForDeath) gc->cameraPosForDeath = bodyParts.front().getStartPosition(0).x;
            if (gc) gc->frozen = false;
        }
        if (state == STATE::IDLE && deathBlowUpTimer == 0) deathBlowUpTimer = 1;
    }
    // The body stands still from the hit (the camera pan included) until the retraction starts.
    return !(dying() && gc && gc->frozen);
}

void DogController::deathEffects() {
    setColor((deadTimer / 5) % 2 == 0 ? WHITE : RED);
    if (impactTimer < 1) return;
    GameController* gc = GameController::instance;
    eng::Object* impact = gc ? gc->impact : nullptr;
    const int count = static_cast<int>(impactSprites.size());
    if (impact)
        setSpriteOf(impact->getComponentInChildren<eng::SpriteRenderer>(), impactSprites, impactTimer - 1);
    if (impactTimer >= count) {
        impactTimer = 0;
        if (impact) impact->setActive(false);
    } else {
        ++impactTimer;
    }
}

// Shows one frame a step, then hides the head and counts on to 60, where the scene is reloaded.
// updateAnimations() does nothing else once this runs, so the legs and body hidden here stay
// hidden.
void DogController::blowUp() {
    if (deathBlowUpTimer == 30) playSound(&SoundManager::blowupAudioClip, 1.0f);
    if (headSpriteDisplay) {
        if (deathBlowUpTimer <= static_cast<int>(deathSprites.size()))
            setSpriteOf(headSpriteDisplay, deathSprites, deathBlowUpTimer - 1);
        else
            headSpriteDisplay->enabled = false;
    }
    if (legsSpriteDisplay) legsSpriteDisplay->enabled = false;
    bodyParts.front().setVisible(false);
    ++deathBlowUpTimer;
    setColor(WHITE);
    if (deathBlowUpTimer == 60) {
        // Back to the last checkpoint, through the curtain.
        GameController* gc = GameController::instance;
        if (gc && gc->transition)
            gc->transition->fadeIn("Game", true, 0.08f);
        else
            engine().loadScene("Game");
    }
}

// ---------------------------------------------------------------------------------------------
// Animation

void DogController::showHead(const Sprites& frames, int index) {
    setSpriteOf(headSpriteDisplay, frames, index);
}

void DogController::setHeadMirrored(bool mirrored) {
    const eng::Vec3 s = object().localScale();
    const float x = std::fabs(s.x);
    object().setLocalScale({mirrored ? -x : x, s.y, s.z});
}

void DogController::setColor(eng::Color c) {
    if (headSpriteDisplay) headSpriteDisplay->color = c;
    if (legsSpriteDisplay) legsSpriteDisplay->color = c;
    for (BodyPart& p : bodyParts)
        p.setColor(c);
}

void DogController::updateAnimations() {
    if (deathBlowUpTimer >= 1) {
        blowUp();
        return;
    }
    if (deadTimer >= 1) deathEffects();

    if (tailWaggleTimer >= 1) {
        setSpriteOf(legsSpriteDisplay, tailWaggleSprites, tailWaggleTimer - 1);
        if (++tailWaggleTimer >= 13) tailWaggleTimer = 0;
    }

    const std::size_t n = bodyParts.size();
    BodyPart& head = bodyParts.back();
    const D a = directionRelativeToStart(head.direction);

    switch (state) {
    case STATE::LANDING:
        // The landing ends when the timer reaches 17, wherever it started: 17 steps from 0, 8 from
        // 9 after a quick retraction, 5 from 12 after a return to rest. Meanwhile legs and body
        // are hidden and the head's sprite stands alone.
        showHead(dogLandSprites, landingTimer);
        if (legsSpriteDisplay) legsSpriteDisplay->enabled = false;
        bodyParts.front().setVisible(false);
        if (++landingTimer >= 17) {
            landingTimer = 0;
            state = STATE::IDLE;
            if (legsSpriteDisplay) legsSpriteDisplay->enabled = true;
            bodyParts.front().setVisible(true);
            setSpriteOf(legsSpriteDisplay, tailWaggleSprites, 0);
        }
        break;

    case STATE::EXTENDING:
    case STATE::HEAD_RETRACTING:
        if (state == STATE::EXTENDING || growingTimer == 9) {
            const Sprites* anim = currentAnimStretch;
            bool mirrored = false, backwards = false;
            const D rt = head.relativeTurn;
            if (n == 1) {
                if (a == D::UP)
                    anim = &startStraightSprites;
                else if (a == D::RIGHT)
                    anim = &startSideSprites;
                else if (a == D::LEFT)
                    anim = &startSideSprites, mirrored = true;
            } else if (rt == D::RIGHT || rt == D::LEFT) {
                // Two strips cover all the corners by mirroring and playing backwards. For an
                // upright dog, UP to RIGHT runs turnUpSideSprites forwards; RIGHT to UP is a LEFT
                // turn ending UP and runs the same strip backwards, both unmirrored.
                const bool r = rt == D::RIGHT;
                switch (a) {
                case D::UP:
                    anim = &turnUpSideSprites, mirrored = r, backwards = true;
                    break;
                case D::RIGHT:
                    if (r)
                        anim = &turnUpSideSprites;
                    else
                        anim = &turnSideDownSprites, backwards = true;
                    break;
                case D::DOWN:
                    anim = &turnSideDownSprites, mirrored = !r;
                    break;
                case D::LEFT:
                    if (r)
                        anim = &turnSideDownSprites, mirrored = true, backwards = true;
                    else
                        anim = &turnUpSideSprites, mirrored = true;
                    break;
                default:
                    break;
                }
            }
            currentAnimStretch = anim;
            if (anim) showHead(*anim, backwards ? 9 - growingTimer : growingTimer - 1);
            setHeadMirrored(mirrored);
            growingTimer = std::min(growingTimer + 1, 9);
            // Stored on the segment before the corner, because that one is the head again once a
            // retraction has removed this one.
            if (n >= 2) {
                BodyPart& before = bodyParts[n - 2];
                before.animStretch = anim;
                before.flipped = mirrored;
                before.reverse = backwards;
            }

            if (growingTimer == 9 && shakeNoTimer >= 1) {
                const Sprites* no = a == D::UP                      ? &noUpSprites
                                    : a == D::RIGHT || a == D::LEFT ? &noSideSprites
                                    : a == D::DOWN                  ? &noDownSprites
                                                                    : nullptr;
                if (no) showHead(*no, shakeNoTimer / 2);
                if (++shakeNoTimer >= 32) {
                    shakeNoTimer = 0;
                    hasShakenHead = true;
                }
            }
        } else if (head.animStretch) {
            // Play back, the other way round, what this segment recorded while the next one grew.
            setHeadMirrored(head.flipped);
            showHead(*head.animStretch, head.reverse ? growingTimer - 1 : 9 - growingTimer);
            growingTimer = std::min(growingTimer + 1, 9);
        }
        break;

    case STATE::IDLE:
        if (growingTimer != 0) {
            showHead(startStraightSprites, 9 - growingTimer);
            if (++growingTimer >= 10) {
                growingTimer = 0;
                state = STATE::LANDING;
                landingTimer = 12;
            }
        } else {
            showHead(startStraightSprites, 0);
            if (idleAnimTimer >= 1) {
                const Sprites* frames = &headSleepy;
                int limit = 2;
                switch (idleAnim) {
                case IDLE_ANIM::SIDE_LOOK:
                    frames = &headSideLook, limit = 35;
                    break;
                case IDLE_ANIM::PANT:
                    frames = &headPant, limit = 17;
                    break;
                case IDLE_ANIM::BLINK:
                    frames = &headBlink, limit = 7;
                    break;
                case IDLE_ANIM::EAR_FLICK:
                    frames = &headEarFlick, limit = 7;
                    break;
                case IDLE_ANIM::SLEEPY:
                    frames = &headSleepy, limit = 34;
                    break;
                case IDLE_ANIM::BARK:
                    frames = &headBark, limit = 19;
                    break;
                default:
                    break;
                }
                showHead(*frames, idleAnimTimer - 1);
                if (++idleAnimTimer >= limit) idleAnimTimer = 0;
            }
        }
        break;

    case STATE::LEGS_RETRACTING: {
        const eng::Sprite* latch = a == D::UP                      ? dogUpLatchSprite
                                   : a == D::RIGHT || a == D::LEFT ? dogSideLatchSprite
                                   : a == D::DOWN                  ? dogDownLatchSprite
                                                                   : nullptr;
        if (a != D::NONE) {
            if (headSpriteDisplay && latch) headSpriteDisplay->sprite = latch;
            setHeadMirrored(a == D::LEFT);
        }
        if (legsSpriteDisplay && tailRetractSprite) legsSpriteDisplay->sprite = tailRetractSprite;
        break;
    }
    }
}

// While a tail waggle or idle animation is not running, each step starts one with a chance of
// about 2 in 100. Barks sound at 25, 55 and 85, with their frames starting 15 steps later, and
// keep idle animations from being drawn by chance.
void DogController::signsOfLife() {
    eng::Random& random = engine().random();
    if (tailWaggleTimer == 0 && random.range(0.0f, 1.0f) > 0.98f) tailWaggleTimer = 1;
    if (barkingTimer >= 1) {
        if (barkingTimer == 25 || barkingTimer == 55 || barkingTimer == 85)
            playSound(&SoundManager::barkAudioClip, 0.8f);
        if (barkingTimer == 40 || barkingTimer == 70 || barkingTimer == 100) {
            idleAnimTimer = 1;
            idleAnim = IDLE_ANIM::BARK;
        }
        if (++barkingTimer >= 111) barkingTimer = 0;
    } else if (idleAnimTimer == 0 && random.range(0.0f, 1.0f) > 0.98f) {
        idleAnim = static_cast<IDLE_ANIM>(random.range(1, 5));
        idleAnimTimer = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Camera

eng::Vec3 DogController::getCameraCenterPosition() {
    // Besides giving the camera's position, each call closes an eighth of the gap to the target
    // zoom, so additional calls make it settle sooner. The shared width and height follow the
    // eased size, not the target, which keeps the edge tests in step with the view.
    float lo = 100000, hi = -100000;
    // What lies behind the last pipe is out of the picture.
    for (std::size_t i = bodyParts.size(); i-- > 0;) {
        const BodyPart& p = bodyParts[i];
        if (p.enteringPipe) break;
        for (float x : {p.getEndPosition(0).x, p.getStartPosition(0).x}) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    const float span = std::fabs(hi - lo);

    const float normal = GlobalSettings::cameraZoomNormalSize;
    // A span of up to 40 keeps the normal zoom, and 350 or more gives 1.34 times it. In between,
    // 195 gives 155 / 310 * 0.34 + 1 = 1.17, so a normal size of 106 becomes about 124.
    const float targetSize = (std::clamp(span - 40, 0.0f, 310.0f) / 310 * 0.34f + 1) * normal;
    if (GameController* gc = GameController::instance) gc->cameraTargetSize = targetSize;
    if (eng::Camera* cam = engine().mainCamera()) {
        cam->size += (targetSize - cam->size) / 8;
        GameController::currentHeight = 2 * cam->size;
        GameController::currentWidth = GameController::currentHeight * GlobalSettings::screenRatio;
    }

    float x;
    if (autoEnding) {
        x = object().worldPosition().x;
    } else {
        if (state == STATE::EXTENDING) {
            if (bodyParts.back().direction == D::LEFT)
                cameraFocus = CAMERA_FOCUS::RIGHT;
            else if (bodyParts.back().direction == D::RIGHT)
                cameraFocus = CAMERA_FOCUS::LEFT;
        }
        const float W = GameController::currentWidth;
        // The body is too long to keep 140 units free on both sides, so the view follows the head.
        // At a width of 318 this starts above 38, and a head at 400 in the right half gives x =
        // 400 - 159 + 140 = 381, leaving 140 units to the right edge.
        if (span > W - 280) {
            const float headX = bodyParts.back().getEndPosition(0).x;
            x = getScreenCoordonates().x > 0 ? headX - W / 2 + 140 : headX + W / 2 - 140;
        } else {
            x = (lo + hi) / 2;
        }
    }
    return {x, -170, 0};
}

} // namespace tw
