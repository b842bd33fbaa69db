#include "game/objects/PipeEnd.h"

#include "engine/core/Object.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"

namespace tw {

void PipeEnd::assignTile(int xT, int yT, int r) {
    xTile = xT;
    yTile = yT;
    switch (r) {
    case 0: direction = DIRECTION::LEFT; break;
    case 90: direction = DIRECTION::DOWN; break;
    case 180: direction = DIRECTION::RIGHT; break;
    case -90: direction = DIRECTION::UP; break;
    default: direction = DIRECTION::NONE; break;
    }
}

void PipeEnd::assignTile(const TileSetup& tile) {
    // Linking runs once the level is built, before any pipe end is awoken; the first end built
    // puts the pipe step in place.
    if (!Level::links().linkPipeEnds) Level::links().linkPipeEnds = &PipeEnd::linkPipeEnds;
    assignTile(tile.x, tile.r, tile.rotation);
}

eng::Vec2 PipeEnd::getExitPosition() const {
    eng::Vec2 p{20.0f * xTile, -20.0f * yTile};
    switch (direction) {
    case DIRECTION::LEFT: return p + eng::Vec2{10, -20};
    case DIRECTION::UP: return p + eng::Vec2{0, -10};
    case DIRECTION::DOWN: return p + eng::Vec2{20, -10};
    case DIRECTION::RIGHT: return p + eng::Vec2{10, 0};
    default: return p;
    }
}

void PipeEnd::linkPipeEnds(int sx, int sy, int mx, int my, int levelIndex) {
    Level* level = GameController::getLevel(levelIndex);
    if (!level) return;
    for (eng::Object* a : level->pipes) {
        PipeEnd* i = a ? a->getComponent<PipeEnd>() : nullptr;
        if (!i || i->xTile != sx || i->yTile != sy) continue;
        for (eng::Object* b : level->pipes) {
            PipeEnd* j = b ? b->getComponent<PipeEnd>() : nullptr;
            if (!j || j->xTile != mx || j->yTile != my) continue;
            if (!i->otherEnd) i->otherEnd = j;
            if (!j->otherEnd) j->otherEnd = i;
        }
    }
}

} // namespace tw
