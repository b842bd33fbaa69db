#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Orthographic camera looking down the view axis. `size` is half the visible height in world
// units. Its object's position is the centre of the view. The first camera created is the main one.
class Camera : public Component {
public:
    Camera() { receivesCalls_ = false; }
    float size = 106;
    Color background{0.55f, 0.78f, 0.92f, 1};

    // Screen pixels use a bottom-left origin, y up (as touches do).
    Vec2 screenToWorld(Vec2 pixel) const;
    Vec2 worldToScreen(Vec2 world) const;
    float visibleWidth() const;  // world units
    float visibleHeight() const { return size * 2; }

    void awake() override;
    void onDestroy() override;
};

} // namespace eng
