#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
class Object;
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

class Level;

// A collectible: a small gem is worth 1, a big gem 5. Gems are the game's currency, and a collected
// gem is remembered for ever (construction never builds it again). Picked up when the dog's head
// object comes within `radius` of it.
class Gem : public LevelObject {
public:
    static constexpr float SMALL_RADIUS = 17;
    static constexpr float BIG_RADIUS = 34;
    static constexpr int SMALL_VALUE = 1;
    static constexpr int BIG_VALUE = 5;
    static constexpr int COLLECT_FRAMES = 11; // the burst shows for collectTimer 1 to 11, gone at 12

    Level* level = nullptr;
    std::vector<const eng::Sprite*> gemSprites, bigGemSprites;         // idle loops, 2 steps a frame
    std::vector<const eng::Sprite*> collectSprites, bigCollectSprites; // the bursts
    eng::Object* keyCollect = nullptr; // shows the burst; hidden until collected
    int posX = 0, posY = 0;            // tile column and row, as construction gave them
    int collectTimer = 0;              // 0 until collected, then counts steps from 1
    bool isBig = false;
    float radius = SMALL_RADIUS;

    // Construction, right after placing the gem at its tile's top-left corner: a small gem moves to
    // the tile's centre, a big one to its bottom-right corner (it is drawn over four tiles).
    void assign(int tx, int ty, bool big);
    // Counts the gem once: totals, its saved key, the overlay's counter, achievements and sound.
    void collect();

    void assignTile(const TileSetup& tile) override { assign(tile.x, tile.r, tile.name == "gem"); }
    void fixedUpdate() override;

private:
    eng::SpriteRenderer* picture();
    void reportAchievements(int totalCollected);
};

} // namespace tw
