#pragma once
// A sound manager whose players write down the resource name of every clip they start.
#include "engine/audio/Audio.h"
#include "game/audio/SoundManager.h"
#include "tests/support/ForwardingPlayer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tw::testsupport {

// A player noting into `names` every clip it starts.
class ClipNotingPlayer : public ForwardingPlayer {
public:
    ClipNotingPlayer(std::unique_ptr<eng::AudioPlayer> inner, std::vector<std::string>* names)
        : ForwardingPlayer(std::move(inner))
        , names_(names) {}
    void play() override {
        if (names_ && clip()) names_->push_back(clip()->name());
        ForwardingPlayer::play();
    }

private:
    std::vector<std::string>* names_;
};

// The players made while `log` is set note into its `Names` list.
template <class SoundsLog, std::vector<std::string> SoundsLog::*Names>
class ClipNotingSoundManager : public SoundManager {
public:
    static inline SoundsLog* log = nullptr;

protected:
    std::unique_ptr<eng::AudioPlayer> createPlayer() override {
        return std::make_unique<ClipNotingPlayer>(SoundManager::createPlayer(), log ? &(log->*Names) : nullptr);
    }
};

// How often `name` stands in `names`.
inline int countOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// The clips started, by resource name, in order.
struct PlayedSounds {
    std::vector<std::string> names;
    int count(const std::string& name) const { return countOf(names, name); }
};

using NotedSoundManager = ClipNotingSoundManager<PlayedSounds, &PlayedSounds::names>;

} // namespace tw::testsupport
