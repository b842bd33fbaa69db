#pragma once
#include "engine/core/Math.h"
#include "game/level/LevelObject.h"

#include <array>
#include <vector>

namespace eng {
class Object;
struct Sprite;
} // namespace eng

namespace tw {

class Level;

// A vertical sliding door, put together at linking from separate tiles of one column: a "door_end"
// turned by 180 degrees on top (the active end, which carries this logic), the "door_body" pieces
// below it, a "door_end" under the last piece (the other end) and, lying on a body piece, an
// optional "door_lock". Linking adds a moving tip piece from the "door_tip" template.
//
// A locked door opens for good once every key of its level is collected; its lock shows the keys
// still missing and bursts when the door opens. A door without a lock is a button door: open while
// every button of the level is held, shut (crushing the dog's body in its way) as soon as one is
// let go, until the dog has pulled its body past the open door.
class Door : public LevelObject {
public:
    static constexpr float SLIDE_SPEED = 2; // units per step, up and down
    static constexpr float KILL_REACH = 6;  // how far below the last body piece the shutting door kills
    static constexpr float SHAKE = 2.8f;    // when a lock breaks
    static constexpr float PARTICLE_GRAVITY = 0.2f;
    static constexpr float PARTICLE_MAX_FALL = 7;
    static constexpr float PARTICLE_DRAG = 0.98f;
    static constexpr int CLANG_FRAMES = 8;

    Level* level = nullptr;                  // the active end's level; unset on the other end
    std::vector<const eng::Sprite*> sprites; // 0 closed, 1 open, on both ends
    int xTile = 0, yTile = 0, rotation = 0;
    int openTimer = 0, closeTimer = 0;
    std::vector<eng::Object*> doorBodies; // the sliding pieces from the top down, the tip last
    eng::Object* otherEnd = nullptr;
    eng::Object* lockObj = nullptr;
    std::vector<const eng::Sprite*> lockSprites; // by the number of keys still missing
    eng::Object* clang = nullptr;
    std::vector<const eng::Sprite*> clangSprites;
    std::array<eng::Object*, 2> lockParticles{}; // the lock's two halves
    eng::Vec2 lockParticle1Mov{}, lockParticle2Mov{};
    int bodyHeight = 0; // body pieces, the tip not counted

    // Construction, right after placing a "door_end". Only the end turned by 180 degrees is active;
    // the other end is a picture that the active end lights.
    void assignPos(int xt, int yt, int r);
    // Linking, once per level: joins every active end with its pieces, lock and other end.
    static void linkOtherTileDoors(int levelIndex);
    // Hands the linking step to the levels (once, at start-up).
    static void installLinks();

    void open();
    void close();
    void updateLockCounter(int count);
    // Every door of the current level: the locked ones (withLock) or the button doors (!withLock).
    static void openAllDoors(bool withLock);
    // The same for one level.
    static void openLevelDoors(Level& level, bool withLock);
    // Every button door of the current level.
    static void closeAllDoors();
    // Every lock of `level` shows `count`.
    static void updateLockCounters(int count, Level* level);

    // Where the tip rests when the door is shut, and how high it rises (world y of its top).
    float tipRestY() const;
    float tipOpenY() const;

    void assignTile(const TileSetup& tile) override { assignPos(tile.x, tile.r, tile.rotation); }
    void fixedUpdate() override;

private:
    void link(Level& l);
    void showEnds(int frame);
    void slide(float dy);
    void burstLock();
    void moveParticles();
    float restY_ = 0;  // the last piece's world y when the door is shut
    float burstY_ = 0; // the lock's world y when it broke
    bool particlesFalling_ = false;
};

} // namespace tw
