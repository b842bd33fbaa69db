#pragma once
#include "engine/audio/Audio.h"

#include <memory>

struct Mix_Chunk;

namespace eng {

class MixerDevice;

// A clip with its samples decoded for the open mixer, or only its length once the mixer is closed.
class MixerClip final : public AudioClip {
public:
    MixerClip(std::shared_ptr<MixerDevice> device, std::string name, double lengthSeconds, Mix_Chunk* chunk);
    MixerClip(const MixerClip&) = delete;
    MixerClip& operator=(const MixerClip&) = delete;
    ~MixerClip() override;

    Mix_Chunk* chunk() const { return chunk_; } // null when silent
    void releaseChunk();                        // the device closes: the samples go, the length stays

private:
    std::shared_ptr<MixerDevice> device_;
    Mix_Chunk* chunk_ = nullptr;
};

} // namespace eng
