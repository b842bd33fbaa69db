#include "game/objects/CloudPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace tw {

void CloudPlatform::showFrame(int frame) {
    if (frame < 0 || frame >= static_cast<int>(sprites.size())) return;
    if (auto* r = object().getComponent<eng::SpriteRenderer>()) r->sprite = sprites[frame];
}

void CloudPlatform::shrink() {
    if (hasShrunk) return;
    hasShrunk = true;
    shrunkTimer = 1;
    showFrame(1);
    // Left, right, down and up.
    static constexpr float ranges[4][4] = {
        {-0.6f, -0.3f, -0.4f, 0.4f}, {0.3f, 0.6f, -0.4f, 0.4f}, {-0.4f, 0.4f, -0.6f, -0.3f}, {-0.4f, 0.4f, 0.3f, 0.6f}};
    eng::Random& random = engine().random();
    for (std::size_t i = 0; i < particles.size() && i < particleSpeeds.size(); ++i) {
        if (particles[i]) particles[i]->setActive(true);
        particleSpeeds[i] = {random.range(ranges[i][0], ranges[i][1]), random.range(ranges[i][2], ranges[i][3])};
    }
}

void CloudPlatform::disappear() {
    if (disappearTimer != 0) return;
    disappearTimer = 1;
    shrunkTimer = 0;
}

} // namespace tw
