/*
 * Runs the settings dialog over the title: open shows it, blocks the title's own buttons and stops
 * game time, and close undoes this. In between, update plays the opening zoom and turns pointer
 * presses and the keyboard choice into one set of actions. A sound switch is written to the sound
 * manager, if there is one, and to the stored preferences, after which updateButtons shows the
 * matching button of the pair.
 */
#include "game/ui/Settings.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/SoundManager.h"
#include "game/core/Progress.h"
#include "game/services/CrossPromotion.h"
#include "game/services/GameServices.h"
#include "game/ui/ClearData.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TitleInput.h"
#include "game/ui/TitleScreen.h"

namespace tw {

namespace {

void show(SimpleButton* b, bool on) {
    if (b) b->object().setActive(on);
}

// A press by pointer (the button's own) or by the keyboard focus; reading it uses it up.
bool took(SimpleButton* b, const SimpleButton* keyed) {
    // Without a keyboard choice keyed is null, and a missing button would otherwise count as
    // taken.
    if (!b) return false;
    // Read before the key is compared: a short-circuited test could leave the press set, and it
    // would act again on a later frame.
    const bool byPointer = b->isPressed();
    return byPointer || b == keyed;
}

void storeSwitch(eng::Engine& e, const char* key, int value) {
    e.prefs().setInt(key, value);
    e.prefs().save();
}

} // namespace

// The order handed to the key navigation, both on reset and on reading. Missing buttons are in it
// as null and hidden ones are not left out, so loops over it test for null.
std::vector<SimpleButton*> Settings::buttons() const {
    return {musicOnButton, musicOffButton, sfxOnButton, sfxOffButton, vornaleButton, clearDataButton, closeButton};
}

void Settings::awake() { updateButtons(); }

bool Settings::isOpen() const { return object().activeSelf(); }

void Settings::updateButtons() {
    int music = 1, sfx = 1;
    if (SoundManager* sm = SoundManager::instance) {
        music = sm->musicEnabled;
        sfx = sm->sfxEnabled;
    } else {
        // With no sound manager the stored switches decide, and one never stored counts as on.
        music = engine().prefs().getInt(progress::MUSIC_ENABLED, 1);
        sfx = engine().prefs().getInt(progress::SFX_ENABLED, 1);
    }
    show(musicOnButton, music != 0);
    show(musicOffButton, music == 0);
    show(sfxOnButton, sfx != 0);
    show(sfxOffButton, sfx == 0);
}

void Settings::setButtonsClickable(bool clickable) {
    for (SimpleButton* b : buttons())
        if (b) b->setClickable(clickable);
}

void Settings::onEnable() {
    // Shown again (opened, or back from the confirmation): the release that did it may lie over one
    // of our buttons, and presses left from an earlier showing are not this one's.
    openedFrame_ = engine().frameCount();
    for (SimpleButton* b : buttons())
        if (b) {
            b->pressed = false;
            b->down = false;
        }
}

void Settings::open() {
    // A second call while the zoom is running is ignored.
    if (openTimer != 0) return;
    openTimer = 1;
    active_ = true;
    object().setActive(true);
    onEnable();
    if (titleScreen) {
        if (titleScreen->darkenBackground) titleScreen->darkenBackground->setActive(true);
        // The play button and the cog lie behind the dialog and must not react until close makes
        // them clickable again.
        if (titleScreen->playButton) titleScreen->playButton->setClickable(false);
        if (titleScreen->cog) titleScreen->cog->setClickable(false);
    }
    const eng::Vec3 s = object().localScale();
    object().setLocalScale({1.1f, 1.1f, s.z});
    updateButtons();
    keys_.reset(buttons());
    // The zoom is counted in calls of update and the buttons work per frame, so both go on while
    // time stands still.
    engine().setTimeScale(0);
    GameServices::TrackScreenView("Settings");
}

void Settings::close() {
    if (titleScreen) {
        if (titleScreen->playButton) titleScreen->playButton->setClickable(true);
        if (titleScreen->cog) titleScreen->cog->setClickable(true);
        if (titleScreen->darkenBackground) titleScreen->darkenBackground->setActive(false);
    }
    keys_.reset(buttons());
    object().setActive(false);
    openTimer = 0;
    active_ = false;
    // Time is set to 1, not to whatever scale it had before open.
    engine().setTimeScale(1);
}

void Settings::update() {
    if (openTimer > 0) {
        ++openTimer;
        // The timer is raised first, so the zoom starts at 1.08 with timer 2, loses 0.02 a frame
        // and ends at 1 when the timer reaches 6.
        float s = static_cast<float>(6 - openTimer) / 50.0f + 1.0f;
        if (s <= 1) {
            s = 1;
            openTimer = 0;
        }
        const eng::Vec3 cur = object().localScale();
        object().setLocalScale({s, s, cur.z});
    }
    // In the frame that showed the dialog only the zoom advances.
    if (engine().frameCount() == openedFrame_) return;

    const SimpleButton* keyed = TitleInput::dialogKeys(keys_, buttons());
    eng::Engine& e = engine();
    SoundManager* sm = SoundManager::instance;

    if (took(closeButton, keyed)) {
        close();
        // The dialog is hidden now, so nothing else may act in this frame.
        return;
    }
    if (took(musicOnButton, keyed)) {
        if (sm) {
            sm->fadeOutMusic();
            sm->musicEnabled = 0;
        }
        // Stored before the buttons are updated, because without a sound manager updateButtons
        // reads the stored value.
        storeSwitch(e, progress::MUSIC_ENABLED, 0);
        // This brings up the other button of the pair; the else below keeps that one from being
        // read in the same frame and switching the music back on.
        updateButtons();
    } else if (took(musicOffButton, keyed)) {
        if (sm) sm->musicEnabled = 1;
        storeSwitch(e, progress::MUSIC_ENABLED, 1);
        updateButtons();
        if (sm) sm->playMusic(sm->musicTitleAudioClip, SoundManager::MUSIC_VOLUME);
    }
    if (took(sfxOnButton, keyed)) {
        if (sm) sm->sfxEnabled = 0;
        storeSwitch(e, progress::SFX_ENABLED, 0);
        updateButtons();
    } else if (took(sfxOffButton, keyed)) {
        if (sm) sm->sfxEnabled = 1;
        storeSwitch(e, progress::SFX_ENABLED, 1);
        updateButtons();
    }
    if (took(vornaleButton, keyed))
        if (CrossPromotion* cp = CrossPromotion::instance) cp->OpenMoreVornale();
    if (took(clearDataButton, keyed) && clearData) {
        clearData->open();
        // Leaves before the back key is read, so it cannot close the dialog in the frame that
        // opens the confirmation.
        return;
    }
    if (TitleInput::keyDown(eng::Key::Back)) {
        TitleInput::consume();
        close();
    }
}

} // namespace tw
