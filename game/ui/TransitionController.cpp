#include "game/ui/TransitionController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "game/ui/ExtraButtons.h"
#include "game/ui/UIController.h"
#include "game/ui/UIDog.h"
#include "game/ui/UiMotion.h"

namespace tw {

namespace {
constexpr float LOGO_START_X = -500;
constexpr float LOGO_RUSH_UNTIL = -200;
constexpr float LOGO_STEP = 30;
constexpr int LOGO_ENTER_DELAY = 20;
constexpr float LOGO_EXTRA_BUTTONS_FADE_X = 50;
constexpr float LOGO_GONE_X = 500;
constexpr int LOADING_FRAME_LENGTH = 8;
} // namespace

void TransitionController::awake() {
    cover = object().getComponent<eng::SpriteRenderer>();
    updateScale();
}

// The creation steps that read other objects wait for the first enable, when every object of the
// scene (the game controller included) has been created.
void TransitionController::onEnable() {
    if (created_) return;
    created_ = true;
    created();
}

void TransitionController::created() {
    if (!useDog) {
        if (logo) logo->setActive(false);
        if (uiDog) uiDog->setVisible(false);
    }
    if (uiDog) uiDog->close();
    if (logo) logo->setLocalX(0);
    if (const GameController* gc = GameController::instance)
        if (gc->hasSeenTutorial == 0 || fromTitleScreen) hideExtraButtons();
    fromTitleScreen = false;
}

void TransitionController::updateScale() {
    const eng::Vec3 s = object().localScale();
    object().setLocalScale({GlobalSettings::screenWidthInPixels / COVER_PICTURE_SIZE,
                            GlobalSettings::screenHeightInPixels / COVER_PICTURE_SIZE, s.z});
}

void TransitionController::fadeIn(const std::string& scene, bool dog, float speed) {
    transitionSpeed = speed;
    useDog = dog;
    nextScene = scene;
    object().setActive(true);
    if (logo) logo->setActive(useDog);
    if (uiDog) uiDog->setVisible(useDog);
    transitionPhase = 1;
    if (uiDog && !uiDog->isOpen) {
        uiDog->open();
        logoEnterTimer = 1;
    } else {
        // The curtain already covers the screen (pause menu behind): the logo starts at once.
        logoEnterTimer = LOGO_ENTER_DELAY;
    }
    if (logo) logo->setLocalX(LOGO_START_X);
    logoRemoveTimer = 0;
}

void TransitionController::remove() {
    // Once covering has begun the logo must reach the middle, or the scene would never change.
    if (transitionPhase == 1) return;
    if (logoRemoveTimer == 0) logoRemoveTimer = 1;
}

eng::Object* TransitionController::extraButtons() const {
    const GameController* gc = GameController::instance;
    return gc && gc->ui ? gc->ui->extraButtons : nullptr;
}

void TransitionController::hideExtraButtons() {
    if (eng::Object* eb = extraButtons()) eb->setActive(false);
}

void TransitionController::loadNextScene() {
    if (!loadingAnim) {
        engine().resources().releaseUnused(engine().renderers());
        engine().loadScene(nextScene);
        return;
    }
    if (hasCalledCoroutine) return;
    loadingAnim->setActive(true);
    // The engine swaps the scene in on the first frame after the background work is done.
    asyncOp = engine().loadSceneAsync(nextScene);
    hasCalledCoroutine = true;
}

void TransitionController::moveLogo() {
    if (!logo) return;
    const float x = logo->localPosition().x;
    if (x < LOGO_RUSH_UNTIL) {
        moveRight(*logo, LOGO_STEP);
        return;
    }
    // Eases in: big steps far from the middle, never less than half a unit.
    moveRight(*logo, std::max((6 - x) / 6.5f, 0.5f));
    if (logo->localPosition().x > 0) logo->setLocalX(0);
}

void TransitionController::update() {
    if (loadingAnim) {
        ++timer;
        if (loadingSprites.size() >= 2)
            if (auto* sr = loadingAnim->getComponent<eng::SpriteRenderer>())
                sr->sprite = loadingSprites[static_cast<std::size_t>((timer / LOADING_FRAME_LENGTH) % 2)];
    }

    if (transitionPhase == 1) {
        opacity += transitionSpeed;
        const bool curtainThere = !uiDog || uiDog->isOpen;
        const bool logoThere = !logo || logo->localPosition().x >= 0;
        if (opacity >= 1 && curtainThere && logoThere) {
            opacity = 1;
            loadNextScene();
        }
    } else if (transitionPhase == 2) {
        opacity -= transitionSpeed;
        if (opacity <= 0) {
            opacity = 0;
            // With the dog the object stays, fully clear, to keep showing the logo.
            if (!useDog) object().setActive(false);
        }
    }

    if (cover) cover->color = {0, 1, 1, opacity};

    if (logoEnterTimer > 0) ++logoEnterTimer;
    if (transitionPhase == 1 && logoEnterTimer > LOGO_ENTER_DELAY) moveLogo();

    // The logo leaves only in the game scene, where the extra buttons go with it.
    if (logoRemoveTimer > 0 && logo && GameController::instance) {
        moveRight(*logo, LOGO_STEP);
        const float x = logo->localPosition().x;
        eng::Object* eb = extraButtons();
        if (x > LOGO_EXTRA_BUTTONS_FADE_X && eb && eb->activeSelf()) {
            extraButtonsOpacity -= 0.1f;
            if (auto* row = eb->getComponent<ExtraButtons>()) row->setOpacity(extraButtonsOpacity);
            if (extraButtonsOpacity <= 0) eb->setActive(false);
        }
        if (x > LOGO_GONE_X) {
            object().setActive(false);
            logo->setActive(false);
            logoRemoveTimer = 0;
            if (eb && eb->activeSelf()) eb->setActive(false);
        }
    }
}

} // namespace tw
