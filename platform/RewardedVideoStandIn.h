#pragma once
#include "engine/core/Component.h"

#include <functional>

namespace eng {
class SpriteRenderer;
}

namespace tw {

// The desktop's rewarded video: a dark picture over the whole view for a few seconds of frames,
// then `ended(true)` is called once and the object goes away. Destroyed before that (the app shuts
// down), it calls `ended(false)`. It counts frames, not fixed steps, so it runs on while the game's
// time is stopped, as a real video over a paused game would.
class RewardedVideoStandIn : public eng::Component {
public:
    // `picture` may be null (no art in this build): the frames still count and the result still comes.
    RewardedVideoStandIn(int frames, eng::SpriteRenderer* picture, std::function<void(bool completed)> ended);

    void update() override;
    void onDestroy() override;
    // Forget the owner: it is going away and wants no call back.
    void detach() { ended_ = nullptr; }
    int framesShown() const { return shown_; }
    int frames() const { return frames_; }

private:
    void coverView();
    void end(bool completed);

    int frames_;
    int shown_ = 0;
    eng::SpriteRenderer* picture_;
    std::function<void(bool)> ended_;
};

} // namespace tw
