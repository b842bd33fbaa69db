/*
 * Plays one clip at a time on a channel of the shared mixer, or on a simulated clock when there is
 * no channel, no samples or no open mixer. onChannel_ says which of the two decides the end of a
 * sound: the channel itself, or position_ reaching the clip's length. The clock also runs while
 * the channel sounds, so leaveMixer can switch over in the middle.
 */
#include "engine/audio/MixerPlayer.h"

#include "engine/audio/MixerClip.h"
#include "engine/audio/MixerDevice.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace eng {
namespace {

int mixVolume(float v) {
    // MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

} // namespace

MixerPlayer::MixerPlayer(std::shared_ptr<MixerDevice> device)
    : device_(std::move(device)) {
    device_->add(this);
    channel_ = device_->acquireChannel();
}

MixerPlayer::~MixerPlayer() {
    if (channel_ >= 0) device_->releaseChannel(channel_);
    device_->remove(this);
}

void MixerPlayer::setClip(std::shared_ptr<AudioClip> clip) {
    // A player sounds only its own clip: swapping it cuts off what was playing.
    if (clip == clip_) return;
    // The channel must be halted before clip_ lets go of the old clip, which may free the samples.
    stop();
    clip_ = std::move(clip);
}

void MixerPlayer::setVolume(float v) {
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    if (channel_ >= 0 && device_->isOpen()) Mix_Volume(channel_, mixVolume(volume_));
}

void MixerPlayer::play() {
    stop();
    if (!clip_) return;
    looping_ = loop_;
    position_ = 0;
    // An empty clip counts as playing only when looped; otherwise it is over at once.
    playing_ = looping_ || length() > 0;

    const auto* mixerClip = dynamic_cast<const MixerClip*>(clip_.get());
    Mix_Chunk* chunk = mixerClip ? mixerClip->chunk() : nullptr;
    // An empty chunk set to loop would spin SDL_mixer's loop refill, so it only plays on the clock.
    if (!playing_ || !chunk || chunk->alen == 0 || channel_ < 0 || !device_->isOpen()) return;
    Mix_Volume(channel_, mixVolume(volume_));
    if (Mix_PlayChannel(channel_, chunk, looping_ ? -1 : 0) == channel_) {
        chunk_ = chunk;
        onChannel_ = true;
    } else {
        MixerDevice::log("cannot play " + clip_->name() + " (" + Mix_GetError() + "); it runs silently");
    }
}

void MixerPlayer::stop() {
    if (onChannel_ && device_->isOpen()) Mix_HaltChannel(channel_);
    onChannel_ = false;
    chunk_ = nullptr;
    playing_ = false;
}

bool MixerPlayer::channelPlays() const {
    return device_->isOpen() && Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == chunk_;
}

bool MixerPlayer::isPlaying() const {
    return playing_ && (!onChannel_ || channelPlays());
}

void MixerPlayer::advance(double elapsedSeconds) {
    if (!playing_) return;
    if (onChannel_ && !channelPlays()) {
        onChannel_ = false;
        chunk_ = nullptr;
        playing_ = false;
        return;
    }
    position_ += elapsedSeconds;
    const double len = length();
    if (looping_) {
        // With a 2 second clip, 2.5 wraps to 0.5.
        if (len > 0) position_ = std::fmod(position_, len);
    } else if (!onChannel_ && position_ >= len) {
        playing_ = false;
    }
}

void MixerPlayer::leaveMixer() {
    // Asks the channel while it can still answer: a sound that has already ended must not revive
    // on the clock.
    if (onChannel_ && !channelPlays()) playing_ = false;
    onChannel_ = false;
    chunk_ = nullptr;
    channel_ = -1;
}

} // namespace eng
