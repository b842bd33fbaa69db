#include "game/objects/DiceBlade.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace tw {

void DiceBlade::start() {
    ownLevel();
    // The blade runs along grid lines: its position is its tile's top-left corner.
    offsetX = 0;
    offsetY = 0;
    speed = 0.75f;
}

void DiceBlade::fixedUpdate() {
    if (!bladeSprites.empty())
        if (auto* sr = object().getComponent<eng::SpriteRenderer>())
            sr->sprite =
                bladeSprites[static_cast<std::size_t>((timer() / 2) % static_cast<int>(bladeSprites.size()))];
    if (!frozen()) moveOnPath(KILL_RADIUS);
}

} // namespace tw
