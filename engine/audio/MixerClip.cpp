#include "engine/audio/MixerClip.h"

#include "engine/audio/MixerDevice.h"

#include <SDL_mixer.h>

namespace eng {

MixerClip::MixerClip(std::shared_ptr<MixerDevice> device, std::string name, double lengthSeconds,
                     Mix_Chunk* chunk)
    : device_(std::move(device))
    , chunk_(chunk) {
    name_ = std::move(name);
    length_ = lengthSeconds;
    device_->add(this);
}

MixerClip::~MixerClip() {
    device_->remove(this);
    releaseChunk();
}

void MixerClip::releaseChunk() {
    // Players hold their clip, so no channel is reading these samples any more.
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
}

} // namespace eng
