#include "game/ui/TitleScreen.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalSettings.h"
#include "game/services/GameServices.h"
#include "game/services/PopupController.h"
#include "game/services/ServicesRoute.h"
#include "platform/DesktopServices.h"
#include "game/ui/ClearData.h"
#include "game/ui/ExitDialog.h"
#include "game/ui/Settings.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TitleInput.h"
#include "game/ui/TransitionController.h"
#include "game/ui/UIController.h"

namespace tw {

std::string TitleScreen::pictureName(const char* prefix, int i) {
    return std::string(prefix) + (i < 10 ? "0" : "") + std::to_string(i);
}

void TitleScreen::awake() {
    TitleInput::reset();
    eng::Engine& e = engine();
    e.setTargetFrameRate(60);
    GlobalSettings::computeCameraSettings();
    if (eng::Camera* cam = e.mainCamera()) cam->size = CAMERA_SIZE;
    if (darkenBackground) {
        if (auto* sr = darkenBackground->getComponent<eng::SpriteRenderer>()) sr->color = {0, 0, 0, 0.75f};
        darkenBackground->setActive(false);
    }
    if (settings) settings->object().setActive(false);
    if (clearData) clearData->object().setActive(false);
    if (exitDialog) exitDialog->object().setActive(false);

    sprites.assign(nImages, nullptr);
    eng::Resources& res = e.resources();
    for (int i = 0; i < nImages; ++i) {
        const std::string name = pictureName(PICTURE_PREFIX, i);
        if (res.hasSprite(name)) sprites[static_cast<std::size_t>(i)] = res.sprite(name);
    }
    titleUIScale = fitUIScale();
    updateCogAndDarkBackground();
    if (SoundManager* sm = SoundManager::instance) sm->playMusic(sm->musicTitleAudioClip, SoundManager::MUSIC_VOLUME);
    if (ui) ui->customUpdate();
    GameServices::TrackScreenView("Title");

    // The exit dialog's answer comes back by name to this object.
    // A platform without a system dialog of its own (the desktop) asks for ours.
    object()
        .addComponent<ServicesRoute>()
        .on("Quit", [this](const std::string& msg) { Quit(msg); })
        .on(DesktopServices::EXIT_DIALOG_METHOD, [this](const std::string&) {
            if (exitDialog && !dialogShown()) exitDialog->open();
        });
}

void TitleScreen::Quit(const std::string&) { engine().quit(); }

float TitleScreen::fitUIScale() const {
    float s = GlobalSettings::ratioCoef > 1 ? 1 / GlobalSettings::ratioCoef : 1;
    // The picture the title settles on spans more than a 3:2 view: on narrow screens the UI shrinks
    // until it fits across, the logo dog's tail and head inside the edges.
    const eng::Sprite* last = sprites.empty() ? nullptr : sprites.back();
    if (last && last->worldW > 0) {
        const float widest = std::max(last->pivotX, 1 - last->pivotX) * last->worldW;
        const float room = CAMERA_SIZE * GlobalSettings::screenRatio - PICTURE_MARGIN;
        if (widest > 0 && room > 0) s = std::min(s, room / widest);
    }
    return s;
}

void TitleScreen::updateCogAndDarkBackground() {
    const float r = GlobalSettings::screenRatio;
    const float halfWidth = CAMERA_SIZE * r;
    // Placed in the UI root, which the screen's shape may shrink (titleUIScale): the corner
    // buttons keep their distance from the view's corners and the dark sheet still covers it all.
    const float s = titleUIScale > 0 ? titleUIScale : 1;
    float cogZ = 0;
    if (cog) {
        eng::Object& o = cog->object();
        cogZ = o.localPosition().z;
        o.setLocalPosition({halfWidth / s - 16, CAMERA_SIZE / s - 16, cogZ});
    }
    if (googlePlusButton)
        googlePlusButton->object().setLocalPosition({-halfWidth / s + 20, CAMERA_SIZE / s - 15, cogZ});
    if (darkenBackground) {
        const eng::Vec3 d = darkenBackground->localScale();
        darkenBackground->setLocalScale({halfWidth * 2 / 50 / s, 4.24f / s, d.z});
    }
    // "Tap to play": the play area is the whole view, in the button's frame (the UI root's scale
    // and the button's place undone); the corner buttons on top of it keep their own taps.
    if (playButton)
        if (auto* box = playButton->object().getComponent<eng::Collider>()) {
            const eng::Vec3 at = playButton->object().localPosition();
            const eng::Vec2 offset{-at.x, -at.y};
            const eng::Vec2 size{2 * halfWidth / s + 4, 2 * CAMERA_SIZE / s + 4};
            if (!(box->offset == offset)) box->setOffset(offset);
            if (!(box->size == size)) box->setSize(size);
        }
}

bool TitleScreen::dialogShown() const {
    return (settings && (settings->isOpen() || settings->isActive())) || (clearData && clearData->isOpen()) ||
           (popup && popup->isOpen()) || (exitDialog && exitDialog->isOpen());
}

void TitleScreen::fixedUpdate() {
    GlobalSettings::computeCameraSettings();
    titleUIScale = fitUIScale(); // the window may have changed shape
    if (ui) ui->customUpdate();
    updateCogAndDarkBackground();
    if (transition) transition->updateScale();

    if (runningTimer > 0) {
        // A missing picture leaves the last one standing.
        const std::size_t i = static_cast<std::size_t>(runningTimer / 2);
        if (picture && i < sprites.size() && sprites[i]) picture->sprite = sprites[i];
        runningTimer = runningTimer == LAST_STEP ? 0 : runningTimer + 1;
    }
    if (runningTimer == 0) {
        if (startGraph) startGraph->setActive(startTimer % 40 >= 20);
        ++startTimer;
    }
    if (SoundManager* sm = SoundManager::instance) {
        if (runningTimer == 50) sm->playSound(sm->titleStretchAudioClip, 0.3f, false);
        if (runningTimer == 114) sm->playSound(sm->titleAppearAudioClip, 0.5f, false);
    }
}

void TitleScreen::startGame() {
    leaving_ = true;
    TransitionController::fromTitleScreen = true;
    if (transition) transition->fadeIn(TransitionController::GAME, true, 0.08f);
}

void TitleScreen::update() {
    // On its way to the game: the transition has the screen.
    if (leaving_) return;
    const bool animating = runningTimer >= 1 && runningTimer < PLAY_FROM_STEP;

    // The play button acts on touch-down anywhere on the screen but the corner buttons. While the
    // animation still runs, holding it keeps the rest of the title's handling back too.
    const bool onCorner = (cog && cog->down) || (googlePlusButton && googlePlusButton->down);
    if (playButton && playButton->down && !onCorner) {
        if (animating) return;
        startGame();
        return;
    }
    // A release the pop-up took, or a key a dialog took, is not also the title's.
    if (TitleInput::consumed() || dialogShown()) {
        if (cog) cog->pressed = false;
        if (googlePlusButton) googlePlusButton->pressed = false;
        return;
    }

    SimpleButton* keyed = TitleInput::dialogKeys(keys_, {playButton, cog, googlePlusButton});
    if (keyed && keyed == playButton) {
        if (!animating) startGame();
        return;
    }
    if ((cog && cog->isPressed()) || (keyed && keyed == cog)) {
        if (settings) {
            if (settings->isOpen())
                settings->close();
            else
                settings->open();
        }
    }
    if ((googlePlusButton && googlePlusButton->isPressed()) || (keyed && keyed == googlePlusButton)) {
        if (GameServices::IsPlayerSignedIn())
            GameServices::ForceSignOut();
        else
            GameServices::ForceSignIn();
    }
    if (TitleInput::keyDown(eng::Key::Back) && !(settings && settings->isOpen()) && !(clearData && clearData->isOpen())) {
        TitleInput::consume();
        GameServices::ShowExitConfirm();
    }
}

} // namespace tw
