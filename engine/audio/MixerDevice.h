#pragma once
#include <string>
#include <vector>

namespace eng {

class MixerClip;
class MixerPlayer;

// The state an Audio shares with every clip and player it made. Each of them holds it by shared_ptr,
// so any may outlive the others: once the mixer is closed (never opened, device lost, or the Audio
// destroyed) clips and players carry on without it on simulated time. Main thread only.
//
// SDL_mixer is one mixer per process, so only one device at a time has it open; channels are all
// reserved, so nothing that plays on "any free channel" can take one from a player.
class MixerDevice {
public:
    MixerDevice() = default;
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;
    ~MixerDevice();

    static constexpr int kFrequency = 44100;
    static constexpr int kOutputChannels = 2;
    static constexpr int kBufferFrames = 1024;
    static constexpr int kInitialChannels = 16;

    // Starts SDL's audio subsystem and the mixer; on failure logs one line and stays closed.
    bool open();
    // Halts every channel, hands every player over to simulated time, frees the decoded samples
    // and closes the mixer. Safe to call when already closed.
    void close();
    bool isOpen() const { return open_; }

    // A mixer channel for one player's whole life, or -1 when closed or none can be had.
    int acquireChannel();
    void releaseChannel(int channel);

    void add(MixerPlayer* player);
    void remove(MixerPlayer* player);
    void add(MixerClip* clip);
    void remove(MixerClip* clip);

    // Moves every player's clock on; ignores negative and non-finite steps.
    void advance(double elapsedSeconds);

    static void log(const std::string& line); // one line on stderr, "audio: " first

private:
    bool grow();

    bool open_ = false;
    int allocated_ = 0;
    std::vector<int> freeChannels_;
    std::vector<MixerPlayer*> players_;
    std::vector<MixerClip*> clips_;
};

} // namespace eng
