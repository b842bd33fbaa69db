#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace eng {
class Object;
}

namespace tw {

// The dog curtain: a very long dog (butt, a torso stretched over the view, face) that slides across
// the screen from left to right. It covers the screen during scene changes and lies behind the
// pause menu. Opening it stops game time; it moves per frame, so it runs while time is stopped.
class UIDog : public eng::Component {
public:
    static constexpr float OPEN_START_X = -500;
    static constexpr float CLOSE_END_X = 580;
    static constexpr float SLIDE_STEP = 30;
    static constexpr float END_HALF_WIDTH = 102.5f; // half the width of the face and butt pictures

    eng::Object* butt = nullptr;
    eng::Object* torso = nullptr;
    eng::Object* face = nullptr;
    std::int32_t openTimer = 0;
    std::int32_t closeTimer = 0;
    bool isOpen = false; // fully arrived: the screen is covered

    void open();
    void close();
    // Shows or hides the dog's parts only: a transition without the dog keeps the curtain's timing.
    void setVisible(bool v);

    void awake() override;
    void update() override;
};

} // namespace tw
