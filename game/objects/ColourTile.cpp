#include "game/objects/ColourTile.h"

#include "engine/core/Object.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"

namespace tw {

void ColourTile::switchAll() {
    Level* level = GameController::getCurrentLevel();
    if (!level) return;
    for (eng::Object* o : level->colourTiles)
        if (auto* t = o ? o->getComponent<ColourTile>() : nullptr; t && t->switchTimer == 0) t->switchTimer = 1;
}

} // namespace tw
