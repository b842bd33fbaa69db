#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

class TransitionController;

// The studio intro, the app's first scene: a picture every two steps with three timed sounds,
// a short hold on the last picture, then the title. A tap (or Confirm) skips it. It also starts the
// platform services: the game-services sign-in and analytics.
class VornaleIntro : public eng::Component {
public:
    static constexpr int nImages = 115;
    static constexpr const char* PICTURE_PREFIX = "vornale_intro/vornale_intro_";
    static constexpr int ANIMATION_STEPS = 230;
    static constexpr int HOLD_STEPS = 40;

    std::vector<const eng::Sprite*> sprites; // nImages entries; a missing picture is null
    TransitionController* transition = nullptr;
    eng::SpriteRenderer* picture = nullptr; // where the pictures are drawn

    std::int32_t timer = 0;      // steps since the scene started
    std::int32_t pauseTimer = 0; // steps on the last picture; 0 while animating

    // The cover is on its way to the title.
    bool isLeaving() const { return leaving_; }

    void awake() override;
    void fixedUpdate() override;
    void update() override;

private:
    void leave();
    bool leaving_ = false;
};

} // namespace tw
