/*
 * Opens, slides and closes the pause menu together with the dog curtain behind it. open and close
 * only set timers and flags; update then does the moving, one step a call, and reads the three
 * buttons. A positive openTimer means sliding in, a positive closeTimer sliding out, and starting
 * either one clears the other. The curtain is closed along with the menu except on exit, where it
 * stays for the change to the title.
 */
#include "game/ui/PauseMenu.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TransitionController.h"
#include "game/ui/UIController.h"
#include "game/ui/UIDog.h"
#include "game/ui/UiMotion.h"

namespace tw {

namespace {
constexpr float SLIDE_STEP = 30;
// Left of this x the menu slides in at the full SLIDE_STEP; from here on it slows down.
constexpr float RUSH_UNTIL = -200;
constexpr float OFFSCREEN_MARGIN = 500;
constexpr float SLIDE_OUT_MARGIN = 120;

// Null when there is no controller or it has no overlay, so callers must test the result.
UIController* overlay() {
    GameController* gc = GameController::instance;
    return gc ? gc->ui : nullptr;
}

UIDog* curtain() {
    UIController* ui = overlay();
    return ui ? ui->uiDog : nullptr;
}
} // namespace

float PauseMenu::offscreenLeftX() {
    return -OFFSCREEN_MARGIN - GlobalSettings::cameraZoomNormalSize * GlobalSettings::screenRatio;
}

void PauseMenu::awake() {
    object().setLocalX(offscreenLeftX());
    object().setActive(false);
}

void PauseMenu::open() {
    GameController* gc = GameController::instance;
    UIController* ui = overlay();
    UIDog* dog = curtain();
    // The other two dialogs are put away first, even when this call goes on to close the menu or
    // is refused because of a transition.
    if (ui && ui->checkpoint && ui->checkpoint->isOpen()) ui->checkpoint->close();
    // Hidden through deactivate, so that a level select caught in its opening zoom can open again.
    if (ui && ui->levelSelect) ui->levelSelect->deactivate();
    if (isOpen) {
        close(true);
        // close does nothing once a slide-out has begun, so the curtain is also told to close
        // here.
        if (dog) dog->close();
        return;
    }
    if (dog && dog->isOpen) return; // a transition covers the screen
    TransitionController* transition = gc ? gc->transition : nullptr;
    // Nor while a scene change is starting: the curtain is only on its way in.
    if (transition && transition->object().activeInHierarchy() && transition->isCovering()) return;
    object().setActive(true);
    isOpen = true;
    openTimer = 1;
    // Drops a slide-out still under way; the menu then starts again from the left edge.
    closeTimer = 0;
    object().setLocalX(offscreenLeftX());
    keys_.reset({continueButton, restartButton, exitButton});
    if (dog) dog->open();
    // A transition still active here is not covering the screen, as the test above has returned
    // otherwise.
    if (transition && transition->object().activeInHierarchy()) transition->remove();
}

void PauseMenu::close(bool closeDog) {
    // A second call during the slide-out must not restart it. isOpen stays true until update
    // handles the timer.
    if (closeTimer != 0) return;
    openTimer = 0;
    closeTimer = 1;
    UIDog* dog = curtain();
    if (closeDog && dog && dog->isOpen) dog->close();
}

void PauseMenu::update() {
    GameController* gc = GameController::instance;
    // Keys are read only while the menu is open, so none can choose a button during the slide-out.
    SimpleButton* chosen = isOpen ? keys_.update(engine().input(), {continueButton, restartButton, exitButton}) : nullptr;
    // The null test comes first: with no key choice chosen is null too, and a missing button would
    // otherwise match it.
    auto taken = [chosen](SimpleButton* b) { return b && (b->isPressed() || chosen == b); };

    if (taken(continueButton)) close(true);
    if (taken(restartButton)) {
        // Time stays stopped; the game controller opens the level select a few frames later.
        if (gc) gc->openLevelSelectTimer = 1;
        close(true);
    }
    if (taken(exitButton)) {
        if (closeTimer == 0) {
            // The menu leaves but the curtain stays: it is part of the covering.
            openTimer = 0;
            closeTimer = 1;
        }
        if (gc && gc->transition) {
            TransitionController::useDog = false;
            gc->transition->fadeIn(TransitionController::TITLE, false, 0.08f);
        }
    }

    if (openTimer > 0) {
        ++openTimer;
        const float x = object().localPosition().x;
        // The step shrinks with the distance left: about 16.3 at x = -100 and 0.92 at x = 0.
        // Aiming at 6 instead of 0 keeps the menu from creeping up to its place without passing
        // it.
        moveRight(object(), x < RUSH_UNTIL ? SLIDE_STEP : std::max((6 - x) / 6.5f, 0.5f));
        if (object().localPosition().x > 0) {
            // The last step overshoots 0, so the menu is set exactly in place.
            object().setLocalX(0);
            openTimer = 0;
            isOpen = true;
        }
    }
    if (closeTimer > 0) {
        // Cleared as the slide-out starts, so a call to open during it opens the menu again
        // instead of closing it.
        isOpen = false;
        ++closeTimer;
        moveRight(object(), SLIDE_STEP);
        if (object().localPosition().x >
            GlobalSettings::cameraZoomNormalSize * GlobalSettings::screenRatio + SLIDE_OUT_MARGIN) {
            closeTimer = 0;
            object().setActive(false);
        }
    }
}

} // namespace tw
