#include "tests/engine/audio/AudioTestSupport.h"

#include <vector>

namespace audio_test {
namespace {

// What a player does without waiting on time, alike with the mixer open and with it closed.
class AudioPlayerTest : public AudioFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        audio_ = eng::Audio::create(GetParam());
        ASSERT_EQ(audio_->isSilent(), GetParam());
        // Long enough that nothing ends by itself while a case runs.
        clipA_ = audio_->loadClip(writeWav(dir_, "a.wav", 3.0), "sfx/a");
        clipB_ = audio_->loadClip(writeWav(dir_, "b.wav", 3.0, {.channels = 2}), "music/b");
        ASSERT_TRUE(clipA_ && clipB_);
    }
    std::unique_ptr<eng::Audio> audio_;
    std::shared_ptr<eng::AudioClip> clipA_, clipB_;
};

TEST_P(AudioPlayerTest, PlayStopAndRestart) {
    auto p = audio_->createPlayer();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->clip(), nullptr);
    p->play(); // nothing to play
    EXPECT_FALSE(p->isPlaying());

    p->setClip(clipA_);
    p->play();
    EXPECT_TRUE(p->isPlaying());
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->clip(), clipA_);
    p->stop(); // twice is harmless
    p->play();
    p->play(); // a restart, not a toggle
    EXPECT_TRUE(p->isPlaying());
}

TEST_P(AudioPlayerTest, AnotherClipCutsOffTheSoundButTheSameClipDoesNot) {
    auto p = audio_->createPlayer();
    p->setClip(clipA_);
    p->play();
    p->setClip(clipA_);
    EXPECT_TRUE(p->isPlaying());
    p->setClip(clipB_);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->clip(), clipB_);
    p->play();
    EXPECT_TRUE(p->isPlaying());
    p->setClip(nullptr);
    EXPECT_FALSE(p->isPlaying());
}

TEST_P(AudioPlayerTest, PlayersAreIndependent) {
    auto a = audio_->createPlayer();
    auto b = audio_->createPlayer();
    a->setClip(clipA_);
    b->setClip(clipA_); // one clip on two voices at once
    a->play();
    b->play();
    a->stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
}

TEST_P(AudioPlayerTest, VolumeAndLoopSettingsAreKept) {
    auto p = audio_->createPlayer();
    EXPECT_FLOAT_EQ(p->volume(), 1.0f);
    EXPECT_FALSE(p->loop());
    for (auto [set, kept] :
         {std::pair{0.95f, 0.95f}, {0.0f, 0.0f}, {-0.04f, 0.0f}, {1.5f, 1.0f}, {NAN, 0.0f}}) {
        p->setVolume(set);
        EXPECT_FLOAT_EQ(p->volume(), kept) << "set " << set;
    }
    p->setLoop(true);
    EXPECT_TRUE(p->loop());
}

// Once the clip is handed to a player, the player keeps it alive: the loader may drop it.
TEST_P(AudioPlayerTest, PlayerKeepsItsClipAlive) {
    auto p = audio_->createPlayer();
    std::weak_ptr<eng::AudioClip> watch = clipA_;
    p->setClip(std::move(clipA_));
    p->play();
    clipA_.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(p->isPlaying());
    p.reset();
    EXPECT_TRUE(watch.expired());
}

INSTANTIATE_TEST_SUITE_P(AudioBackends, AudioPlayerTest, testing::Bool(),
                         [](const auto& tp) { return tp.param ? "Silent" : "Mixer"; });

// The mixer itself: channels, volume on the channel, sounds ending on their own.
class AudioMixerTest : public AudioFixture {};

TEST_F(AudioMixerTest, VolumeReachesTheChannelAtOnceWhilePlaying) {
    auto audio = openMixer();
    auto clip = audio->loadClip(writeWav(dir_, "m.wav", 3.0, {.channels = 2}), "music/m");
    ASSERT_NE(clip, nullptr);
    auto p = audio->createPlayer();
    p->setClip(clip);
    p->setLoop(true);
    p->setVolume(0.5f);
    p->play();
    const int channel = firstSoundingChannel();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), 64);
    // A fade: the track keeps running, only its loudness moves.
    for (auto [v, mix] :
         {std::pair{0.0f, 0}, {0.04f, 5}, {0.95f, 122}, {1.0f, MIX_MAX_VOLUME}, {2.0f, MIX_MAX_VOLUME}}) {
        p->setVolume(v);
        EXPECT_EQ(Mix_Volume(channel, -1), mix) << "volume " << v;
        EXPECT_TRUE(p->isPlaying());
        EXPECT_EQ(firstSoundingChannel(), channel);
    }
}

