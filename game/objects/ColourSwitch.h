#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
struct Sprite;
}

namespace tw {

// A red or blue switch. Touching one and then landing turns every switch and every colour tile of
// the current level over to the other colour.
class ColourSwitch : public LevelObject {
public:
    static constexpr int RESTING_FRAME = 3;
    // The switch shows its new colour when the timer was this.
    static constexpr int SWITCH_STEPS = 6;

    std::vector<const eng::Sprite*> redSprites;  // 4 frames, 3 the resting look
    std::vector<const eng::Sprite*> blueSprites; // 4 frames, 3 the resting look
    bool isRed = true;
    int switchTimer = 0;

    void switchColour();
    // Every switch of the current level, then every colour tile.
    static void switchAll();

    // Construction: "red_switch" is red, "blue_switch" blue.
    void assignTile(const TileSetup& tile) override;
    void awake() override;
    void fixedUpdate() override;

private:
    void showFrame(bool red, int frame);
};

} // namespace tw
