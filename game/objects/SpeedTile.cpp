#include "game/objects/SpeedTile.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/dog/DogController.h"

namespace tw {

// The reach is measured round the centre of the cell the tile is drawn in. A turned tile's origin
// is not its cell's top-left corner (construction turns it about that corner and shifts it back),
// so the centre is found through the tile's own transform.
bool SpeedTile::covers(eng::Vec2 p) const {
    const eng::Vec2 c = object().transformPoint({10, -10});
    const float reach = 10 + MARGIN;
    return p.x > c.x - reach && p.x < c.x + reach && p.y > c.y - reach && p.y < c.y + reach;
}

void SpeedTile::checkDog(DogController* dog) {
    if (dog && covers(dog->object().worldPosition().xy())) {
        lightUpTimer = 1;
        dog->speedUp();
    }
    if (sprites.empty() || lightUpTimer <= 0) return;
    auto* sr = object().getComponent<eng::SpriteRenderer>();
    auto show = [&](int f) {
        if (sr && f < static_cast<int>(sprites.size())) sr->sprite = sprites[static_cast<std::size_t>(f)];
    };
    show(lightUpTimer);
    if (lightUpTimer++ == LIGHT_FRAMES) {
        lightUpTimer = 0;
        show(0);
    }
}

void SpeedTile::update() {
    GameController* gc = GameController::instance;
    checkDog(gc ? gc->dog : nullptr);
}

} // namespace tw
