/*
 * Converts between screen pixels and world units. Both directions take their scale from the screen
 * height and `size`, so width follows the aspect ratio, and both measure from the screen centre,
 * where the camera's object sits. In a world without an engine the screen counts as 1280 by 720
 * and creation and destruction go unreported.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {

namespace {
Vec2 screenOf(const Camera& c) {
    if (c.object().world().hasEngine()) return c.engine().screenSize();
    return {1280, 720};
}
} // namespace

float Camera::visibleWidth() const {
    Vec2 s = screenOf(*this);
    return s.y > 0 ? size * 2 * s.x / s.y : 0;
}

Vec2 Camera::screenToWorld(Vec2 pixel) const {
    Vec2 s = screenOf(*this);
    if (s.y <= 0) return object().worldPosition().xy();
    // With size 106 and height 720, one pixel spans 212 / 720, about 0.294 units.
    float unitsPerPixel = size * 2 / s.y;
    Vec3 c = object().worldPosition();
    return {c.x + (pixel.x - s.x * 0.5f) * unitsPerPixel, c.y + (pixel.y - s.y * 0.5f) * unitsPerPixel};
}

Vec2 Camera::worldToScreen(Vec2 world) const {
    Vec2 s = screenOf(*this);
    if (size <= 0) return {0, 0};
    float pixelsPerUnit = s.y / (size * 2);
    Vec3 c = object().worldPosition();
    return {(world.x - c.x) * pixelsPerUnit + s.x * 0.5f, (world.y - c.y) * pixelsPerUnit + s.y * 0.5f};
}

void Camera::awake() {
    if (object().world().hasEngine()) engine().cameraCreated(this);
}

void Camera::onDestroy() {
    if (object().world().hasEngine()) engine().cameraDestroyed(this);
}

} // namespace eng
