/*
 * Asks before the preferences store is wiped and swaps places with the settings dialog while it
 * does. open() shows this object and hides the settings, close() does the reverse, and update()
 * turns a press, a key or Back into one of the two answers. After a yes the sound switches are
 * loaded again and the settings buttons refreshed before the settings come back into view.
 */
#include "game/ui/ClearData.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/SoundManager.h"
#include "game/ui/Settings.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TitleInput.h"

namespace tw {

void ClearData::awake() { keys_.reset(buttons()); }

// Notes the frame and drops button states left from the last showing, which could otherwise count
// as an answer.
void ClearData::onEnable() {
    shownFrame_ = engine().frameCount();
    for (SimpleButton* b : buttons())
        if (b) {
            b->pressed = false;
            b->down = false;
        }
}

bool ClearData::isOpen() const { return object().activeSelf(); }

void ClearData::open() {
    object().setActive(true);
    onEnable();
    keys_.reset(buttons());
    if (settings) settings->object().setActive(false);
}

void ClearData::close() {
    keys_.reset(buttons());
    if (settings) settings->object().setActive(true);
    object().setActive(false);
}

void ClearData::clearSaveData() {
    eng::PrefsStore& prefs = engine().prefs();
    prefs.deleteAll();
    prefs.save();
}

void ClearData::update() {
    // The frame it was shown in is skipped, so the press that opened the dialog does not also
    // answer it.
    if (engine().frameCount() == shownFrame_) return;
    const SimpleButton* keyed = TitleInput::dialogKeys(keys_, buttons());
    auto took = [keyed](SimpleButton* b) { return b && (b->isPressed() || b == keyed); };

    // "No" is tested before "yes", so if both are pressed in one frame nothing is erased.
    if (took(noButton)) {
        close();
        return;
    }
    if (took(yesButton)) {
        clearSaveData();
        if (SoundManager* sm = SoundManager::instance) {
            // Read back the way the manager does at start: with the keys gone, both are on.
            sm->loadSwitches();
            sm->playMusic(sm->musicTitleAudioClip, SoundManager::MUSIC_VOLUME);
            if (settings) settings->updateButtons();
            sm->playSound(sm->switchAudioClip, 1.0f, false);
        } else if (settings) {
            settings->updateButtons();
        }
        close();
        return;
    }
    if (TitleInput::keyDown(eng::Key::Back)) {
        TitleInput::consume();
        close();
    }
}

} // namespace tw
