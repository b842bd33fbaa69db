/*
 * Scales the overlay by the title's own factor, or in a game by camera size over normal size: a
 * view twice as large doubles it.
 */
#include "game/ui/UIController.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "game/ui/TitleScreen.h"

namespace tw {

void UIController::customUpdate() {
    float s = TitleScreen::titleUIScale;
    if (GameController::instance) {
        const eng::Camera* cam = engine().mainCamera();
        // Leaves the last scale standing rather than dividing by zero.
        if (!cam || GlobalSettings::cameraZoomNormalSize <= 0) return;
        s = cam->size / GlobalSettings::cameraZoomNormalSize;
    }
    const eng::Vec3 cur = object().localScale();
    object().setLocalScale({s, s, cur.z});
}

} // namespace tw
