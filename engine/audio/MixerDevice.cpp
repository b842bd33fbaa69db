#include "engine/audio/MixerDevice.h"

#include "engine/audio/MixerClip.h"
#include "engine/audio/MixerPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {
namespace {
// SDL_mixer has one mixer per process; a second device opened beside it would share its channels.
bool gMixerTaken = false;
} // namespace

MixerDevice::~MixerDevice() {
    close();
}

void MixerDevice::log(const std::string& line) {
    std::fprintf(stderr, "audio: %s\n", line.c_str());
}

bool MixerDevice::open() {
    if (open_) return true;
    if (gMixerTaken) {
        log("the mixer is already in use by another audio device; continuing without sound");
        return false;
    }
    // Reference counted by SDL, so this holds whether or not the window backend started SDL first.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(std::string("cannot start SDL audio (") + SDL_GetError() + "); continuing without sound");
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        log(std::string("cannot open the audio device (") + Mix_GetError() + "); continuing without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    gMixerTaken = true;
    allocated_ = 0;
    freeChannels_.clear();
    grow();
    return true;
}

bool MixerDevice::grow() {
    const int want = std::max(kInitialChannels, allocated_ * 2);
    const int got = Mix_AllocateChannels(want);
    if (got <= allocated_) return false;
    Mix_ReserveChannels(got);
    // Lowest numbers first, so channels are handed out in order.
    for (int c = got - 1; c >= allocated_; --c)
        freeChannels_.push_back(c);
    allocated_ = got;
    return true;
}

void MixerDevice::close() {
    if (!open_) return;
    // Players read their channels before anything is halted, so they know what was still sounding.
    for (MixerPlayer* p : players_)
        p->leaveMixer();
    Mix_HaltChannel(-1);
    for (MixerClip* c : clips_)
        c->releaseChunk();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    gMixerTaken = false;
    allocated_ = 0;
    freeChannels_.clear();
}

int MixerDevice::acquireChannel() {
    if (!open_) return -1;
    if (freeChannels_.empty() && !grow()) {
        log(std::string("no mixer channel left (") + Mix_GetError() + "); this player stays silent");
        return -1;
    }
    const int c = freeChannels_.back();
    freeChannels_.pop_back();
    return c;
}

void MixerDevice::releaseChannel(int channel) {
    if (!open_ || channel < 0 || channel >= allocated_) return;
    Mix_HaltChannel(channel);
    freeChannels_.push_back(channel);
}

void MixerDevice::add(MixerPlayer* player) {
    players_.push_back(player);
}
void MixerDevice::remove(MixerPlayer* player) {
    std::erase(players_, player);
}
void MixerDevice::add(MixerClip* clip) {
    clips_.push_back(clip);
}
void MixerDevice::remove(MixerClip* clip) {
    std::erase(clips_, clip);
}

void MixerDevice::advance(double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0) return;
    for (MixerPlayer* p : players_)
        p->advance(elapsedSeconds);
}

} // namespace eng
