/*
 * Feeds the outcome of a rewarded video to the ad listener and checks what follows for the
 * checkpoint table, the stored preferences, the two dog-house pads and the music. The fixture
 * builds by hand one unlocked level with a lit pad and one locked current level, because the
 * controller is not attached and builds none itself. Most tests send a message or call
 * VideoWatched directly, then run frames where an effect takes time. The last one goes through the
 * desktop services instead. Controller state is static, so it is set before each test and cleared
 * after it.
 */
#include "game/services/IcentivizedAdListener.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/level/Level.h"
#include "game/objects/DogHousePad.h"
#include "game/services/ServicesSetup.h"
#include "tests/game/services/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace services_test;
using tw::Achievements;
using tw::DogHousePad;
using tw::GameController;
using tw::IcentivizedAdListener;
using tw::SoundManager;

namespace {

// The part of a game scene the rewarded video touches: the game controller's checkpoint table,
// a few built levels with dog-house pads, the sound manager and the listener.
class RewardedVideoTest : public testing::Test {
protected:
    // The tests read the stored checkpoint under the literal key "cp7", so a change of CURRENT
    // must change those strings too.
    static constexpr int CURRENT = 7;
    static constexpr int PREVIOUS = 3;

    // Clears the static level table first, since it outlives a test, then sets the controller's
    // statics before the levels and the listener are made.
    void SetUp() override {
        GameController::levels.fill(nullptr);
        GameController::instance = &controller;
        GameController::currentLevelIndex = CURRENT;
        // The assign resizes and overwrites the whole table, so the two special entries have to be
        // set after it.
        controller.checkpoints.assign(GameController::LEVEL_COUNT, tw::progress::CHECKPOINT_NONE);
        controller.checkpoints[PREVIOUS] = tw::progress::CHECKPOINT_UNLOCKED;
        controller.checkpoints[CURRENT] = tw::progress::CHECKPOINT_LOCKED;
        controller.lastCheckPointLevel = PREVIOUS;
        previousPad = &level(PREVIOUS);
        // Lit from the start, so that a test can tell whether an unlock puts it out.
        previousPad->setActivated(true);
        currentPad = &level(CURRENT);
        sound = &tw::createSoundManager(engine);
        listener = &IcentivizedAdListener::create(engine.world());
    }
    // The statics point at this fixture's controller and at objects in its engine, so they are
    // cleared while both still exist.
    void TearDown() override {
        GameController::instance = nullptr;
        GameController::levels.fill(nullptr);
        GameController::currentLevelIndex = 0;
    }

    // Builds one level with its pad object as a child and enters it in the static table under its
    // index. The returned pad belongs to the engine's world.
    DogHousePad& level(int index) {
        eng::Object* o = engine.world().createObject("Level " + std::to_string(index));
        auto& l = o->addComponent<tw::Level>();
        l.index = index;
        l.building = false;
        l.dogHousePad = engine.world().createObject("doghouse_pad", o);
        GameController::levels[index] = o;
        return l.dogHousePad->addComponent<DogHousePad>();
    }
    // Gives -1 for a key that was not written, which is how the tests prove that an outcome left
    // the preferences alone.
    int stored(const std::string& key) { return engine.prefs().getInt(key, -1); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame();
    }

    // Declared before the engine, so the folder exists when the engine is given its path and goes
    // only after the engine has been destroyed.
    ScratchDir dir;
    eng::Engine engine{headlessConfig(dir / "prefs")};
    // Not attached: its awake would build the real levels. The pad reads only its fields and statics.
    GameController controller;
    // Plain pointers to components owned by the engine's world; SetUp fills them anew for each
    // test.
    DogHousePad* previousPad = nullptr;
    DogHousePad* currentPad = nullptr;
    SoundManager* sound = nullptr;
    IcentivizedAdListener* listener = nullptr;
};

} // namespace

