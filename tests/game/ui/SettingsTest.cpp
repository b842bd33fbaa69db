/*
 * Drives the settings dialog and its erase confirmation with scripted taps and keys, then compares
 * the places where a switch leaves its mark: the sound manager's flags, the stored preferences and
 * which button of an on/off pair is showing. Most tests begin with openSettings(), which loads the
 * scene, taps the cog and waits out the zoom; the zoom test opens the dialog directly instead. The
 * sound manager, the preferences and the time scale are shared by the dialogs, so the tests also
 * check that one dialog leaves them right for the next.
 */
#include "game/ui/Settings.h"

#include "engine/prefs/PrefsStore.h"
#include "game/core/Progress.h"
#include "game/ui/ClearData.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TitleScreen.h"
#include "game/ui/TransitionController.h"
#include "scenes/TitleScene.h"
#include "tests/game/ui/TitleScreenTestSupport.h"

namespace {

using tw::ClearData;
using tw::Settings;
using tw::SoundManager;

// The settings dialog and its data-reset confirmation, on the real title scene.
class SettingsTest : public twtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        startEngine();
        // Registration has to come before any loadSceneNow of the title. The studio.url entry is
        // the address the effects test later expects from openedUrl().
        tw::registerTitleScene(engine(), {{"studio.url", "https://studio.example"}});
    }
    // Leaves title_ pointing into the freshly loaded scene and returns its dialog, fully zoomed.
    // The check inside is an EXPECT because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns a reference.
    Settings& openSettings() {
        engine().loadSceneNow(tw::TransitionController::TITLE);
        frames(3);
        title_ = find<tw::TitleScreen>();
        tapOn(title_->cog->object());
        Settings* s = title_->settings;
        EXPECT_TRUE(s->isOpen());
        frames(8); // the opening zoom is over
        return *s;
    }
    SoundManager& sound() { return *SoundManager::instance; }
    float musicVolume() { return sound().musicPlayer->volume(); }
    bool shown(const tw::SimpleButton* b) { return b->object().activeInHierarchy(); }
    // The default of -7 is neither 0 nor 1, so a key that was never written cannot pass for a
    // stored switch.
    int stored(const char* key) { return engine().prefs().getInt(key, -7); }

    // Null until openSettings() has run; a test that loads the scene itself must look the title up
    // on its own.
    tw::TitleScreen* title_ = nullptr;
};

