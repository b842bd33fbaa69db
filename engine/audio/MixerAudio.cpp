/*
 * Loads clips, makes players and drives their clocks through one shared MixerDevice. Each clip and
 * player is given its own reference to that device, so closing it here silences them without
 * destroying them. Whether a clip carries samples or only a length is settled in loadClip by the
 * device's state at that moment.
 */
#include "engine/audio/MixerAudio.h"

#include "engine/audio/MixerClip.h"
#include "engine/audio/MixerDevice.h"
#include "engine/audio/MixerPlayer.h"
#include "engine/audio/WavHeader.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace eng {
namespace {

// The decoded chunk is in the device's format, so its length comes from the device's settings.
double chunkSeconds(const Mix_Chunk& chunk) {
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
    // At 44100 Hz, 16 bits and 2 channels a frame is 16 / 8 * 2 = 4 bytes, so 176400 bytes last 1
    // second.
    const double frameBytes = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    return frameBytes > 0 ? chunk.alen / frameBytes / frequency : 0;
}

} // namespace

MixerAudio::MixerAudio(std::shared_ptr<MixerDevice> device)
    : device_(std::move(device)) {}

MixerAudio::~MixerAudio() {
    // Clips and players may still hold the device, so its own destructor may run much later; the
    // mixer has to be closed now.
    device_->close();
}

std::shared_ptr<AudioClip> MixerAudio::loadClip(const std::filesystem::path& file, const std::string& name) {
    // The header decides in both backends, so with or without sound the same files load.
    std::string why;
    const auto header = WavHeader::read(file, &why);
    if (!header) {
        MixerDevice::log("cannot load " + file.string() + ": " + why);
        return nullptr;
    }
    if (!device_->isOpen()) return std::make_shared<MixerClip>(device_, name, header->lengthSeconds, nullptr);

    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        MixerDevice::log("cannot load " + file.string() + ": " + Mix_GetError());
        return nullptr;
    }
    return std::make_shared<MixerClip>(device_, name, chunkSeconds(*chunk), chunk);
}

std::unique_ptr<AudioPlayer> MixerAudio::createPlayer() {
    return std::make_unique<MixerPlayer>(device_);
}

void MixerAudio::update(double elapsedSeconds) {
    device_->advance(elapsedSeconds);
}

void MixerAudio::deviceLost() {
    if (!device_->isOpen()) return;
    MixerDevice::log("the audio device went away; continuing without sound");
    device_->close();
}

bool MixerAudio::isSilent() const {
    return !device_->isOpen();
}

} // namespace eng