TEST_F(RewardedVideoTest, AWatchedVideoUnlocksAndActivatesTheCurrentDogHouse) {
    LogCapture log;
    // A true result means that the listener knew the message, not that something was unlocked:
    // VideoNotWatched returns true as well.
    EXPECT_TRUE(listener->receiveServicesMessage("VideoWatched", ""));
    EXPECT_TRUE(log.contains("Video watched\n"));
    EXPECT_EQ(controller.checkpoints[CURRENT], tw::progress::CHECKPOINT_UNLOCKED);
    EXPECT_EQ(stored("cp7"), tw::progress::CHECKPOINT_UNLOCKED);
    EXPECT_EQ(stored(tw::progress::LAST_CP), CURRENT);
    EXPECT_EQ(controller.lastCheckPointLevel, CURRENT);
    EXPECT_FALSE(previousPad->activated); // the old checkpoint goes dark
    // The timer at 1 means that the activation has begun. The pad counts as activated only after
    // the frames run below, while the unlock itself is stored at once.
    EXPECT_EQ(currentPad->activateTimer, 1);

    frames(DogHousePad::ACTIVATE_STEPS);
    EXPECT_TRUE(currentPad->activated);
    EXPECT_EQ(currentPad->activateTimer, 0);
}

TEST_F(RewardedVideoTest, AVideoNotWatchedUnlocksNothing) {
    LogCapture log;
    EXPECT_TRUE(listener->receiveServicesMessage("VideoNotWatched", ""));
    EXPECT_TRUE(log.contains("Video not watched\n"));
    EXPECT_EQ(controller.checkpoints[CURRENT], tw::progress::CHECKPOINT_LOCKED);
    // SetUp locks the level in the controller's table only, so a stored value here could come only
    // from the listener.
    EXPECT_EQ(stored("cp7"), -1);
    EXPECT_EQ(currentPad->activateTimer, 0);
    EXPECT_TRUE(previousPad->activated);
}

TEST_F(RewardedVideoTest, EitherEndingBringsFadedMusicBackOnlyWhenItShould) {
    struct Case {
        const char* name;
        int musicEnabled;
        bool playing;
        bool expectFadeIn;
    };
    const Case cases[] = {
        {"faded out", 1, false, true},
        {"music switched off", 0, false, false},
        {"still playing", 1, true, false},
    };
    // Two messages with three cases each give six rounds on the same fixture.
    for (const char* message : {"VideoWatched", "VideoNotWatched"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(message) + ", " + c.name);
            // A VideoWatched round unlocks the level, so it is locked again to let each round
            // start alike.
            controller.checkpoints[CURRENT] = tw::progress::CHECKPOINT_LOCKED;
            sound->musicEnabled = c.musicEnabled;
            sound->musicIsPlaying = c.playing;
            sound->musicFadingIn = false;
            sound->musicFadingOut = false;
            // The volume has to agree with the playing flag: full while music plays, 0 when it has
            // faded out or is switched off.
            sound->musicCurrentVolume = c.playing ? SoundManager::MUSIC_VOLUME : 0;
            listener->receiveServicesMessage(message, "");
            EXPECT_EQ(sound->musicFadingIn, c.expectFadeIn);
            // Long enough for a fade from 0 to reach full volume. In the other two cases the same
            // frames show that the volume stays where it was.
            frames(24);
            EXPECT_FLOAT_EQ(sound->musicCurrentVolume,
                            c.expectFadeIn || c.playing ? SoundManager::MUSIC_VOLUME : 0);
        }
}

TEST_F(RewardedVideoTest, AnAlreadyUnlockedDogHouseStaysAsItIs) {
    // Unlocked in the table but not in the preferences, so the -1 checks below show that the
    // listener wrote nothing.
    controller.checkpoints[CURRENT] = tw::progress::CHECKPOINT_UNLOCKED;
    listener->VideoWatched();
    EXPECT_EQ(stored("cp7"), -1);
    EXPECT_EQ(stored(tw::progress::LAST_CP), -1);
    EXPECT_EQ(currentPad->activateTimer, 0);
    EXPECT_TRUE(previousPad->activated);
}

