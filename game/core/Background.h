#pragma once
#include "engine/core/Component.h"

namespace eng {
class Object;
}

namespace tw {

// A horizontally repeating parallax strip: it drifts slowly on its own and moves at a fraction of
// the camera's speed.
class Background : public eng::Component {
public:
    eng::Object* img1 = nullptr;
    eng::Object* img2 = nullptr;
    eng::Object* img3 = nullptr;
    float offset = 0;
    float size = 320;    // the width after which the pattern repeats
    float speed = 0.12f; // drift per frame
    float paralax = 0.5f;
    float dif = 0;

    void onEnable() override;
    void update() override;

private:
    bool enabledOnce_ = false;
};

} // namespace tw
