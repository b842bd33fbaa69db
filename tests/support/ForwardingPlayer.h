#pragma once
// An audio player that hands every call to the player it wraps; test players override what they
// watch and call on.
#include "engine/audio/Audio.h"

#include <memory>
#include <utility>

namespace tw::testsupport {

class ForwardingPlayer : public eng::AudioPlayer {
public:
    explicit ForwardingPlayer(std::unique_ptr<eng::AudioPlayer> inner)
        : inner_(std::move(inner)) {}
    void setClip(std::shared_ptr<eng::AudioClip> clip) override { inner_->setClip(std::move(clip)); }
    const std::shared_ptr<eng::AudioClip>& clip() const override { return inner_->clip(); }
    void setVolume(float v) override { inner_->setVolume(v); }
    float volume() const override { return inner_->volume(); }
    void setLoop(bool loop) override { inner_->setLoop(loop); }
    bool loop() const override { return inner_->loop(); }
    void play() override { inner_->play(); }
    void stop() override { inner_->stop(); }
    bool isPlaying() const override { return inner_->isPlaying(); }

private:
    std::unique_ptr<eng::AudioPlayer> inner_;
};

} // namespace tw::testsupport
