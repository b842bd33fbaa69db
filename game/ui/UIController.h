#pragma once
#include "engine/core/Component.h"

namespace eng {
class Object;
}

namespace tw {

class Checkpoint;
class LevelSelect;
class PauseMenu;
class SimpleButton;
class TextComponent;
class Tutorial;
class TutorialKeys;
class UIDog;

// The root of a scene's screen overlay, a child of the camera: holds every in-game UI piece and
// scales them so that they keep their size on screen while the game camera zooms.
class UIController : public eng::Component {
public:
    UIDog* uiDog = nullptr;
    PauseMenu* pauseMenu = nullptr;
    LevelSelect* levelSelect = nullptr;
    Checkpoint* checkpoint = nullptr;
    eng::Object* extraButtons = nullptr; // the row of extra buttons; carries ExtraButtons
    Tutorial* tutorial = nullptr;
    TutorialKeys* tutorialKeys = nullptr;
    SimpleButton* cogButton = nullptr;
    eng::Object* gemCounter = nullptr;
    TextComponent* gemCount = nullptr; // inside gemCounter: GameController::totalGems

    // Called every frame by the game controller, once by the title screen.
    void customUpdate();
};

} // namespace tw
