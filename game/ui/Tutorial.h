#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Object;
class SpriteRenderer;
} // namespace eng

namespace tw {

// The swipe hint for a player who has not yet steered the dog: a finger that keeps demonstrating a
// swipe up, right, down and left, each trailing a line that grows behind it and fades. It runs on
// fixed steps, so it pauses with the game. The dog's swipe handling ends it.
class Tutorial : public eng::Component {
public:
    enum DIRECTION { UP = 0, RIGHT = 1, DOWN = 2, LEFT = 3 };

    static constexpr int CYCLE_END = 430;
    static constexpr int SHOW_STEP = 59;

    eng::SpriteRenderer* finger = nullptr; // own sprite drawer
    eng::Object* line = nullptr;           // the trail, turned to the swipe direction
    eng::Object* lineMid = nullptr;        // stretched along its local y
    eng::Object* lineEnd = nullptr;        // the trail's end cap
    eng::Vec3 startPos{};
    std::int32_t timer = 0;
    std::int32_t swipeTimer = 0; // 0: no swipe running
    DIRECTION direction = UP;
    float lineLength = 1;
    float opacity = 0;
    float lineOpacity = 0;

    // Hides the hint at once, mid-swipe included.
    void deactivate();
    void startSwipe(DIRECTION dir, eng::Vec2 offset);
    void setOpacity(float op);
    void setLineOpacity(float op);

    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;

private:
    eng::SpriteRenderer* lineMidRenderer_ = nullptr;
    eng::SpriteRenderer* lineEndRenderer_ = nullptr;
    bool created_ = false;
    bool keysOffered_ = false;
};

} // namespace tw