TEST_F(RewardedVideoTest, TheFiftiethUnlockedDogHouseReportsItsAchievementAndTheFiftyFirstDoesNot) {
    DeploymentValuesGuard guard;
    // The report carries the identifier from this table, so the table is filled first; the guard
    // puts the former values back.
    Achievements::achievements = Achievements::placeholderIdentifiers();
    // The current level is added to these: 49 others make it the fiftieth, 50 others the
    // fifty-first.
    for (int others : {49, 50}) {
        SCOPED_TRACE(others);
        controller.checkpoints.assign(GameController::LEVEL_COUNT, tw::progress::CHECKPOINT_LOCKED);
        // Skips the current level without counting it. For 49 others, indices 0 to 49 are filled
        // except 7, so n reaches 49 when i is 49.
        for (int i = 0, n = 0; n < others; ++i)
            if (i != CURRENT) controller.checkpoints[i] = tw::progress::CHECKPOINT_UNLOCKED, ++n;
        // Made inside the loop, so each round starts with no recorded calls and the component is
        // removed again at the end of the round.
        RecordingComponent component;
        LogCapture log;
        listener->VideoWatched();
        const std::size_t reports = others == 49 ? 1 : 0;
        EXPECT_EQ(log.count("REPORT ACHIEVEMENT: ALL CHECKPOINTS UNLOCKED"), reports);
        // Has to stop the test on a mismatch, because calls[0] is read next.
        ASSERT_EQ(component.calls.size(), reports);
        if (reports) {
            EXPECT_EQ(component.calls[0].method, "reportAchievement");
            EXPECT_EQ(component.calls[0].args,
                      tw::ServicesArgs{Achievements::achievements[Achievements::UNLOCK_ALL_DOGHOUSES]});
        }
    }
}

TEST_F(RewardedVideoTest, OutsideTheGameSceneAWatchedVideoOnlyResumesTheMusic) {
    // A null instance is how the listener finds that there is no game scene, although the levels
    // are still in the table.
    GameController::instance = nullptr;
    sound->musicIsPlaying = false;
    LogCapture log;
    listener->VideoWatched();
    EXPECT_TRUE(log.contains("no dog house to unlock"));
    EXPECT_TRUE(sound->musicFadingIn);
    EXPECT_EQ(stored("cp7"), -1);
}

TEST_F(RewardedVideoTest, TheListenerTakesNoOtherMessage) {
    // Names must match exactly, including case: "videowatched" is refused while "VideoWatched" is
    // taken.
    for (const char* m : {"Quit", "unlock", "videowatched", ""})
        EXPECT_FALSE(listener->receiveServicesMessage(m, ""));
    EXPECT_EQ(controller.checkpoints[CURRENT], tw::progress::CHECKPOINT_LOCKED);
}

TEST_F(RewardedVideoTest, TheDesktopVideoUnlocksTheDogHouseWhenItHasShown) {
    tw::ServicesSetup::install(engine, {{"desktop.videoFrames", "10"}});
    ASSERT_TRUE(tw::GameServices::IsVideoAdAvailable());
    sound->musicIsPlaying = false;
    tw::GameServices::ShowVideoAd();
    // With a video of ten frames the level is still locked after ten and unlocked after two more,
    // so showing the video alone gives no reward.
    frames(10);
    EXPECT_EQ(controller.checkpoints[CURRENT], tw::progress::CHECKPOINT_LOCKED);
    frames(2);
    EXPECT_EQ(controller.checkpoints[CURRENT], tw::progress::CHECKPOINT_UNLOCKED);
    // Either flag will do, as the point is that the music returns and not how far the fade has
    // got.
    EXPECT_TRUE(sound->musicFadingIn || sound->musicIsPlaying);
}