TEST_F(SettingsTest, OpeningZoomsFrom110PercentDownToFullSize) {
    engine().loadSceneNow(tw::TransitionController::TITLE);
    frames(2);
    Settings& s = *find<tw::TitleScreen>()->settings;
    s.open();
    // The first sample is taken before any frame runs, so it shows the scale that open() itself
    // sets.
    std::vector<float> scales{s.object().localScale().x};
    for (int i = 0; i < 6; ++i) {
        frames(1);
        scales.push_back(s.object().localScale().x);
    }
    // The scale drops 0.02 a frame: 1.1 - 5 * 0.02 = 1.0 after the fifth frame. The seventh value
    // proves that it stays there and does not shrink further.
    const std::vector<float> expected{1.1f, 1.08f, 1.06f, 1.04f, 1.02f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(scales[i], expected[i], 1e-5) << i;
    EXPECT_EQ(s.openTimer, 0);
}

TEST_F(SettingsTest, MusicOffFadesTheTitleTrackOverTwentyFourFramesAndOnRestartsIt) {
    Settings& s = openSettings();
    ASSERT_TRUE(sound().musicIsPlaying);
    ASSERT_FLOAT_EQ(musicVolume(), 0.95f);

    // The press is sent in halves and the loop below stops on the frame that flips the switch, so
    // the fade is counted from there. With a fixed two frames, a flip in the first would let one
    // fade frame pass uncounted, giving 23 instead of 24.
    pointerDown(s.musicOnButton->object().worldPosition().xy());
    pointerUp(s.musicOnButton->object().worldPosition().xy());
    // The dialog takes the press in the frame of the release or the next one.
    for (int i = 0; i < 2 && sound().musicEnabled != 0; ++i) frames(1);
    EXPECT_EQ(sound().musicEnabled, 0);
    EXPECT_EQ(stored(tw::progress::MUSIC_ENABLED), 0);
    EXPECT_FALSE(shown(s.musicOnButton));
    EXPECT_TRUE(shown(s.musicOffButton));
    ASSERT_TRUE(sound().musicFadingOut);
    int fadeFrames = 0;
    // The limit of 40 ends the loop if the volume never reaches zero; the count then fails the
    // check below instead of hanging.
    while (musicVolume() > 0 && fadeFrames < 40) {
        frames(1);
        ++fadeFrames;
    }
    EXPECT_EQ(fadeFrames, 24);
    EXPECT_FALSE(sound().musicIsPlaying);
    frames(3);
    EXPECT_EQ(sound().musicEnabled, 0) << "the release over the swapped-in button did not switch it back";

    tapOn(s.musicOffButton->object());
    EXPECT_EQ(sound().musicEnabled, 1);
    EXPECT_EQ(stored(tw::progress::MUSIC_ENABLED), 1);
    EXPECT_TRUE(sound().musicIsPlaying);
    EXPECT_EQ(sound().musicPlayer->clip(), sound().musicTitleAudioClip);
    // The fade left the volume at zero, so switching on has to restore the level as well as the
    // clip.
    EXPECT_FLOAT_EQ(musicVolume(), 0.95f);
    EXPECT_TRUE(shown(s.musicOnButton));
}

TEST_F(SettingsTest, MusicOffWhileAlreadySilentStillStoresTheSwitch) {
    Settings& s = openSettings();
    // Sets up silence with the switch still on. There is nothing to fade here, so storing the
    // switch must not depend on a fade starting.
    sound().musicIsPlaying = false; // as after a rewarded video faded it out
    sound().musicPlayer->setVolume(0);
    tapOn(s.musicOnButton->object());
    EXPECT_FALSE(sound().musicFadingOut);
    EXPECT_EQ(sound().musicEnabled, 0);
    EXPECT_EQ(stored(tw::progress::MUSIC_ENABLED), 0);
}

TEST_F(SettingsTest, EffectsOffStillClickOnThatPressAndAreSilentAfterwards) {
    Settings& s = openSettings();
    sound().lastSoundTimer = 100;
    pointerDown(s.sfxOnButton->object().worldPosition().xy());
    EXPECT_EQ(sound().lastSoundPlayed, sound().buttonClickAudioClip) << "the click sounds on touch-down";
    pointerUp(s.sfxOnButton->object().worldPosition().xy());
    frames(1);
    EXPECT_EQ(sound().sfxEnabled, 0);
    EXPECT_EQ(stored(tw::progress::SFX_ENABLED), 0);
    EXPECT_TRUE(shown(s.sfxOffButton));

    // The slot is compared because lastSoundPlayed could not tell a second click from none: it
    // would name the same clip either way.
    const int slot = sound().indexSound;
    frames(10);
    pointerDown(s.vornaleButton->object().worldPosition().xy());
    EXPECT_EQ(sound().indexSound, slot) << "no click while effects are off";
    pointerUp(s.vornaleButton->object().worldPosition().xy());
    frames(1);
    EXPECT_EQ(openedUrl(), "https://studio.example") << "the studio button opens the studio's site";

    tapOn(s.sfxOffButton->object());
    EXPECT_EQ(sound().sfxEnabled, 1);
    EXPECT_EQ(stored(tw::progress::SFX_ENABLED), 1);
}

TEST_F(SettingsTest, KeyboardMovesTheFocusAndConfirmPressesTheFocusedButton) {
    Settings& s = openSettings();
    key(eng::Key::Confirm); // the focus starts on the music switch
    EXPECT_EQ(sound().musicEnabled, 0);
    // The first Confirm swapped the focused button for its "off" twin, so the focus has to follow
    // the swap for Down to start from the right place.
    key(eng::Key::Down); // from the "off" music switch now shown, to the effects switch
    key(eng::Key::Confirm);
    EXPECT_EQ(sound().sfxEnabled, 0);
    // Still 0, so the second Confirm did not land on the music switch again, which would have
    // turned it back to 1.
    EXPECT_EQ(sound().musicEnabled, 0);
    EXPECT_TRUE(s.isOpen());
}

// ---- the data reset ------------------------------------------------------------------------------

TEST_F(SettingsTest, DataResetErasesEverythingAndTurnsBothSwitchesOn) {
    // The progress keys are written before the scene loads; the two switch keys come from the taps
    // below, so both kinds are there to be erased.
    eng::PrefsStore& prefs = engine().prefs();
    prefs.setInt(tw::progress::TOTAL_GEMS, 40);
    prefs.setInt(tw::progress::LAST_CP, 12);
    prefs.setInt("cp12", 2);
    prefs.setInt(tw::progress::CROSS_PROMOTION_SESSION_NUMBER, 9);
    Settings& s = openSettings();
    tapOn(s.musicOnButton->object());
    tapOn(s.sfxOnButton->object());
    // Longer than the 24-frame fade, so the music has really stopped and its restart after the
    // reset can be seen.
    frames(30);
    ASSERT_EQ(sound().musicEnabled, 0);
    ASSERT_EQ(sound().sfxEnabled, 0);
    ASSERT_FALSE(sound().musicIsPlaying);

    ClearData& c = *s.clearData;
    tapOn(s.clearDataButton->object());
    ASSERT_TRUE(c.isOpen());
    // isOpen() turns false while the confirmation is in front, although isActive() stays true; the
    // two are not interchangeable.
    EXPECT_FALSE(s.isOpen());
    EXPECT_TRUE(s.isActive()) << "the dialog stays open behind the confirmation";
    EXPECT_EQ(engine().timeScale(), 0);
    EXPECT_FALSE(title_->cog->clickable);

    tapOn(c.yesButton->object());
    // Checks that the keys are absent, which a stored 0 would not satisfy. The switches read 1
    // below while their keys are gone, so the reset must not write them back.
    for (const char* k : {tw::progress::TOTAL_GEMS, tw::progress::LAST_CP, "cp12", tw::progress::MUSIC_ENABLED,
                          tw::progress::SFX_ENABLED, tw::progress::CROSS_PROMOTION_SESSION_NUMBER})
        EXPECT_FALSE(prefs.hasKey(k)) << k;
    EXPECT_EQ(sound().musicEnabled, 1);
    EXPECT_EQ(sound().sfxEnabled, 1);
    EXPECT_TRUE(sound().musicIsPlaying);
    EXPECT_EQ(sound().musicPlayer->clip(), sound().musicTitleAudioClip);
    EXPECT_FLOAT_EQ(musicVolume(), 0.95f);
    EXPECT_EQ(sound().lastSoundPlayed, sound().switchAudioClip);
    EXPECT_FALSE(c.isOpen());
    ASSERT_TRUE(s.isOpen());
    EXPECT_TRUE(shown(s.musicOnButton));
    EXPECT_TRUE(shown(s.sfxOnButton));
    EXPECT_FALSE(shown(s.musicOffButton));
    EXPECT_FALSE(shown(s.sfxOffButton));
    frames(3);
    EXPECT_TRUE(s.isOpen()) << "the release on yes pressed nothing in the dialog behind";
    EXPECT_EQ(sound().musicEnabled, 1);
}

TEST_F(SettingsTest, BackStepsOutOfTheConfirmationThenTheDialogAndNeverAsksToQuit) {
    Settings& s = openSettings();
    ClearData& c = *s.clearData;
    tapOn(s.clearDataButton->object());
    ASSERT_TRUE(c.isOpen());

    key(eng::Key::Back);
    EXPECT_FALSE(c.isOpen());
    EXPECT_TRUE(s.isOpen()) << "one Back, one step";
    frames(1);
    key(eng::Key::Back);
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(engine().timeScale(), 1);
    // Checked before the last Back, so the single request counted afterwards belongs to that press
    // alone.
    EXPECT_EQ(services_.count("showExitConfirm"), 0);

    key(eng::Key::Back);
    EXPECT_EQ(services_.count("showExitConfirm"), 1) << "with nothing open, Back is the title's";
}

TEST_F(SettingsTest, ConfirmationAnswersNoToAKeyboardConfirmUnlessYesIsChosen) {
    engine().prefs().setInt(tw::progress::TOTAL_GEMS, 40);
    Settings& s = openSettings();
    ClearData& c = *s.clearData;
    tapOn(s.clearDataButton->object());
    key(eng::Key::Confirm);
    EXPECT_FALSE(c.isOpen());
    EXPECT_TRUE(s.isOpen());
    EXPECT_EQ(stored(tw::progress::TOTAL_GEMS), 40) << "Confirm alone never erases";

    // Opening the confirmation again must put the focus back on "no"; otherwise Right would not
    // lead to "yes".
    tapOn(s.clearDataButton->object());
    key(eng::Key::Right); // from "no" to "yes"
    key(eng::Key::Confirm);
    EXPECT_FALSE(engine().prefs().hasKey(tw::progress::TOTAL_GEMS));
    EXPECT_TRUE(s.isOpen());
}

} // namespace
