#pragma once
#include "engine/core/Math.h"
#include "game/dog/DogTypes.h"

#include <array>
#include <vector>

namespace eng {
class Object;
struct Sprite;
} // namespace eng

namespace tw {

class PipeEnd;

// One straight segment of the dog's body. Segment 0 carries the legs, the last one the head.
// Besides drawing itself it answers the geometric questions the level objects ask about the body
// (crushers, doors, buttons, knives, hands, flames test every segment with these primitives).
//
// While the dog is LEGS_RETRACTING every segment is anchored at its head end, so that shrinking it
// pulls the tail in; getStartPosition and getEndPosition hide that from callers.
class BodyPart {
public:
    using DIRECTION = dog::DIRECTION;

    // Rectangle with x the left edge and y the top edge; it covers x .. x + width, y - height .. y.
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };

    // The sprite objects of one layer: the stretched middle piece and the end cap at the head end.
    struct Layer {
        eng::Object* mid = nullptr;
        eng::Object* end = nullptr;
        float yOffset = 0;
        float length = 0;
    };

    std::array<Layer, 2> layers{}; // 0 the outline, 1 the top coat
    eng::Vec3 position{};          // the tail end, or the head end in retract mode
    float length = 1;
    float highlightLength = 1;
    DIRECTION direction = DIRECTION::UP;
    DIRECTION relativeTurn = DIRECTION::LEFT; // the turn that started this segment
    // The stretch animation the head played while the segment after this one grew, so a retracting
    // head can play it back.
    const std::vector<const eng::Sprite*>* animStretch = nullptr;
    bool flipped = false;
    bool reverse = false;
    PipeEnd* enteringPipe = nullptr; // the pipe end this segment's head went into
    PipeEnd* exitingPipe = nullptr;  // its partner, where the next segment comes out

    // Anchors the segment and builds its sprite objects from the game controller's dog-body
    // templates (none without a game controller: the geometry still works).
    void create(eng::Vec3 pos, DIRECTION d, float l, DIRECTION relTurn);
    // Places the sprite objects for length `l`.
    void updateGraphics(float l);
    // The head end, pushed `offset` units further along the direction.
    eng::Vec3 getEndPosition(float offset) const;
    // The tail end; `offset` only counts in retract mode.
    eng::Vec3 getStartPosition(float offset) const;
    void switchRetract(bool retracting);

    bool collideWithPoint(eng::Vec2 pointPos) const;
    bool collisionWithCircle(eng::Vec2 posObj, float radius, eng::Vec2& posImpact) const;
    static bool valueInRange(float value, float min, float max);
    static bool rectOverlap(const Rect& A, const Rect& B);
    bool collisionWithRectangle(const Rect& rectCollide, eng::Vec2& posImpact) const;

    // Destroys the four sprite objects, last layer first (the segment is being removed).
    void destroyGraphics();
    // Shows or hides the four sprite objects without destroying them.
    void setVisible(bool visible);
    void setColor(eng::Color c);
    // Sets the rotation of the middle pieces and end caps.
    void setRotation(float degrees);
};

} // namespace tw
