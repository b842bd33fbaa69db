#pragma once
#include "game/dog/BodyPart.h"
#include "game/objects/EntityOnPath.h"

#include <cstdint>

namespace eng {
class Object;
}

namespace tw {

// A blade in a wall mount. Once it has rested for more than 60 steps, the dog's body in its trigger
// strip fires it: the blade shoots out 7 units a step until its tip meets anything, holds, and
// pulls back in jerks. The strip is 4 tiles wide, centred on the knife, and reaches as far as the
// knife's two-point path runs along the blade. The knife never moves along that path.
class Knife : public EntityOnPath {
public:
    static constexpr int REST_STEPS = 60; // the knife fires once pauseTimer is beyond this
    static constexpr float EXTEND_SPEED = 7;
    static constexpr float RETRACT_STEP = 2;
    static constexpr int RETRACT_HOLD = 31; // retractTimer from which the bursts may start
    static constexpr float PROBE_RADIUS = 2;
    // A blade that meets nothing within this reach (a content fault) pulls back as if it had hit.
    static constexpr float MAX_LENGTH = 600;

    eng::Object* bladeEnd = nullptr;     // the tip piece, at the blade's far end
    eng::Object* bladeStretch = nullptr; // the shaft, one unit long at scale 1
    eng::Object* collider = nullptr;     // the point at the tip that feels for walls
    float length = 0;
    BodyPart::Rect triggerRect{};
    int pauseTimer = 1, extendTimer = 0, retractTimer = 0;
    float rotation = 0;
    // Layers the tip's probe feels (all but the overlay's buttons); set by the template.
    std::uint32_t wallMask = ~0u;

    void assignPos(int xt, int yt, float r);
    // The kill test of the blade.
    void collision();

    void assignTile(const TileSetup& tile) override {
        assignPos(tile.x, tile.r, static_cast<float>(tile.rotation));
    }
    // Linking, once the level's paths have been handed out: the trigger strip.
    void startLate() override;
    void fixedUpdate() override;

private:
    int quarterTurn() const; // the rotation as 0, 90, 180 or -90
    void drawBlade();
    bool tipTouches();
    bool warnedReach_ = false;
};

} // namespace tw
