#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/ui/DialogKeys.h"

namespace eng {
class Object;
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

class ClearData;
class ExitDialog;
class PopupController;
class Settings;
class SimpleButton;
class TransitionController;
class UIController;

// The title scene: the title animation (a picture every two steps), then a blinking "tap to
// start"; the play button, the settings cog, the game-services sign-in button, and Back, which
// asks whether to leave the app. The exit dialog's answer comes back as Quit.
//
// The animation runs on fixed steps, so it stands still while the settings dialog or the
// cross-promotion pop-up hold game time; the buttons run every frame.
class TitleScreen : public eng::Component {
public:
    static constexpr int nImages = 70;
    static constexpr const char* PICTURE_PREFIX = "title_screen_new/intro_frames_";
    // The play button answers from this step of the animation on (and once it has finished).
    static constexpr int PLAY_FROM_STEP = 100;
    static constexpr int LAST_STEP = 139;
    static constexpr float CAMERA_SIZE = 106;
    // Room kept between the title picture and the screen's side edges.
    static constexpr float PICTURE_MARGIN = 6;

    // The scale of the title's UI root; below 1 on screens narrower than 3:2.
    static inline float titleUIScale = 1;

    SimpleButton* playButton = nullptr;
    SimpleButton* cog = nullptr;
    SimpleButton* googlePlusButton = nullptr;
    Settings* settings = nullptr;
    ClearData* clearData = nullptr;
    ExitDialog* exitDialog = nullptr; // the desktop's exit question, in the game's own style
    PopupController* popup = nullptr;
    eng::Object* darkenBackground = nullptr;
    eng::Object* startGraph = nullptr;
    UIController* ui = nullptr;
    TransitionController* transition = nullptr;
    eng::SpriteRenderer* picture = nullptr; // where the animation is drawn

    std::vector<const eng::Sprite*> sprites; // nImages entries; a missing picture is null
    int runningTimer = 2;                    // 0 once the animation has finished
    int startTimer = 0;

    // The player confirmed the exit dialog.
    void Quit(const std::string& msg);
    // Puts the corner buttons, the dark sheet and the play area where the screen's shape wants them.
    void updateCogAndDarkBackground();
    // The game is on its way: the play button has started the transition.
    bool isLeaving() const { return leaving_; }
    // A dialog or the pop-up is up, so the title itself leaves the input alone.
    bool dialogShown() const;
    // The UI root's scale for the screen's shape (see titleUIScale).
    float fitUIScale() const;

    // The picture name for frame i: the prefix and i, with a 0 in front below 10.
    static std::string pictureName(const char* prefix, int i);

    void awake() override;
    void fixedUpdate() override;
    void update() override;

private:
    void startGame();

    DialogKeys keys_{DialogKeys::Axis::Horizontal};
    bool leaving_ = false;
};

} // namespace tw
