/*
 * Plays a picture sequence counted in fixed steps and then hands over to the title scene. awake
 * loads the pictures and starts the services, fixedUpdate advances timer and, on the last picture,
 * pauseTimer, while update watches for a skip. Both ways out meet in leave, which acts once.
 */
#include "game/ui/Intro.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalSettings.h"
#include "game/services/GameServices.h"
#include "game/ui/TitleScreen.h"
#include "game/ui/TransitionController.h"

namespace tw {

void VornaleIntro::awake() {
    eng::Engine& e = engine();
    e.setTargetFrameRate(60);
    // Filled with nulls first, so an entry's index stays its picture number when one is missing,
    // and fixedUpdate can index the vector directly.
    sprites.assign(nImages, nullptr);
    eng::Resources& res = e.resources();
    for (int i = 0; i < nImages; ++i) {
        const std::string name = TitleScreen::pictureName(PICTURE_PREFIX, i);
        if (res.hasSprite(name)) sprites[static_cast<std::size_t>(i)] = res.sprite(name);
    }
    // The desktop has no separate social sign-in: the game-services sign-in below is the one.
    GameServices::GooglePlayServicesUserSignIn();
    GameServices::StartGoogleAnalytics(GameServices::analyticsTrackingId);
}

void VornaleIntro::fixedUpdate() {
    GlobalSettings::computeCameraSettings();

    // Each sound is due on two steps running; the sound manager's repeat hold-off drops the second.
    if (SoundManager* sm = SoundManager::instance) {
        // Clearing the lowest bit joins an even step with the next odd one: 124 and 125 both give
        // 124.
        switch (timer & ~1) {
        case 124: sm->playSound(sm->dogStretchAudioClip, 0.1f, false); break;
        case 182: sm->playSound(sm->grabAudioClip, 0.3f, false); break;
        case 192: sm->playSound(sm->vornaleSoundAudioClip, 1.0f, false); break;
        default: break;
        }
    }

    // Steps 0 and 1 show picture 0, steps 228 and 229 show picture 114, and from 230 on it stays
    // at 114.
    const std::size_t shown = timer < ANIMATION_STEPS ? static_cast<std::size_t>(timer / 2) : nImages - 1;
    if (picture && sprites[shown]) picture->sprite = sprites[shown];
    if (timer >= ANIMATION_STEPS && pauseTimer == 0) pauseTimer = 1;
    ++timer;

    // The step that sets pauseTimer to 1 also raises it to 2 here, so step 230 gives 2 and step
    // 268 gives 40. The count runs on past 40, so the equality holds once.
    if (pauseTimer >= 1 && ++pauseTimer == HOLD_STEPS) leave();
}

void VornaleIntro::update() {
    const eng::InputState& in = engine().input();
    if (in.pointerDown || in.keyDown(eng::Key::Confirm)) leave();
}

void VornaleIntro::leave() {
    // A tap and the end of the hold can both arrive here; the flag keeps the fade from being
    // started again.
    if (leaving_) return;
    leaving_ = true;
    if (!transition) return;
    transition->updateScale();
    TransitionController::useDog = false;
    transition->fadeIn(TransitionController::TITLE, false, 0.2f);
}

} // namespace tw
