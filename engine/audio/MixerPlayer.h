#pragma once
#include "engine/audio/Audio.h"

#include <memory>

struct Mix_Chunk;

namespace eng {

class MixerDevice;

// A voice on its own mixer channel, kept for the player's whole life. Its clock follows
// Audio::update in every case, so when the mixer closes mid-sound (or was never open) the sound
// runs on to where it would have ended, without the sound itself.
class MixerPlayer final : public AudioPlayer {
public:
    explicit MixerPlayer(std::shared_ptr<MixerDevice> device);
    MixerPlayer(const MixerPlayer&) = delete;
    MixerPlayer& operator=(const MixerPlayer&) = delete;
    ~MixerPlayer() override;

    void setClip(std::shared_ptr<AudioClip> clip) override;
    const std::shared_ptr<AudioClip>& clip() const override { return clip_; }
    void setVolume(float v) override;
    float volume() const override { return volume_; }
    void setLoop(bool loop) override { loop_ = loop; }
    bool loop() const override { return loop_; }
    void play() override;
    void stop() override;
    bool isPlaying() const override;

    // Called by the device.
    void advance(double elapsedSeconds);
    void leaveMixer(); // the mixer is closing: keep playing on simulated time

private:
    bool channelPlays() const;
    double length() const { return clip_ ? clip_->lengthSeconds() : 0; }

    std::shared_ptr<MixerDevice> device_;
    std::shared_ptr<AudioClip> clip_; // keeps the samples alive while the channel reads them
    Mix_Chunk* chunk_ = nullptr;      // what the channel was started with
    int channel_ = -1;
    float volume_ = 1;
    bool loop_ = false;
    bool playing_ = false;
    bool looping_ = false; // the loop flag the current sound was started with
    bool onChannel_ = false;
    double position_ = 0; // seconds into the current sound
};

} // namespace eng
