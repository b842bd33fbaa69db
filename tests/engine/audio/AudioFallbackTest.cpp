#include "tests/engine/audio/AudioTestSupport.h"

#include <SDL.h>

namespace audio_test {
namespace {

// What the silent backend must do for the game to run on unchanged.
void expectWorksSilently(eng::Audio& audio, const fs::path& file) {
    auto clip = audio.loadClip(file, "sfx/x");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->lengthSeconds(), 0.5, 1e-6);
    auto p = audio.createPlayer();
    p->setClip(clip);
    p->setVolume(0.3f);
    p->play();
    EXPECT_TRUE(p->isPlaying());
    audio.update(0.5);
    EXPECT_FALSE(p->isPlaying());
}

class AudioFallbackTest : public AudioFixture {};

TEST_F(AudioFallbackTest, MuteIsSilentWithoutComplaint) {
    testing::internal::CaptureStderr();
    auto audio = eng::Audio::create(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(audio->isSilent());
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "mute opens no device";
    expectWorksSilently(*audio, writeWav(dir_, "x.wav", 0.5));
}

TEST_F(AudioFallbackTest, ForcedFailureLogsOneLineAndGoesSilent) {
    testing::internal::CaptureStderr();
    auto audio = eng::Audio::create(false, true);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.rfind("audio: ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(audio->isSilent());
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    expectWorksSilently(*audio, writeWav(dir_, "x.wav", 0.5));
}

// SDL reads the driver name when its audio starts, so this runs in a fresh process.
TEST_F(AudioFallbackTest, DriverThatDoesNotExistGoesSilent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path file = writeWav(dir_, "x.wav", 0.5);
    EXPECT_EXIT(
        {
            ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
            // The child leaves by _Exit, past every destructor: it removes its own folder first.
            auto leave = [this](int code) {
                std::error_code ec;
                fs::remove_all(dir_.path(), ec);
                std::_Exit(code);
            };
            auto audio = eng::Audio::create(false);
            if (!audio->isSilent()) leave(2);
            expectWorksSilently(*audio, file);
            leave(testing::Test::HasFailure() ? 3 : 0);
        },
        testing::ExitedWithCode(0), "audio: cannot start SDL audio");
}

TEST_F(AudioFallbackTest, OpensWhetherOrNotSdlAudioWasStartedByTheWindow) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    { auto audio = openMixer(); }
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing the mixer must leave the window's SDL audio alone";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    { auto audio = openMixer(); }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "what the mixer started it stops";
}

TEST_F(AudioFallbackTest, OneAudioAtATimeHoldsTheMixer) {
    auto first = openMixer();
    testing::internal::CaptureStderr();
    auto second = eng::Audio::create(false);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith("audio: "));
    EXPECT_TRUE(second->isSilent());
    expectWorksSilently(*second, writeWav(dir_, "x.wav", 0.5));
    second.reset();
    EXPECT_FALSE(first->isSilent()) << "the silent one leaves the open mixer alone";
    first.reset();
    EXPECT_FALSE(eng::Audio::create(false)->isSilent()) << "the mixer is free again";
}

// The device goes away in the middle of a game: every sound carries on without being heard.
class AudioDeviceLostTest : public AudioFixture {};

TEST_F(AudioDeviceLostTest, PlayersKeepTheirStateAndRunOnSimulatedTime) {
    auto audio = openMixer();
    auto music = audio->loadClip(writeWav(dir_, "music.wav", 3.0, {.channels = 2}), "music/game");
    auto effect = audio->loadClip(writeWav(dir_, "effect.wav", 3.0), "sfx/effect");
    auto blip = audio->loadClip(writeWav(dir_, "blip.wav", 0.05), "sfx/blip");
    ASSERT_TRUE(music && effect && blip);

    auto musicPlayer = audio->createPlayer();
    musicPlayer->setClip(music);
    musicPlayer->setVolume(0.4f);
    musicPlayer->setLoop(true);
    musicPlayer->play();
    auto effectPlayer = audio->createPlayer();
    effectPlayer->setClip(effect);
    effectPlayer->play();
    auto stopped = audio->createPlayer();
    stopped->setClip(effect);
    stopped->play();
    stopped->stop();
    audio->update(1.0);
    // This one ends on the mixer after the last update, so only the channel knows it is over.
    auto ended = audio->createPlayer();
    ended->setClip(blip);
    ended->play();
    ASSERT_TRUE(eventually([&] { return !ended->isPlaying(); }));

    audio->deviceLost();
    EXPECT_TRUE(audio->isSilent());
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer is closed";
    EXPECT_EQ(musicPlayer->clip(), music);
    EXPECT_FLOAT_EQ(musicPlayer->volume(), 0.4f);
    EXPECT_TRUE(musicPlayer->loop());
    EXPECT_TRUE(musicPlayer->isPlaying());
    EXPECT_TRUE(effectPlayer->isPlaying());
    EXPECT_FALSE(ended->isPlaying());
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_NEAR(effect->lengthSeconds(), 3.0, 1e-4) << "a clip keeps its length without its samples";

    // The effect was one second in: two more and it is over; the music goes on.
    audio->update(1.9);
    EXPECT_TRUE(effectPlayer->isPlaying());
    audio->update(0.2);
    EXPECT_FALSE(effectPlayer->isPlaying());
    EXPECT_TRUE(musicPlayer->isPlaying());
    musicPlayer->setVolume(0.0f); // a fade-out still works
    EXPECT_TRUE(musicPlayer->isPlaying());
    effectPlayer->play(); // old clips and players keep working
    EXPECT_TRUE(effectPlayer->isPlaying());

    audio->deviceLost(); // told twice
    expectWorksSilently(*audio, writeWav(dir_, "x.wav", 0.5));
}

TEST_F(AudioDeviceLostTest, LosingTheDeviceLogsOnce) {
    auto audio = openMixer();
    testing::internal::CaptureStderr();
    audio->deviceLost();
    audio->deviceLost();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.rfind("audio: ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// The engine may tear the Audio down before whoever owns players and clips lets them go.
TEST_F(AudioDeviceLostTest, PlayersAndClipsOutliveTheAudio) {
    auto audio = openMixer();
    auto clip = audio->loadClip(writeWav(dir_, "x.wav", 3.0), "sfx/x");
    ASSERT_NE(clip, nullptr);
    auto p = audio->createPlayer();
    p->setClip(clip);
    p->setLoop(true);
    p->play();
    audio.reset();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer closes with its Audio";
    EXPECT_TRUE(p->isPlaying());
    p->setVolume(0.2f);
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    p->play();
    EXPECT_TRUE(p->isPlaying());

    auto next = openMixer(); // a new Audio gets the mixer; the old player must not touch its channels
    auto q = next->createPlayer();
    q->setClip(next->loadClip(writeWav(dir_, "y.wav", 3.0), "sfx/y"));
    q->setLoop(true);
    q->play();
    p->stop();
    p->setVolume(0.0f);
    p.reset();
    clip.reset();
    EXPECT_TRUE(q->isPlaying());
    EXPECT_EQ(Mix_Volume(firstSoundingChannel(), -1), MIX_MAX_VOLUME);
}

} // namespace
} // namespace audio_test
