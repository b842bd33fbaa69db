#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "game/dog/BodyPart.h"
#include "game/dog/DogTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Collider;
class Object;
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

class CloudPlatform;
class PipeEnd;

// The player character, on the object that draws the dog's head. A swipe sends the head out in a
// straight line and the body grows behind it as a chain of BodyPart segments; when the head latches
// on ground the legs are pulled up to it and the dog flips over to stand there.
//
// Two clocks: input is read every rendered frame (update), movement, collision and animation advance
// every fixed step (fixedUpdate). Every timer counts steps, except swipeDetectionTimer and
// noMotionTimer, which count frames.
//
// The dog object must be placed before it is awoken (the level builds it inside the scene's batch);
// creation anchors the standing body at the object's position.
class DogController : public eng::Component {
public:
    using STATE = dog::STATE;
    using DIRECTION = dog::DIRECTION;
    using IDLE_ANIM = dog::IDLE_ANIM;
    using CAMERA_FOCUS = dog::CAMERA_FOCUS;
    using Sprites = std::vector<const eng::Sprite*>;

    static constexpr float CRUISE_SPEED = 2.1f;
    static constexpr float FAST_SPEED = 5.0f;
    static constexpr float TURN_SPEED = 0.4f;
    static constexpr float ACCELERATION = 0.25f;
    static constexpr int MID_SIZE = 11;
    static constexpr int BORDER_SIZE = 3;

    // Units the head moves per step; speed tiles and the final dog house write it too.
    float currentSpeed = CRUISE_SPEED;

    // Art (set by the dog template).
    Sprites startStraightSprites, startSideSprites, turnUpSideSprites, turnSideDownSprites;
    const eng::Sprite* dogUpLatchSprite = nullptr;
    const eng::Sprite* dogSideLatchSprite = nullptr;
    const eng::Sprite* dogDownLatchSprite = nullptr;
    Sprites dogLandSprites;
    Sprites noUpSprites, noSideSprites, noDownSprites;
    Sprites headSleepy, headSideLook, headPant, headBlink, headEarFlick, headBark;
    const eng::Sprite* tailRetractSprite = nullptr;
    Sprites tailWaggleSprites; // element 0 is the resting legs
    Sprites deathSprites, impactSprites;

    eng::SpriteRenderer* headSpriteDisplay = nullptr;
    eng::SpriteRenderer* legsSpriteDisplay = nullptr;
    // The carrier of the three ground probes; colliderFront/Left/Right are its children, their local
    // positions the probe offsets for a head pointing up.
    eng::Object* colliders = nullptr;
    eng::Object* colliderFront = nullptr;
    eng::Object* colliderLeft = nullptr;
    eng::Object* colliderRight = nullptr;
    std::uint32_t groundCollisionMask = 0; // flip tiles may add their layer
    std::uint32_t passBehindMask = 0;      // what a rising head passes behind: the dog houses

    std::vector<BodyPart> bodyParts; // tail first; never empty after creation
    eng::Object* legs = nullptr;
    Sprites idleSprites;
    eng::Vec3 positionLast{};

    static STATE state; // one for the whole game

    int swipeTimer = 0;
    int extendTimer = 0;
    int swipeDetectionTimer = 0;
    int noMotionTimer = 0;
    eng::Vec2 touchSwipeStartPos{};
    bool startedNewSwipe = true;
    DIRECTION startOrientation = DIRECTION::UP;
    int growingTimer = 0;
    int landingTimer = 0;
    int lastPipeBodyPart = 0;
    int retractLegsTime = 0;
    int deadTimer = 0;
    int deathBlowUpTimer = 0;
    int impactTimer = 0;
    int shakeNoTimer = 0;
    bool hasShakenHead = false;
    int nPipes = 0;
    int nCorners = 0;
    int tailWaggleTimer = 0;
    int idleAnimTimer = 0;
    IDLE_ANIM idleAnim = IDLE_ANIM::NONE;
    eng::Vec2 shiftOffset{};
    float saveLengthForReposition = 0;
    int gridPosX = 0, gridPosY = 0;
    const Sprites* currentAnimStretch = nullptr;
    std::vector<CloudPlatform*> contactClouds;
    std::vector<CloudPlatform*> shrunkClouds;
    bool hitSwitch = false;
    bool hitDogHouse = false;
    float lockedLength = 0;
    int bufferSwipeTimer = 0;
    DIRECTION bufferSwipe = DIRECTION::NONE;
    DIRECTION stumbleSwipe = DIRECTION::NONE;
    int noCameraLimitTimer = 0;
    int autoStartTimer = 0;
    int barkingTimer = 0;
    DIRECTION firstSwipe = DIRECTION::NONE;
    bool autoEnding = false;
    std::string deathCause; // what killed the dog; empty while it lives
    CAMERA_FOCUS cameraFocus = CAMERA_FOCUS::LEFT;

    // --- Input and movement ---
    void swipe(DIRECTION d, bool isAuto);
    void retract();
    void stopRetract();
    void speedUp() { currentSpeed = FAST_SPEED; }
    float getTotalLength() const;
    static DIRECTION oppositeDirection(DIRECTION d);
    static float angleFromDirection(DIRECTION d) { return dog::angleOf(d); }
    DIRECTION relativeTurn(DIRECTION d, int nPart) const;
    DIRECTION directionRelativeToStart(DIRECTION d) const;
    eng::Vec3 getHeadPosition() const;
    eng::Vec2 getHeadGridPosition() const;
    const Sprites* animEndingInDirection(DIRECTION d) const;

    // The swipes one frame of input holds: an arrow key and a touch gesture may both give one.
    struct Swipes {
        DIRECTION key = DIRECTION::NONE;
        DIRECTION touch = DIRECTION::NONE;
    };
    // Advances the gesture recogniser by one frame of input. Touches are in pixels (mouse drags
    // arrive as touches, the gamepad's d-pad as arrow keys).
    Swipes recogniseSwipes(const eng::InputState& in);

    // --- Collision, repositioning and death ---
    int collision(bool triggerRetract, float headOffset);
    void cornerReposition(eng::Vec3 pos, eng::Collider* colFront, eng::Collider* colLeft,
                          eng::Collider* colRight);
    void stumbleReposition(eng::Vec3 pos, eng::Collider* colFront, eng::Collider* colLeft,
                           eng::Collider* colRight);
    void flipOver();
    // `cause` names what hit the dog, for the log and for tools that replay a run.
    void die(eng::Vec2 pos, std::string_view cause = "a hazard");

    // --- Animation and camera ---
    void updateAnimations();
    void setColor(eng::Color c);
    eng::Vec3 getCameraCenterPosition();
    eng::Vec2 getScreenCoordonates() const;

    // A body segment lies off screen on one side along its whole length: both ends are more than
    // halfWidth beyond the camera's x, on the same side.
    static bool offScreenOnOneSide(float x0, float x1, float cameraX, float halfWidth);

    void awake() override;
    void update() override;
    void fixedUpdate() override;

private:
    void appendPart(eng::Vec3 pos, DIRECTION d, float l, DIRECTION relTurn);
    void removePart(std::size_t index);
    bool atScreenEdge(DIRECTION headDir) const;
    void startHeadRetract();
    void extendingAction();
    void legsRetractingAction();
    void headRetractingAction();
    bool deathBookkeeping(); // false: the rest of the step is skipped
    void signsOfLife();
    void relaxSpeed();
    void blowUp();
    void deathEffects();
    void showHead(const Sprites& frames, int index);
    void setHeadMirrored(bool mirrored);
    float cameraX() const;
    bool dying() const;
};

} // namespace tw
