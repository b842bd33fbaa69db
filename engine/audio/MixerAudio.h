#pragma once
#include "engine/audio/Audio.h"

#include <memory>

namespace eng {

class MixerDevice;

// Audio on SDL_mixer; the same object is the silent backend while its device is closed.
class MixerAudio final : public Audio {
public:
    explicit MixerAudio(std::shared_ptr<MixerDevice> device);
    ~MixerAudio() override;

    std::shared_ptr<AudioClip> loadClip(const std::filesystem::path& file, const std::string& name) override;
    std::unique_ptr<AudioPlayer> createPlayer() override;
    void update(double elapsedSeconds) override;
    void deviceLost() override;
    bool isSilent() const override;

private:
    std::shared_ptr<MixerDevice> device_;
};

} // namespace eng
