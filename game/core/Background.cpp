#include "game/core/Background.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/core/GlobalSettings.h"

namespace tw {

void Background::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    for (eng::Object* img : {img1, img2, img3})
        if (img) img->setActive(true);
    // The extra width needed when the camera is zoomed out to its widest (1.34 times normal).
    dif = GlobalSettings::screenRatio * (GlobalSettings::cameraZoomNormalSize * 1.34f * 2) - size;
}

void Background::update() {
    offset += speed;
    float camX = 0;
    if (eng::Camera* cam = engine().mainCamera()) camX = cam->object().worldPosition().x;
    float b = offset - camX * paralax;
    if (b > size) b = std::fmod(b, size);
    else if (b < 0) b = std::fmod(b, size) + size;
    object().setLocalX(b - 0.5f * dif);
}

} // namespace tw
