#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
class Object;
struct Sprite;
} // namespace eng

namespace tw {

class Level;

// A key of one level. Once every key of its level is collected, that level's locked doors open.
// Keys are not remembered: a level built again has all its keys.
class Key : public LevelObject {
public:
    static constexpr float RADIUS = 17;
    static constexpr int COLLECT_FRAMES = 11;
    static constexpr int GLINT_CYCLE = 80; // a 9-frame glint at the start of every 80 steps
    static constexpr int RESTING_FRAME = 8;

    Level* level = nullptr;
    std::vector<const eng::Sprite*> sprites;        // the glint; the last one is held
    std::vector<const eng::Sprite*> collectSprites; // the burst
    eng::Object* keyCollect = nullptr;
    int collectTimer = 0; // 0 until collected, then counts steps from 1

    // Counts the key once, updates every lock of its level, opens them with the last key.
    void collect();

    // Set-up: to the tile's centre (construction left it at the corner).
    void start() override;
    void fixedUpdate() override;
};

} // namespace tw
