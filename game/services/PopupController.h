#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Object;
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

class TitleScreen;

// The title screen's cross-promotion pop-up: once the chosen game's picture has arrived it shows it
// over a dark sheet, once per run; a tap on the picture opens the game's store page, the close
// button (or the Back key) sends it away. While it shows, the title stands still and its buttons
// do not answer.
//
// Sits on an object that stays active; the picture, the sheet, the frame and the close button are
// its children and are what is shown and hidden.
class PopupController : public eng::Component {
public:
    static constexpr float OVERLAY_ALPHA = 0.6f;

    eng::Object* picture = nullptr; // takes the downloaded picture and a box collider of its size
    eng::Object* overlay = nullptr;
    eng::Object* closeButton = nullptr; // a sprite with a collider
    eng::Object* frame = nullptr;
    std::array<const eng::Sprite*, 2> closeButtonStates{}; // up, down
    TitleScreen* titleScreen = nullptr;

    std::string url;
    float opacity = 0;
    float targetOpacity = 0;
    bool fingerDown = false;

    // True from ShowPopup until the fade-out has finished.
    bool isVisible() const;
    // True while the pop-up takes the input (shown and not yet sent away).
    bool isOpen() const { return isVisible() && targetOpacity > 0; }

    void ShowPopup();
    void HidePopup();
    void SetOpacity(float v);
    void SetOverlayColor(eng::Color c);

    void awake() override;
    void update() override;

private:
    void setShown(bool shown);
    void openLink();
    void setTitleButtonsClickable(bool clickable);
};

} // namespace tw
