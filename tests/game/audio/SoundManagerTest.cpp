/*
 * Drives the game's sound manager inside a real headless engine and checks which player gets which
 * clip, when a request is refused and how music fades frame by frame. Each test runs twice, once
 * per audio backend. The fixture writes generated WAVs to a scratch folder, builds the engine on
 * first use and adds a manager subclass that hands out counting players, so a test can compare the
 * manager's own fields with the calls that reached a player. Sound files and stored switches have
 * to be in place before the manager is created.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/ForwardingPlayer.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Wav.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tw::SoundManager;
using Clip = SoundManager::Clip;

// A fresh folder per test, removed afterwards.
struct ScratchDir : tw::testsupport::ScratchDir {
    ScratchDir()
        : tw::testsupport::ScratchDir("sound") {}
};

// Mono 16-bit PCM, a quiet 440 Hz tone. Two seconds outlasts every test, on the real mixer's clock
// and on the silent backend's simulated one (120 frames).
std::string wavBytes(double seconds = 2.0) {
    // The rate also enters the last argument below: 0.3456 is 2 * pi * 440 / 8000, the phase step
    // per sample, so changing the rate alone would change the pitch. Two seconds come to 16000
    // samples.
    constexpr std::uint32_t rate = 8000;
    return tw::testsupport::toneWav(rate, static_cast<std::uint32_t>(seconds * rate), 3000, 0.3456);
}

// The parent folder is made first because an ofstream does not create folders. The stream is a
// temporary, so the file is flushed and closed when the statement ends and can be read as soon as
// this returns.
void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every clip of the table as a WAV under `root`, except the `missing` ones; `broken` ones hold text.
void writeClips(const fs::path& root, const std::set<std::string>& missing = {},
                const std::set<std::string>& broken = {}) {
    const std::string wav = wavBytes();
    for (const auto& e : SoundManager::CLIPS) {
        // Paths in the table carry no extension, so both sets must name clips the same way, as in
        // "sfx/bark". A name in both sets counts as missing, because this test comes first.
        if (missing.count(e.path)) continue;
        writeFile(root / (std::string(e.path) + ".wav"), broken.count(e.path) ? "not a sound" : wav);
    }
}

// Wraps a real player and counts what the manager asks of it, so a restart can be told from a
// track that simply carries on.
class CountingPlayer : public tw::testsupport::ForwardingPlayer {
public:
    // Takes ownership of the real player. Calls not overridden here go through the base class, so
    // volume, clip and loop state are those of the wrapped player.
    explicit CountingPlayer(std::unique_ptr<eng::AudioPlayer> inner)
        : ForwardingPlayer(std::move(inner)) {}
    int plays = 0;
    int stops = 0;
    void play() override {
        // Counted before forwarding, so the number stands for requests made, whatever the backend
        // then does with them.
        ++plays;
        ForwardingPlayer::play();
    }
    void stop() override {
        ++stops;
        ForwardingPlayer::stop();
    }
};

// Puts a counting wrapper around each player by overriding the factory method the manager calls.
// The rest of the manager is the production code.
class WatchedSoundManager : public SoundManager {
public:
    // Borrowed pointers: the manager owns the players, so these are good only as long as it keeps
    // them. The order is the order of creation, which the music() helper of the fixture relies on.
    std::vector<CountingPlayer*> created; // five effect players, then the music player

protected:
    std::unique_ptr<eng::AudioPlayer> createPlayer() override {
        auto p = std::make_unique<CountingPlayer>(SoundManager::createPlayer());
        // The raw pointer has to be noted before the return, which moves ownership out to the
        // caller.
        created.push_back(p.get());
        return p;
    }
};

// Run on the real SDL_mixer players (false; the test environment picks SDL's dummy device) and on the
// silent backend (true): the manager must behave the same on both.
class SoundManagerTest : public testing::TestWithParam<bool> {
protected:
    // Only files are written here. The engine is built on the first call to engine(), so a test
    // can still delete or overwrite clips, or fill the store, before anything reads them.
    void SetUp() override { writeClips(data_.path()); }
    void TearDown() override {
        // The engine must go first, since it owns the world and with it the manager. Left to the
        // fixture's destructor, it would still be alive at the check below and instance would not
        // be null yet.
        engine_.reset();
        EXPECT_EQ(SoundManager::instance, nullptr) << "the manager must let go of instance when destroyed";
    }

    eng::Engine& engine() {
        // Built on first use and again after relaunch(). The folders belong to the fixture, so a
        // second engine finds the same clips and the same store.
        if (!engine_) {
            eng::EngineConfig cfg;
            cfg.headless = true;
            cfg.lockstep = true;
            cfg.mute = GetParam();
            cfg.quietLog = true;
            cfg.dataDirs = {data_.path()};
            cfg.prefsDir = prefs_.path();
            engine_ = std::make_unique<eng::Engine>(cfg);
            // Guards the parameter itself: if the mixer could not be opened and the engine fell
            // back to silence, the "Mixer" runs would otherwise pass without having tested the
            // mixer.
            EXPECT_EQ(engine_->audio().isSilent(), GetParam()) << "this run must use the backend it names";
        }
        return *engine_;
    }
    WatchedSoundManager& start() {
        // The manager is inspected straight after addComponent, with no frame run in between, so
        // it must have claimed instance and made its six players by then. These are EXPECT checks
        // because ASSERT macros cannot be used in a function that returns a value.
        auto& sm = engine().world().createObject("SoundManager")->addComponent<WatchedSoundManager>();
        EXPECT_EQ(SoundManager::instance, &sm);
        EXPECT_EQ(sm.created.size(), 6u);
        return sm;
    }
    // Tears the app down and starts again on the same data and store, as a relaunch would.
    void relaunch() { engine_.reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine().runFrame();
    }
    // Index 5 follows the five effect players. at() throws if fewer players were created, instead
    // of reading past the end.
    CountingPlayer& music(WatchedSoundManager& sm) { return *sm.created.at(5); }

    // Declared before engine_ on purpose: members are destroyed in reverse order, so an engine
    // that is still alive goes before its data and preference folders are removed.
    ScratchDir data_, prefs_;
    std::unique_ptr<eng::Engine> engine_;
};

INSTANTIATE_TEST_SUITE_P(Backends, SoundManagerTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Silent" : "Mixer"; });

// --- Effects ----------------------------------------------------------------------------------------

TEST_P(SoundManagerTest, EffectsTakeTheFivePlayersInTurnAndTheSixthCutsOffTheOldest) {
    auto& sm = start();
    const Clip clips[6] = {sm.gemAudioClip, sm.keyAudioClip,  sm.barkAudioClip,
                           sm.hitAudioClip, sm.flipAudioClip, sm.swipeAudioClip};
    sm.playSound(clips[0], 0.8f, true);
    // Slots 1 to 4 get the volumes 0.1 to 0.4, a different one each, so a volume that landed on
    // the wrong player would show up below.
    for (int i = 1; i < 5; ++i)
        sm.playSound(clips[i], 0.1f * static_cast<float>(i), false);

    EXPECT_TRUE(sm.soundPlayers[0]->loop());
    EXPECT_FLOAT_EQ(sm.soundPlayers[0]->volume(), 0.8f);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sm.soundPlayers[i]->clip(), clips[i]);
        EXPECT_TRUE(sm.soundPlayers[i]->isPlaying());
        if (i > 0) {
            EXPECT_FLOAT_EQ(sm.soundPlayers[i]->volume(), 0.1f * static_cast<float>(i));
        }
    }
    // Five requests have moved the index from 0 through 4 and back to 0, so it names the slot the
    // next effect will take.
    EXPECT_EQ(sm.indexSound, 0);

    // The sixth takes slot 0 even though the first is still sounding, and does not inherit its loop.
    sm.playSound(clips[5], 1.0f, false);
    EXPECT_EQ(sm.soundPlayers[0]->clip(), clips[5]);
    EXPECT_FALSE(sm.soundPlayers[0]->loop());
    EXPECT_FLOAT_EQ(sm.soundPlayers[0]->volume(), 1.0f);
    EXPECT_TRUE(sm.soundPlayers[0]->isPlaying());
    for (auto& p : sm.soundPlayers)
        EXPECT_NE(p->clip(), clips[0]) << "the first effect must be silenced";
    EXPECT_EQ(sm.indexSound, 1);
    EXPECT_EQ(sm.lastSoundPlayed, clips[5]);
    // Slot 0 was started by the first request and again by the sixth. The other slots were not
    // asked to make room.
    EXPECT_EQ(sm.created[0]->plays, 2);
}

// The same clip asked for again `gap` frames after it started.
struct RepeatCase {
    // Frames run between the two requests; 0 means both fall in the same frame.
    int gap;
    bool playsAgain;
};

TEST_P(SoundManagerTest, SameClipIsSilentForEightFramesAfterItsLastStart) {
    auto& sm = start();
    // The rows share one manager, so slots carry over from row to row. The refused gaps must stay
    // in front: they look at slots 1, 2 and 3 while those are still unused. Once accepted repeats
    // have gone round the ring, a slot may hold the gem clip from an earlier row and the clip
    // comparison would prove nothing.
    for (RepeatCase c : {RepeatCase{0, false}, {1, false}, {7, false}, {8, true}, {9, true}, {30, true}}) {
        SCOPED_TRACE("gap " + std::to_string(c.gap));
        frames(SoundManager::REPEAT_FRAMES); // whatever the last row left behind has expired
        const int slot = sm.indexSound;
        sm.playSound(sm.gemAudioClip, 0.8f, false);
        // The first request of a row has to be accepted, or the gap would be measured from some
        // older start. Hence ASSERT.
        ASSERT_EQ(sm.indexSound, (slot + 1) % 5);
        frames(c.gap);
        sm.playSound(sm.gemAudioClip, 0.8f, false);
        // With gap 7 the row starts at slot 2 and ends at 3, one slot used. With gap 8 it starts
        // at 3, uses slots 3 and 4 and wraps to (3 + 2) % 5 = 0.
        EXPECT_EQ(sm.indexSound, (slot + (c.playsAgain ? 2 : 1)) % 5);
        EXPECT_EQ(sm.soundPlayers[(slot + 1) % 5]->clip() == sm.gemAudioClip, c.playsAgain);
        // The timer counts frames since the last accepted start. After a refusal at gap 7 it still
        // reads 7, so steady requests cannot keep a clip silent for good.
        EXPECT_EQ(sm.lastSoundTimer, c.playsAgain ? 0 : c.gap)
            << "a suppressed request must not restart the clock";
    }
}

TEST_P(SoundManagerTest, DifferentClipsInOneFrameAllPlayOnConsecutiveSlots) {
    auto& sm = start();
    // Only a repeat of the very last clip is held back: gem, key, gem all sound.
    sm.playSound(sm.gemAudioClip, 0.8f, false);
    sm.playSound(sm.keyAudioClip, 0.9f, false);
    sm.playSound(sm.gemAudioClip, 0.8f, false);
    EXPECT_EQ(sm.soundPlayers[0]->clip(), sm.gemAudioClip);
    EXPECT_EQ(sm.soundPlayers[1]->clip(), sm.keyAudioClip);
    EXPECT_EQ(sm.soundPlayers[2]->clip(), sm.gemAudioClip);
    EXPECT_EQ(sm.indexSound, 3);
}

TEST_P(SoundManagerTest, EffectsOffPlayNothingButStopStillWorks) {
    auto& sm = start();
    sm.playSound(sm.gemAudioClip, 0.8f, false);
    sm.playSound(sm.keyAudioClip, 0.9f, false);
    // Accepted although no frame has passed since the first gem, because the key came between
    // them. That puts the gem clip on slots 0 and 2, which the stop below needs.
    sm.playSound(sm.gemAudioClip, 0.8f, false);
    sm.playSound(sm.barkAudioClip, 0.8f, false);

    sm.sfxEnabled = 0; // as the settings dialog switches them off
    sm.playSound(sm.hitAudioClip, 0.8f, false);
    // The refused request must leave no trace: the index stays at 4, the last clip stays the bark,
    // and player 4 has neither a clip nor a play call.
    EXPECT_EQ(sm.indexSound, 4);
    EXPECT_EQ(sm.lastSoundPlayed, sm.barkAudioClip);
    EXPECT_EQ(sm.soundPlayers[4]->clip(), nullptr);
    EXPECT_EQ(sm.created[4]->plays, 0);

    // Both gem players stop; the others sound on.
    sm.stopSound(sm.gemAudioClip);
    EXPECT_FALSE(sm.soundPlayers[0]->isPlaying());
    EXPECT_FALSE(sm.soundPlayers[2]->isPlaying());
    EXPECT_TRUE(sm.soundPlayers[1]->isPlaying());
    EXPECT_TRUE(sm.soundPlayers[3]->isPlaying());
    // The counters add what isPlaying() cannot tell: that these players were not stopped and
    // started again.
    EXPECT_EQ(sm.created[1]->stops, 0);
    EXPECT_EQ(sm.created[3]->stops, 0);
}

// --- Switches from the store ------------------------------------------------------------------------

struct SwitchCase {
    const char* name;
    int music; // stored value, or -1 for no key
    int sfx;
    bool musicOn, sfxOn;
};

TEST_P(SoundManagerTest, SwitchesAreReadFromTheStoreAndAbsentMeansOn) {
    // The rows vary the two switches separately, so a manager that read one key for both would
    // fail the second or third row.
    const SwitchCase cases[] = {
        {"first run", -1, -1, true, true},
        {"music off", 0, -1, false, true},
        {"effects off", -1, 0, true, false},
        {"any non-zero is on", 7, 1, true, true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the old engine also destroys the last row's manager, so start() can become the
        // new instance. The keys are then written before start(), because a manager that already
        // exists is not what this test is about.
        relaunch();
        eng::PrefsStore& prefs = engine().prefs();
        prefs.deleteAll();
        if (c.music >= 0) prefs.setInt("music enabled", c.music);
        if (c.sfx >= 0) prefs.setInt("sfx enabled", c.sfx);
        auto& sm = start();

        EXPECT_EQ(sm.playMusic(sm.musicTitleAudioClip, 0.95f), c.musicOn);
        EXPECT_EQ(music(sm).plays, c.musicOn ? 1 : 0);
        EXPECT_EQ(sm.musicIsPlaying, c.musicOn);
        // playSound reports nothing back, so whether it played is read from the player's counter
        // and from lastSoundPlayed. Both start afresh with each row's manager.
        sm.playSound(sm.buttonClickAudioClip, 0.2f, false);
        EXPECT_EQ(sm.created[0]->plays, c.sfxOn ? 1 : 0);
        EXPECT_EQ(sm.lastSoundPlayed != nullptr, c.sfxOn);
    }
}

// --- Music ------------------------------------------------------------------------------------------

TEST_P(SoundManagerTest, PlayMusicLeavesTheCurrentTrackAloneAndSwitchesToAnotherAtOnce) {
    auto& sm = start();
    ASSERT_TRUE(sm.playMusic(sm.musicGameAudioClip, 0.95f));
    CountingPlayer& m = music(sm);
    EXPECT_EQ(m.clip(), sm.musicGameAudioClip);
    EXPECT_TRUE(m.loop());
    EXPECT_TRUE(m.isPlaying());
    EXPECT_FLOAT_EQ(m.volume(), 0.95f);
    for (auto& p : sm.soundPlayers)
        EXPECT_EQ(p->clip(), nullptr) << "music never goes to an effect player";

    // The game scene reloading after a death asks for the same track again.
    frames(3);
    // A refused request must also leave its volume unused: 0.5 is ignored and 0.95 stays, both on
    // the player and in the manager's own copy.
    EXPECT_FALSE(sm.playMusic(sm.musicGameAudioClip, 0.5f));
    EXPECT_EQ(m.plays, 1);
    EXPECT_FLOAT_EQ(m.volume(), 0.95f);
    EXPECT_FLOAT_EQ(sm.musicCurrentVolume, 0.95f);

    // The title screen switches tracks at once, at the volume it asks for.
    EXPECT_TRUE(sm.playMusic(sm.musicTitleAudioClip, 0.6f));
    EXPECT_EQ(m.plays, 2);
    EXPECT_EQ(m.clip(), sm.musicTitleAudioClip);
    EXPECT_FLOAT_EQ(m.volume(), 0.6f);
    EXPECT_TRUE(m.isPlaying());
}

TEST_P(SoundManagerTest, FadeOutTakes24FramesAndLeavesTheTrackRunningUntilFadeInBringsItBack) {
    auto& sm = start();
    ASSERT_TRUE(sm.playMusic(sm.musicGameAudioClip, 0.95f));
    CountingPlayer& m = music(sm);
    ASSERT_TRUE(sm.fadeOutMusic());
    // Each frame takes off 0.04, and 0.95 / 0.04 is 23.75. After 23 frames 0.95 - 0.92 = 0.03 is
    // left; the 24th step would give -0.01 and is held at zero.
    for (int n = 1; n <= 23; ++n) {
        frames(1);
        SCOPED_TRACE("fade-out frame " + std::to_string(n));
        ASSERT_NEAR(m.volume(), 0.95f - 0.04f * static_cast<float>(n), 1e-4);
        ASSERT_TRUE(sm.musicIsPlaying);
        ASSERT_TRUE(sm.musicFadingOut);
    }
    frames(1);
    // Compared exactly, unlike the steps above, because the last step must land on zero itself and
    // not on a rounding remainder.
    EXPECT_EQ(m.volume(), 0.0f);
    EXPECT_EQ(sm.musicCurrentVolume, 0.0f);
    EXPECT_FALSE(sm.musicFadingOut);
    EXPECT_FALSE(sm.musicIsPlaying);
    EXPECT_TRUE(m.isPlaying()) << "a faded-out track keeps running silently";
    EXPECT_EQ(m.stops, 0);
    EXPECT_FALSE(sm.fadeOutMusic()) << "nothing audible is left to fade";

    ASSERT_TRUE(sm.fadeInMusic());
    frames(1);
    EXPECT_TRUE(sm.musicIsPlaying);
    EXPECT_FALSE(sm.fadeInMusic()) << "a running fade-in is not started again";
    // Starts at 2 because one fade-in frame has already run. Frame 23 reaches 0.92; the 24th would
    // reach 0.96 and is held at 0.95.
    for (int n = 2; n <= 23; ++n) {
        frames(1);
        SCOPED_TRACE("fade-in frame " + std::to_string(n));
        ASSERT_NEAR(m.volume(), 0.04f * static_cast<float>(n), 1e-4);
        ASSERT_TRUE(sm.musicFadingIn);
    }
    frames(1);
    EXPECT_EQ(m.volume(), 0.95f);
    EXPECT_FALSE(sm.musicFadingIn);
    frames(5);
    EXPECT_EQ(m.volume(), 0.95f) << "the fade-in stops at full volume";
    EXPECT_EQ(m.plays, 1) << "the fade-in resumes the running track, it does not restart it";
    EXPECT_EQ(m.stops, 0);
    EXPECT_EQ(m.clip(), sm.musicGameAudioClip);
    EXPECT_TRUE(m.isPlaying());
}

TEST_P(SoundManagerTest, SameTrackDuringAFadeOutRestartsAtTheGivenVolume) {
    auto& sm = start();
    ASSERT_TRUE(sm.playMusic(sm.musicGameAudioClip, 0.95f));
    ASSERT_TRUE(sm.fadeOutMusic());
    frames(10);
    // Ten frames have brought the volume down to 0.55. The same track would be refused while
    // playing normally, but during a fade-out it has to be accepted, or a scene that asks for its
    // music would end up silent.
    ASSERT_TRUE(sm.playMusic(sm.musicGameAudioClip, 0.7f));
    EXPECT_EQ(music(sm).plays, 2);
    EXPECT_FALSE(sm.musicFadingOut);
    EXPECT_TRUE(sm.musicIsPlaying);
    // Had the fade gone on from 0.7, five more steps would have brought it to 0.5.
    frames(5);
    EXPECT_FLOAT_EQ(music(sm).volume(), 0.7f) << "the cancelled fade must not go on lowering it";
}

TEST_P(SoundManagerTest, FadeRequestsThatHaveNothingToDoChangeNothing) {
    auto& sm = start();
    EXPECT_FALSE(sm.fadeOutMusic()) << "no music started yet";
    EXPECT_FALSE(sm.musicFadingOut);

    ASSERT_TRUE(sm.playMusic(sm.musicTitleAudioClip, 0.95f));
    EXPECT_FALSE(sm.fadeInMusic()) << "music is already playing";
    EXPECT_FALSE(sm.musicFadingIn);
    frames(3);
    EXPECT_FLOAT_EQ(music(sm).volume(), 0.95f);
    EXPECT_EQ(music(sm).plays, 1);
}

TEST_P(SoundManagerTest, MusicSwitchedOffFadesOutAndThenRefusesToStart) {
    auto& sm = start();
    ASSERT_TRUE(sm.playMusic(sm.musicTitleAudioClip, 0.95f));
    frames(2);
    // The settings dialog's order: start the fade, then switch off.
    ASSERT_TRUE(sm.fadeOutMusic());
    // The switch blocks new requests only. The fade that is already running must still finish, so
    // the order matters: switched off first, fadeOutMusic() would return false and the music would
    // play on.
    sm.musicEnabled = 0;
    EXPECT_FALSE(sm.fadeOutMusic()) << "music is off";
    // The failed second fade request must not have restarted or stopped the first: 23 frames leave
    // 0.03, and one more reaches zero.
    frames(23);
    EXPECT_GT(music(sm).volume(), 0.0f);
    frames(1);
    EXPECT_EQ(music(sm).volume(), 0.0f);
    EXPECT_FALSE(sm.musicIsPlaying);

    EXPECT_FALSE(sm.playMusic(sm.musicGameAudioClip, 0.95f));
    EXPECT_FALSE(sm.fadeInMusic());
    frames(3);
    EXPECT_EQ(music(sm).volume(), 0.0f);
    EXPECT_EQ(music(sm).clip(), sm.musicTitleAudioClip);

    // Switching on again restarts the title track.
    sm.musicEnabled = 1;
    EXPECT_TRUE(sm.playMusic(sm.musicTitleAudioClip, 0.95f));
    // The clip is still the title track and its player never stopped, yet this counts as a new
    // start, because musicIsPlaying went false when the fade ended.
    EXPECT_EQ(music(sm).plays, 2);
    EXPECT_FLOAT_EQ(music(sm).volume(), 0.95f);
}

// --- Lifetime ---------------------------------------------------------------------------------------

TEST_P(SoundManagerTest, FirstManagerOutlivesSceneLoadsAndLaterCopiesStayIdle) {
    eng::Engine& e = engine();
    for (const char* name : {"Intro", "Title"})
        e.registerScene(name, [](eng::Engine& en) {
            en.world().createObject("Camera");
            tw::createSoundManager(en);
        });
    e.loadSceneNow("Intro");
    SoundManager* first = SoundManager::instance;
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isLive());
    ASSERT_TRUE(first->playMusic(first->musicTitleAudioClip, 0.95f));
    first->playSound(first->barkAudioClip, 0.8f, false);
    ASSERT_TRUE(first->fadeOutMusic());
    frames(4);

    e.loadScene("Title");
    // The fifth fade step. The volume expected further down is therefore 0.95 - 5 * 0.04 = 0.75,
    // and the 19 frames after it complete the 24 of a full fade.
    frames(1); // the load happens at the end of this frame
    ASSERT_EQ(e.currentScene(), "Title");
    EXPECT_EQ(SoundManager::instance, first);
    std::vector<SoundManager*> managers;
    for (eng::Object* root : e.world().roots())
        if (auto* m = root->getComponent<SoundManager>()) managers.push_back(m);
    ASSERT_EQ(managers.size(), 2u);
    // The kept manager may come before or after the new scene's own one among the roots, so the
    // copy is picked by comparison.
    SoundManager* copy = managers[0] == first ? managers[1] : managers[0];
    EXPECT_FALSE(copy->isLive());
    EXPECT_FALSE(copy->object().isKept());
    // A copy that had made players or loaded clips would double the work and could sound over the
    // first, so its fields must stay null.
    EXPECT_EQ(copy->musicPlayer, nullptr);
    EXPECT_EQ(copy->soundPlayers[0], nullptr);
    EXPECT_EQ(copy->barkAudioClip, nullptr);

    // The first one's players and fade carry on, one step a frame, not disturbed by the copy.
    EXPECT_EQ(first->soundPlayers[0]->clip(), first->barkAudioClip);
    EXPECT_TRUE(first->musicPlayer->isPlaying());
    EXPECT_NEAR(first->musicCurrentVolume, 0.95f - 0.04f * 5, 1e-4);
    EXPECT_TRUE(first->musicFadingOut);
    frames(19);
    EXPECT_EQ(first->musicCurrentVolume, 0.0f);
    EXPECT_FALSE(first->musicIsPlaying);

    // Leaving the scene takes the copy with it; the first stays.
    e.loadSceneNow("Intro");
    EXPECT_EQ(SoundManager::instance, first);
    EXPECT_TRUE(first->musicPlayer->isPlaying());
}

TEST_P(SoundManagerTest, MissingOrBrokenClipsLeaveEmptyFieldsAndNeverCrash) {
    // Two of these files are removed and the third is overwritten with text that merely begins
    // like a WAV. All three must end the same way, as a null field.
    const std::set<std::string> gone = {"sfx/bark", "music/music_game", "sfx/gem"};
    fs::remove(data_.path() / "sfx/bark.wav");
    fs::remove(data_.path() / "music/music_game.wav");
    writeFile(data_.path() / "sfx/gem.wav", "RIFF, but not a sound");

    auto& sm = start();
    for (const auto& entry : SoundManager::CLIPS) {
        SCOPED_TRACE(entry.path);
        const Clip& clip = sm.*entry.field;
        if (gone.count(entry.path)) {
            EXPECT_EQ(clip, nullptr);
        } else {
            ASSERT_NE(clip, nullptr) << "the rest of the table still loads";
            EXPECT_EQ(clip->name(), entry.path);
        }
    }

    // Asking for an empty clip changes nothing: no slot is used up and nothing is cut off.
    sm.playSound(sm.keyAudioClip, 0.9f, false);
    // Neither request may advance the index, or the next effect would leave an unused slot behind.
    // The null stop must not touch the key effect sounding on slot 0.
    sm.playSound(sm.barkAudioClip, 0.8f, false);
    sm.playSound(sm.gemAudioClip, 0.8f, false);
    sm.stopSound(sm.barkAudioClip);
    EXPECT_EQ(sm.indexSound, 1);
    EXPECT_EQ(sm.lastSoundPlayed, sm.keyAudioClip);
    EXPECT_TRUE(sm.soundPlayers[0]->isPlaying());

    ASSERT_TRUE(sm.playMusic(sm.musicTitleAudioClip, 0.95f));
    EXPECT_FALSE(sm.playMusic(sm.musicGameAudioClip, 0.95f));
    EXPECT_EQ(music(sm).clip(), sm.musicTitleAudioClip) << "the running track is kept";
    EXPECT_TRUE(music(sm).isPlaying());
    frames(3);
}

// Every clip of the table against the sounds the build generates: each field gets its own sound.
TEST_P(SoundManagerTest, AllFortyGeneratedClipsLoad) {
    const char* env = std::getenv("TUMBLEWAG_DATA");
    ASSERT_NE(env, nullptr) << "the test environment names the build's data folders";
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.lockstep = true;
    cfg.mute = GetParam();
    cfg.quietLog = true;
    cfg.prefsDir = prefs_.path();
    // The variable holds several folders separated by colons. Empty parts, as left by a doubled or
    // trailing colon, are skipped so that no empty path becomes a data folder.
    std::stringstream dirs(env);
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty()) cfg.dataDirs.emplace_back(dir);
    // Built by hand because engine() would use the scratch clips. Storing it in engine_ keeps the
    // teardown order and its check in force.
    engine_ = std::make_unique<eng::Engine>(cfg);

    auto& sm = tw::createSoundManager(*engine_);
    ASSERT_TRUE(sm.isLive());
    // Raw pointers serve as identities; the manager's fields keep the clips alive meanwhile. Two
    // fields that shared one clip would make the set smaller than the table.
    std::set<const eng::AudioClip*> distinct;
    for (const auto& entry : SoundManager::CLIPS) {
        SCOPED_TRACE(entry.path);
        const Clip& clip = sm.*entry.field;
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), entry.path);
        EXPECT_GT(clip->lengthSeconds(), 0.0);
        distinct.insert(clip.get());
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(SoundManager::CLIP_COUNT));
    EXPECT_TRUE(sm.playMusic(sm.musicGameAudioClip, 0.95f));
    sm.playSound(sm.swipeAudioClip, 1.0f, false);
    EXPECT_EQ(sm.soundPlayers[0]->clip(), sm.swipeAudioClip);
}

} // namespace
