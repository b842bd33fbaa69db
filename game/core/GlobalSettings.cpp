#include "game/core/GlobalSettings.h"

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace tw {

// Until a screen is measured, a 3:2 screen: the shape the levels are drawn for.
float GlobalSettings::screenRatio = 1.5f;
float GlobalSettings::screenRefRatio = 1.5f;
float GlobalSettings::ratioCoef = 1.0f;
float GlobalSettings::cameraZoomNormalSize = 106.0f;
float GlobalSettings::screenWidthInPixels = 318.0f;
float GlobalSettings::screenHeightInPixels = 212.0f;
GlobalSettings* GlobalSettings::instance = nullptr;

void GlobalSettings::computeCameraSettings(float width, float height) {
    screenRefRatio = 1.5f;
    screenRatio = height > 0 ? width / height : screenRefRatio;
    ratioCoef = screenRefRatio / screenRatio;
    cameraZoomNormalSize = 106.0f;
    // A screen narrower than 3:2 zooms out so the view is never less than 318 units wide.
    if (ratioCoef > 1) cameraZoomNormalSize *= ratioCoef;
    screenHeightInPixels = 2 * cameraZoomNormalSize;
    screenWidthInPixels = screenHeightInPixels * screenRatio;
}

void GlobalSettings::computeCameraSettings() {
    eng::Engine* e = eng::Engine::current();
    if (!e) return;
    eng::Vec2 s = e->screenSize();
    computeCameraSettings(s.x, s.y);
}

void GlobalSettings::awake() {
    if (instance) return;
    instance = this;
    computeCameraSettings();
    // The bitmap text's glyphs, in the order of TextComponent::characters.
    if (characterSprites.empty()) characterSprites = engine().resources().sequence("text/char_", 0, 42, 2);
    object().keepAcrossLoads();
}

void GlobalSettings::onDestroy() {
    if (instance == this) instance = nullptr;
}

} // namespace tw
