#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Object;
class SceneLoad;
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

class UIDog;

// Every change of scene goes through the scene's transition: a full-screen cover fades in
// (optionally with the dog curtain sliding in and the game logo easing to the middle), the next
// scene loads, and that scene's own transition uncovers it again. In the game scene the logo then
// waits in the middle until the first swipe, the pause menu or a tutorial sends it away.
// Everything here runs per frame, so it works while game time is stopped.
class TransitionController : public eng::Component {
public:
    static constexpr const char* GAME = "Game";
    static constexpr const char* TITLE = "TitleScreen";
    static constexpr const char* ENDING = "Ending";
    static constexpr float COVER_PICTURE_SIZE = 50; // the cover picture is 50 x 50 units

    // The last transition showed the curtain and the logo; read by the next scene's transition.
    static inline bool useDog = false;
    // The next game scene is entered from the title screen (also at app start): no extra buttons.
    static inline bool fromTitleScreen = true;

    eng::SpriteRenderer* cover = nullptr; // the object's own sprite drawer, found at creation
    float opacity = 1;
    std::int32_t transitionPhase = 2; // 1 covering, 2 uncovering, anything else neither
    float transitionSpeed = 0.08f;    // opacity step per frame
    std::string nextScene;
    UIDog* uiDog = nullptr;
    eng::Object* logo = nullptr;
    // Optional: with it the next scene loads in the background while it animates.
    eng::Object* loadingAnim = nullptr;
    std::vector<const eng::Sprite*> loadingSprites; // the first two alternate
    std::int32_t timer = 0;
    bool hasCalledCoroutine = false;
    std::shared_ptr<eng::SceneLoad> asyncOp;
    std::int32_t logoEnterTimer = 0;
    std::int32_t logoRemoveTimer = 0;
    float extraButtonsOpacity = 1;

    // Covers the screen, then loads `scene`. `dog` shows the curtain and the logo; `speed` is the
    // opacity step per frame. Covering goes on from the current opacity.
    void fadeIn(const std::string& scene, bool dog, float speed);
    // Sends the logo away, unless it is already leaving or a scene change is under way.
    void remove();
    // Fits the cover to the view.
    void updateScale();
    bool isCovering() const { return transitionPhase == 1; }

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void created();
    void loadNextScene();
    void moveLogo();
    eng::Object* extraButtons() const;
    void hideExtraButtons();
    bool created_ = false;
};

} // namespace tw
