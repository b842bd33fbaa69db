#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace eng {

// Draws one sprite at its object's transform. Order: sorting layer, then order, then larger z first.
// `enabled` (inherited) hides the sprite without touching the object.
class SpriteRenderer : public Component {
public:
    SpriteRenderer() { receivesCalls_ = false; }
    explicit SpriteRenderer(const Sprite* s, int layer = 0, int order = 0)
        : sprite(s), sortingLayer(layer), sortingOrder(order) {
        receivesCalls_ = false;
    }
    const Sprite* sprite = nullptr;
    Color color{};
    int sortingLayer = 0;
    int sortingOrder = 0;

    void awake() override;
    void onDestroy() override;
};

} // namespace eng
