#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace eng {
class Object;
struct Sprite;
} // namespace eng

namespace tw {

class SimpleButton;
class TextComponent;

// Chooses the dog house to restart from, over the paused game. The arrows step between the dog
// houses the player has seen (locked ones show a grey go button) while an unlocked one lies further
// that way; go reloads the game at the chosen dog house. Left/Right, Confirm and Back work it from a
// keyboard or gamepad.
class LevelSelect : public eng::Component {
public:
    SimpleButton* goButton = nullptr;
    SimpleButton* rightButton = nullptr;
    SimpleButton* leftButton = nullptr;
    SimpleButton* closeButton = nullptr;
    TextComponent* levelNumber = nullptr; // the selected dog house's display number
    TextComponent* number1 = nullptr;     // gems collected in its stretch of levels
    TextComponent* number2 = nullptr;     // gems available there
    eng::Object* gem = nullptr;           // the gem icon beside them
    const eng::Sprite* upActiveSprite = nullptr;
    const eng::Sprite* upGreySprite = nullptr;
    std::int32_t levelSelected = 0;
    std::int32_t openTimer = 0;

    void activate();
    void deactivate();
    void updateGraph();

    // Level arithmetic over GameController::checkpoints (0 none, 1 locked, 2 unlocked).
    // 1 + the number of levels before `level` with a known dog house.
    static int getCheckpointDisplayNumber(int level);
    // The level of the dog house with display number cp + 1; past the last one, the last level;
    // -1 when no level is walked.
    static int getFirstLevelForCheckpoint(int cp);
    static int getLastLevelForCheckpoint(int cp);
    // No unlocked dog house after (before) `level`.
    static bool isLast(int level);
    static bool isFirst(int level);

    void awake() override;
    void update() override;
};

} // namespace tw
