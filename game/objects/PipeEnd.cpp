/*
 * Gives each pipe mouth its tile and exit direction, and pairs mouths by tile coordinates.
 * installLinks has to run before any level is linked, because the linking pass reaches
 * linkPipeEnds through the hook it sets. The pairing searches the level's pipes, so these must
 * already hold their tiles.
 */
#include "game/objects/PipeEnd.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"

#include <string>

namespace tw {

void PipeEnd::assignTile(int xT, int yT, int r) {
    xTile = xT;
    yTile = yT;
    switch (r) {
    case 0:
        direction = DIRECTION::LEFT;
        break;
    case 90:
        direction = DIRECTION::DOWN;
        break;
    case 180:
        direction = DIRECTION::RIGHT;
        break;
    case -90:
        direction = DIRECTION::UP;
        break;
    default:
        direction = DIRECTION::NONE;
        break;
    }
}

// Each direction gives the middle of a cell side that runs parallel to the travel. Tile (5, 3)
// leaving LEFT gives (110, -80), the middle of its lower side; NONE gives the cell's top left
// corner.
eng::Vec2 PipeEnd::getExitPosition() const {
    eng::Vec2 p{20.0f * static_cast<float>(xTile), -20.0f * static_cast<float>(yTile)};
    switch (direction) {
    case DIRECTION::LEFT:
        return p + eng::Vec2{10, -20};
    case DIRECTION::UP:
        return p + eng::Vec2{0, -10};
    case DIRECTION::DOWN:
        return p + eng::Vec2{20, -10};
    case DIRECTION::RIGHT:
        return p + eng::Vec2{10, 0};
    default:
        return p;
    }
}

void PipeEnd::installLinks() {
    Level::links().linkPipeEnds = &PipeEnd::linkPipeEnds;
}

void PipeEnd::linkPipeEnds(int sx, int sy, int mx, int my, int levelIndex) {
    Level* level = GameController::getLevel(levelIndex);
    if (!level) return;
    std::vector<PipeEnd*> starts, ends;
    for (eng::Object* o : level->pipes) {
        PipeEnd* p = o ? o->getComponent<PipeEnd>() : nullptr;
        if (!p) continue;
        // Two separate tests, because a record may name the same tile twice and a pipe then
        // belongs in both lists.
        if (p->xTile == sx && p->yTile == sy) starts.push_back(p);
        if (p->xTile == mx && p->yTile == my) ends.push_back(p);
    }
    const std::string where = "pipe connection (" + std::to_string(sx) + ", " + std::to_string(sy) +
                              ") to (" + std::to_string(mx) + ", " + std::to_string(my) + ")";
    if (starts.empty() || ends.empty()) {
        eng::Log::warn(level->fileName + ": " + where + " names a tile without a pipe end; it links nothing");
        return;
    }
    for (PipeEnd* i : starts)
        for (PipeEnd* j : ends) {
            // A mouth leading into itself would send the head straight back in.
            if (i == j) {
                eng::Log::warn(level->fileName + ": " + where + " joins a pipe end to itself; ignored");
                continue;
            }
            // Each side is checked on its own. If A already leads to B, a later record joining A
            // and C leaves A unchanged but still points an unlinked C at A.
            if (!i->otherEnd) i->otherEnd = j;
            if (!j->otherEnd) j->otherEnd = i;
        }
}

} // namespace tw
