#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace eng {

// A decoded sound. Which backend it belongs to is hidden; a silent backend keeps only its length.
class AudioClip {
public:
    virtual ~AudioClip() = default;
    const std::string& name() const { return name_; }
    double lengthSeconds() const { return length_; }

protected:
    std::string name_;
    double length_ = 0;
};

// One voice: a clip, a volume, looping, play and stop. Owned by whoever plays sounds. The player
// keeps its clip alive while it holds it, and may outlive the Audio that made it (it then goes on
// silently). Main thread only, like everything in audio.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    virtual void setClip(std::shared_ptr<AudioClip> clip) = 0; // another clip stops what was playing
    virtual const std::shared_ptr<AudioClip>& clip() const = 0;
    virtual void setVolume(float v) = 0; // 0..1, applies at once, also while playing
    virtual float volume() const = 0;
    virtual void setLoop(bool loop) = 0; // taken up by the next play()
    virtual bool loop() const = 0;
    virtual void play() = 0; // restarts from the beginning
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0; // false once a non-looping sound has ended, with or without sound
};

// The audio device. Falls back to silence by itself when no device opens or the device goes away.
class Audio {
public:
    virtual ~Audio() = default;
    // Opens SDL_mixer (unless mute or forceFail), falling back to the silent backend. One Audio at a
    // time holds the mixer; another created meanwhile is silent.
    static std::unique_ptr<Audio> create(bool mute, bool forceFail = false);
    // A WAV file; nullptr (and a log line) when it is missing or not a WAV both backends can read.
    virtual std::shared_ptr<AudioClip> loadClip(const std::filesystem::path& file,
                                                const std::string& name) = 0;
    virtual std::unique_ptr<AudioPlayer> createPlayer() = 0;
    virtual void update(double elapsedSeconds) = 0; // once per frame; moves the players' clocks on
    virtual void deviceLost() = 0;                  // the window backend saw the device go
    virtual bool isSilent() const = 0;
};

} // namespace eng
