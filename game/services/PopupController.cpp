/*
 * Shows the chosen cross-promotion picture over the title screen and opens its link when it is
 * tapped or confirmed. update waits for CrossPromotion to hold a popupAd with a picture, calls
 * ShowPopup, then fades opacity toward targetOpacity and reads input. While the pop-up is open,
 * game time stands still and the title's buttons are off; HidePopup restores both and leaves
 * update to finish the fade and hide the objects.
 */
#include "game/services/PopupController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/UrlPolicy.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/CrossPromotion.h"
#include "game/ui/Settings.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TitleInput.h"
#include "game/ui/TitleScreen.h"

namespace tw {

namespace {

eng::SpriteRenderer* drawer(eng::Object* o) { return o ? o->getComponent<eng::SpriteRenderer>() : nullptr; }

void tint(eng::Object* o, eng::Color c) {
    if (auto* sr = drawer(o)) sr->color = c;
}

bool over(eng::Object* o, eng::Vec2 p) {
    // A hidden object is never hit, even if its collider covers the point.
    if (!o || !o->activeInHierarchy()) return false;
    auto* c = o->getComponent<eng::Collider>();
    return c && c->overlapPoint(p);
}

} // namespace

void PopupController::awake() { setShown(false); }

bool PopupController::isVisible() const { return picture && picture->activeSelf(); }

void PopupController::setShown(bool shown) {
    for (eng::Object* o : {picture, overlay, closeButton, frame})
        if (o) o->setActive(shown);
}

void PopupController::setTitleButtonsClickable(bool clickable) {
    if (!titleScreen) return;
    if (titleScreen->cog) titleScreen->cog->setClickable(clickable);
    if (titleScreen->playButton) titleScreen->playButton->setClickable(clickable);
}

void PopupController::SetOverlayColor(eng::Color c) { tint(overlay, c); }

void PopupController::SetOpacity(float v) {
    SetOverlayColor({0, 0, 0, OVERLAY_ALPHA * v});
    for (eng::Object* o : {picture, closeButton, frame}) tint(o, {1, 1, 1, v});
}

void PopupController::ShowPopup() {
    setShown(true);
    SetOverlayColor({0, 0, 0, OVERLAY_ALPHA});
    CrossPromotion* cp = CrossPromotion::instance;
    if (picture && cp && cp->popupAd && cp->popupAd->image) {
        const eng::Sprite* image = cp->popupAd->image;
        eng::SpriteRenderer* sr = drawer(picture);
        if (!sr) sr = &picture->addComponent<eng::SpriteRenderer>();
        sr->sprite = image;
        const eng::Vec3 s = picture->localScale();
        // The sprite has one pixel per world unit, so scale 1 shows it at its own size, and the
        // box below gets the same size so that taps match what is seen: a 300 by 200 picture gets
        // a 300 by 200 box.
        picture->setLocalScale({1, 1, s.z});
        eng::Collider* box = picture->getComponent<eng::Collider>();
        if (!box)
            eng::Collider::box(*picture, {image->worldW, image->worldH});
        else
            box->setSize({image->worldW, image->worldH});
    }
    opacity = 0;
    targetOpacity = 1;
    fingerDown = false;
    SetOpacity(0);
    engine().setTimeScale(0);
    setTitleButtonsClickable(false);
}

void PopupController::HidePopup() {
    targetOpacity = 0;
    // Time and the title's buttons come back at once, while the picture is still fading.
    engine().setTimeScale(1);
    setTitleButtonsClickable(true);
}

void PopupController::openLink() {
    // The link came from the network: only a web address reaches the browser.
    if (eng::isWebAddress(url))
        engine().openUrl(url);
    else
        eng::Log::warn("cross-promotion link refused: not an http or https address");
}

void PopupController::update() {
    CrossPromotion* cp = CrossPromotion::instance;
    // Not over the settings dialog, and not once the player has set off into the game: both own
    // game time and the title's buttons just then.
    const bool titleBusy = titleScreen && (titleScreen->isLeaving() || (titleScreen->settings && titleScreen->settings->isActive()));
    if (cp && !cp->GetCrossPromotionDisplayed() && cp->popupAd && cp->popupAd->image && !titleBusy) {
        ShowPopup();
        url = cp->popupAd->url;
        // Without this flag the condition above would hold again on the next frame and restart the
        // fade from 0.
        cp->SetCrossPromotionDisplayed(true);
    }
    if (!isVisible()) return;

    // Moves a quarter of the remaining way each frame: 0, 0.25, 0.4375 and so on. It counts frames
    // and not game time, so it runs while the time scale is 0. Closing from 1, it falls below 0.05
    // on the 11th frame and the objects are hidden.
    opacity += (targetOpacity - opacity) * 0.25f;
    if (opacity < 0.05f && targetOpacity == 0) {
        setShown(false);
        opacity = 0;
    }
    SetOpacity(opacity);
    if (!isOpen()) return;

    if (TitleInput::keyDown(eng::Key::Back)) {
        TitleInput::consume();
        HidePopup();
        return;
    }
    if (TitleInput::keyDown(eng::Key::Confirm)) {
        TitleInput::consume();
        openLink();
        HidePopup();
        return;
    }

    const eng::InputState& in = engine().input();
    eng::Camera* cam = engine().mainCamera();
    if (!cam) return;
    const eng::Vec2 p = cam->screenToWorld(in.pointerPosition);
    // Only a press made on the pop-up counts: a finger already down when it appeared must not
    // open a store page by being lifted.
    if (in.pointerDown) fingerDown = true;

    const bool overClose = over(closeButton, p);
    const eng::Sprite* state = overClose && in.pointerHeld && closeButtonStates[1] ? closeButtonStates[1] : closeButtonStates[0];
    if (eng::SpriteRenderer* sr = drawer(closeButton); sr && state) sr->sprite = state;
    // The point of release picks the action, with the close button tested before the picture in
    // case they overlap. A release elsewhere leaves the pop-up open and needs a new press.
    if (in.pointerUp && fingerDown) {
        fingerDown = false;
        if (overClose) {
            TitleInput::consume();
            HidePopup();
            return;
        }
        if (over(picture, p)) {
            TitleInput::consume();
            openLink();
            HidePopup();
        }
    }
}

} // namespace tw
