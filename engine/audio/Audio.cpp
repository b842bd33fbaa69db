/*
 * Builds the one audio backend, which is silent exactly while its MixerDevice is closed: when
 * muted, refused on request or unable to open.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/MixerAudio.h"
#include "engine/audio/MixerDevice.h"

namespace eng {

std::unique_ptr<Audio> Audio::create(bool mute, bool forceFail) {
    auto device = std::make_shared<MixerDevice>();
    if (forceFail && !mute)
        MixerDevice::log("audio device refused on request; continuing without sound");
    else if (!mute)
        device->open();
    return std::make_unique<MixerAudio>(std::move(device));
}

} // namespace eng
