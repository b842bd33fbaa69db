#pragma once
#include "engine/core/Component.h"
#include "platform/ServicesListener.h"

#include <string>

namespace eng {
class World;
}

namespace tw {

// Where the services component reports how a rewarded video ended. A watched video unlocks the
// current level's dog house (the checkpoint dialog asked for the video instead of payment); either
// way the music, faded out when the video started, comes back.
// One lives on a kept object named OBJECT_NAME for the whole run (ServicesSetup creates it), so the
// answer finds it whatever scene is up; outside the game scene there is no pad to unlock.
class IcentivizedAdListener : public eng::Component, public ServicesListener {
public:
    static constexpr const char* OBJECT_NAME = "IcentivizedAdListener";

    static IcentivizedAdListener& create(eng::World& world);

    void VideoWatched();
    void VideoNotWatched();

    // "VideoWatched" and "VideoNotWatched"; anything else is refused.
    bool receiveServicesMessage(const std::string& method, const std::string& argument) override;

private:
    void resumeMusic();
    // The game paused for the video runs again.
    void resumeGame();
};

} // namespace tw
