/*
 * Answers questions about a running game by going through the scene's controller to the dog and
 * the levels, keeping no results between calls. Outside the game scene game() gives null, and the
 * queries built on it pass that on as null, an empty optional, false or an empty list. Whether a
 * gem is taken comes from the preferences store instead. Cells are 20 world units wide and high,
 * and rows count up as y falls.
 */
#include "tools/solve/GameProbe.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "game/level/LevelList.h"
#include "game/ui/TransitionController.h"

namespace tw::kit {

std::string StripPlace::describe() const {
    if (level < 0) return "outside the strip";
    std::string s = "level " + std::to_string(level);
    if (level < LEVEL_LIST_SIZE) s += std::string(" (") + LEVEL_LIST[static_cast<std::size_t>(level)].name + ")";
    return s + " column " + std::to_string(column) + " row " + std::to_string(row);
}

bool GameProbe::inGameScene() const { return engine_.currentScene() == TransitionController::GAME; }

GameController* GameProbe::game() const { return inGameScene() ? GameController::instance : nullptr; }

DogController* GameProbe::dog() const {
    GameController* gc = game();
    return gc ? gc->dog : nullptr;
}

Level* GameProbe::level(int index) const { return game() ? GameController::getLevel(index) : nullptr; }

bool GameProbe::dogAlive() const {
    const DogController* d = dog();
    // Either sign, a named cause or a timer that has left 0, counts as dead. With no dog the
    // answer is false too, so false alone does not mean that it died.
    return d && d->deathCause.empty() && d->deadTimer == 0;
}

std::string GameProbe::deathCause() const {
    const DogController* d = dog();
    return d ? d->deathCause : std::string();
}

std::optional<eng::Vec2> GameProbe::dogPosition() const {
    const DogController* d = dog();
    if (!d) return std::nullopt;
    return d->object().worldPosition().xy();
}

std::optional<float> GameProbe::rightEdge(int index) const {
    const Level* l = level(index);
    if (!l) return std::nullopt;
    return 20.0f * static_cast<float>(l->offset + l->levelSize);
}

bool GameProbe::beyondRightEdge(int index) const {
    auto edge = rightEdge(index);
    auto at = dogPosition();
    return edge && at && at->x > *edge;
}

std::vector<GemSpot> GameProbe::gems(int index) const {
    std::vector<GemSpot> out;
    const Level* l = level(index);
    if (!l) return out;
    for (const Tile& t : l->tiles) {
        if (t.type != "gem" && t.type != "gem_small") continue;
        GemSpot g;
        g.column = t.xT;
        g.row = -t.yT;
        g.value = t.type == "gem" ? 5 : 1;
        g.key = progress::gemKey(index, g.column, g.row);
        out.push_back(std::move(g));
    }
    return out;
}

bool GameProbe::taken(const GemSpot& g) const { return engine_.prefs().getInt(g.key) != 0; }

int GameProbe::gemsCollectedKey(int index) const { return engine_.prefs().getInt(progress::gemsCollectedKey(index)); }

StripPlace GameProbe::placeOf(eng::Vec2 world) const {
    StripPlace p;
    for (int i = 0; i < GameController::LEVEL_COUNT; ++i) {
        const Level* l = level(i);
        if (!l) continue;
        const float left = 20.0f * static_cast<float>(l->offset);
        const float right = left + 20.0f * static_cast<float>(l->levelSize);
        // The left edge is in and the right edge out, so a point on the border of two neighbours
        // falls in the right-hand one.
        if (world.x < left || world.x >= right) continue;
        p.level = i;
        // With offset 10 the left edge is 200, so x 250 is column 2 and y -190 is row 9. floor
        // puts y 5, just above the strip, in row -1, where a plain cast would say row 0.
        p.column = static_cast<int>(std::floor((world.x - left) / 20.0f));
        p.row = static_cast<int>(std::floor(-world.y / 20.0f));
        return p;
    }
    return p;
}

} // namespace tw::kit
