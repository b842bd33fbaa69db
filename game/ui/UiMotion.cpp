#include "game/ui/UiMotion.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Trig.h"

namespace tw {

void moveRight(eng::Object& o, float distance) {
    const float degrees = o.worldRotation();
    float cs = 1, sn = 0;
    if (degrees != 0) {
        const float rad = degrees * eng::kPi / 180.0f;
        cs = eng::portableCos(rad);
        sn = eng::portableSin(rad);
    }
    const eng::Vec2 world{cs * distance, sn * distance};
    // A vector, not a point: the parent's translation must not enter, so an unscaled parent
    // leaves the step exact and the thresholds are met on the expected frame.
    const eng::Vec2 local = o.parent() ? o.parent()->worldMatrix().inverse().applyVector(world) : world;
    o.translate({local.x, local.y, 0});
}

} // namespace tw