// Real time on the dummy driver: a one-shot started after the loop, run to its end three times over,
// proves the loop has outlived its clip without guessing at how long to sleep.
TEST_F(AudioMixerTest, OneShotEndsByItselfWhileTheLoopGoesOn) {
    auto audio = openMixer();
    auto clip = audio->loadClip(writeWav(dir_, "short.wav", 0.05), "sfx/short");
    ASSERT_NE(clip, nullptr);
    auto looped = audio->createPlayer();
    auto once = audio->createPlayer();
    looped->setClip(clip);
    once->setClip(clip);
    looped->setLoop(true);
    looped->play();
    looped->setLoop(false); // the running sound was started looping and keeps looping
    for (int round = 0; round < 3; ++round) {
        once->play();
        ASSERT_TRUE(once->isPlaying());
        ASSERT_TRUE(eventually([&] { return !once->isPlaying(); }));
        audio->update(0.05);
        EXPECT_FALSE(once->isPlaying());
        ASSERT_TRUE(looped->isPlaying()) << "round " << round;
    }
    EXPECT_EQ(soundingChannels(), 1);
    looped->play(); // now taken up: plays once
    EXPECT_TRUE(eventually([&] { return !looped->isPlaying(); }));
}

TEST_F(AudioMixerTest, EveryPlayerGetsItsOwnChannelBeyondTheFirstSixteen) {
    auto audio = openMixer();
    auto clip = audio->loadClip(writeWav(dir_, "a.wav", 1.0), "sfx/a");
    ASSERT_NE(clip, nullptr);
    constexpr int kPlayers = 40;
    std::vector<std::unique_ptr<eng::AudioPlayer>> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(audio->createPlayer());
        players.back()->setClip(clip);
        players.back()->setLoop(true);
        players.back()->play();
    }
    EXPECT_EQ(soundingChannels(), kPlayers);
    // Two players on one channel would show here: stopping one would silence the other.
    for (int i = 0; i < kPlayers; ++i) {
        players[i]->stop();
        for (int j = i + 1; j < kPlayers; ++j)
            ASSERT_TRUE(players[j]->isPlaying()) << "stopping " << i << " silenced " << j;
    }

    for (auto& p : players)
        p->play();
    const int allocated = Mix_AllocateChannels(-1);
    players.clear();
    EXPECT_EQ(soundingChannels(), 0) << "a destroyed player's channel is halted";
    for (int i = 0; i < kPlayers; ++i)
        players.push_back(audio->createPlayer());
    EXPECT_EQ(Mix_AllocateChannels(-1), allocated) << "channels of destroyed players are reused";
}

// Without a device, time comes only from update(): a sound lasts exactly its clip's length.
class AudioSilentTimeTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        audio_ = eng::Audio::create(true);
        clip_ = audio_->loadClip(writeWav(dir_, "one.wav", 1.0), "sfx/one");
        ASSERT_NE(clip_, nullptr);
        player_ = audio_->createPlayer();
        player_->setClip(clip_);
    }
    std::unique_ptr<eng::Audio> audio_;
    std::shared_ptr<eng::AudioClip> clip_;
    std::unique_ptr<eng::AudioPlayer> player_;
};

TEST_F(AudioSilentTimeTest, OneShotEndsAfterItsLength) {
    player_->play();
    for (int frame = 0; frame < 59; ++frame)
        audio_->update(1.0 / 60);
    EXPECT_TRUE(player_->isPlaying());
    audio_->update(1.0 / 60 + 1e-9);
    EXPECT_FALSE(player_->isPlaying());
    audio_->update(1.0);
    EXPECT_FALSE(player_->isPlaying()) << "an ended sound does not come back";
}

TEST_F(AudioSilentTimeTest, LoopRunsUntilStopped) {
    player_->setLoop(true);
    player_->play();
    for (int i = 0; i < 25; ++i)
        audio_->update(0.4);
    EXPECT_TRUE(player_->isPlaying());
    player_->stop();
    EXPECT_FALSE(player_->isPlaying());
}

TEST_F(AudioSilentTimeTest, PlayStartsAgainFromTheBeginning) {
    player_->play();
    audio_->update(0.6);
    player_->play();
    audio_->update(0.6);
    EXPECT_TRUE(player_->isPlaying());
    audio_->update(0.4);
    EXPECT_FALSE(player_->isPlaying());
}

TEST_F(AudioSilentTimeTest, BadTimeStepsAreIgnored) {
    player_->play();
    for (double bad : {-5.0, static_cast<double>(NAN), static_cast<double>(INFINITY)})
        audio_->update(bad);
    EXPECT_TRUE(player_->isPlaying());
    audio_->update(1.0);
    EXPECT_FALSE(player_->isPlaying());
}

TEST_F(AudioSilentTimeTest, EmptyClipNeverPlays) {
    auto empty = audio_->loadClip(writeWav(dir_, "empty.wav", 0.0), "sfx/empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->lengthSeconds(), 0.0);
    player_->setClip(empty);
    player_->play();
    EXPECT_FALSE(player_->isPlaying());
}

} // namespace
} // namespace audio_test
