#include "platform/RewardedVideoStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace tw {

RewardedVideoStandIn::RewardedVideoStandIn(int frames, eng::SpriteRenderer* picture,
                                           std::function<void(bool completed)> ended)
    : frames_(frames < 1 ? 1 : frames)
    , picture_(picture)
    , ended_(std::move(ended)) {}

void RewardedVideoStandIn::end(bool completed) {
    // Taken out first: whatever the owner does in the call, it is never called twice.
    if (auto ended = std::move(ended_)) {
        ended_ = nullptr;
        ended(completed);
    }
}

void RewardedVideoStandIn::coverView() {
    eng::Camera* cam = engine().mainCamera();
    if (!picture_ || !picture_->sprite || !cam) return;
    const eng::Sprite& s = *picture_->sprite;
    if (s.worldW <= 0 || s.worldH <= 0) return;
    eng::Vec3 c = cam->object().worldPosition();
    // Centre the picture on the view whatever its pivot, and stretch it a little past the edges.
    float sx = cam->visibleWidth() * 1.05f / s.worldW;
    float sy = cam->visibleHeight() * 1.05f / s.worldH;
    object().setLocalScale({sx, sy, 1});
    object().setWorldPosition(
        {c.x + (s.pivotX - 0.5f) * s.worldW * sx, c.y - (s.pivotY - 0.5f) * s.worldH * sy, 0});
}

void RewardedVideoStandIn::update() {
    if (shown_ >= frames_) return;
    coverView();
    if (++shown_ < frames_) return;
    object().destroy();
    end(true);
}

void RewardedVideoStandIn::onDestroy() {
    end(false);
}

} // namespace tw
