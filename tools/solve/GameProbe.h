#pragma once
// What the level kit reads of a running game: the dog, the level it is in, the gems of a level and
// whether they are taken, each read from the game's own objects and its preferences store.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Engine;
}

namespace tw {
class DogController;
class GameController;
class Level;
} // namespace tw

namespace tw::kit {

struct GemSpot {
    int column = 0, row = 0; // in its level
    int value = 1;           // small gem 1, big gem 5
    std::string key;         // the progress key set once it is taken
};

// Where a world point lies on the strip: level index, column and row in that level.
struct StripPlace {
    int level = -1;
    int column = 0, row = 0;
    std::string describe() const; // "level 4 (t_slicer_easy) column 12 row 9"
};

class GameProbe {
public:
    explicit GameProbe(eng::Engine& engine) : engine_(engine) {}

    GameController* game() const; // the game scene's controller, if that scene runs
    DogController* dog() const;
    Level* level(int index) const; // built levels only
    bool inGameScene() const;

    // The dog exists and nothing has hit it.
    bool dogAlive() const;
    // What killed the dog in this scene, or empty.
    std::string deathCause() const;
    std::optional<eng::Vec2> dogPosition() const; // the head object's world position

    // World x of the right edge of a built level.
    std::optional<float> rightEdge(int index) const;
    bool beyondRightEdge(int index) const;

    // Gems the file of a built level holds, in file order (taken ones included).
    std::vector<GemSpot> gems(int index) const;
    bool taken(const GemSpot& g) const;
    int gemsCollectedKey(int index) const; // the store's "gems collected" + index

    StripPlace placeOf(eng::Vec2 world) const;

private:
    eng::Engine& engine_;
};

} // namespace tw::kit
