#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
class Collider;
struct Sprite;
} // namespace eng

namespace tw {

class Level;

// A red or blue block, solid only while it is lit. It starts lit when its colour is not that of
// the level's first switch, and turns over whenever the switches do, a little after them.
class ColourTile : public LevelObject {
public:
    static constexpr int ON_FRAME = 4;
    static constexpr int OFF_FRAME = 0;
    // The tile changes its solidity when the timer was this.
    static constexpr int SWITCH_STEPS = 9;

    Level* level = nullptr;
    std::vector<const eng::Sprite*> sprites; // 0 off, 4 on, 1..3 between
    bool isRed = true;
    int switchTimer = 0;
    bool isOn = true;
    eng::Collider* collider = nullptr; // enabled exactly while isOn

    // Starts every idle colour tile of the current level turning over.
    static void switchAll();

    // Construction: "red_tile" is red, "blue_tile" blue.
    void assignTile(const TileSetup& tile) override;
    // Linking: the starting state, from the level's first switch.
    void startLate() override;
    void awake() override;
    void fixedUpdate() override;

private:
    void showFrame(int frame);
};

} // namespace tw
