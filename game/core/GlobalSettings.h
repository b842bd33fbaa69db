#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace eng {
struct Sprite;
}

namespace tw {

// Fixes the camera's zoom and the visible world size from the screen's shape. One instance lives
// for the whole app; later copies stay idle.
class GlobalSettings : public eng::Component {
public:
    static float screenRatio;
    static float screenRefRatio;
    static float ratioCoef;
    static float cameraZoomNormalSize;
    // In spite of the names: the visible width and height in world units at normal zoom.
    static float screenWidthInPixels;
    static float screenHeightInPixels;
    static GlobalSettings* instance;

    std::vector<const eng::Sprite*> characterSprites; // glyphs of the bitmap text

    // Recomputes the static values from the current screen size.
    static void computeCameraSettings();
    // The same from a given screen size in pixels.
    static void computeCameraSettings(float width, float height);

    void awake() override;
    void onDestroy() override;
};

} // namespace tw
