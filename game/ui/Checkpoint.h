#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/ui/DialogKeys.h"

namespace eng {
class Object;
}

namespace tw {

class DogHousePad;
class SimpleButton;
class TextComponent;

// The dialog that unlocks the locked dog house the dog stands on, for the level's price in gems or
// for a rewarded video. Game time keeps running while it is open; the dog ignores swipes then.
// Left/Right move between pay and video, Confirm presses, Back closes.
class Checkpoint : public eng::Component {
public:
    SimpleButton* payButton = nullptr;
    SimpleButton* closeButton = nullptr;
    SimpleButton* watchAdButton = nullptr;
    eng::Object* watchAdGreyButton = nullptr; // shown instead when no video is on offer
    TextComponent* gemCost = nullptr;
    // "NEED 3 MORE GEMS": shown while the player holds fewer gems than the price; a press of pay
    // then shakes the button, sounds a "no" and makes the line jump.
    TextComponent* needMore = nullptr;
    std::int32_t refuseTimer = 0; // 0, or the frame of the refusal's shake
    static constexpr int REFUSE_FRAMES = 24;
    float gemCostPosY = 0; // gemCost's resting height; it sinks 4 while pay is held
    std::int32_t cost = 0;
    std::int32_t openTimer = 0;

    // Called when the dog lands on a locked dog house.
    void open();
    void close();
    // True while the dialog is visible.
    bool isOpen() const;

    void awake() override;
    void update() override;

private:
    static DogHousePad* currentPad();
    void pay();
    void watchAd();
    void showShortfall();
    void refuse();
    float payX_ = 0, costX_ = 0; // resting places of the pay button and its price
    DialogKeys keys_{DialogKeys::Axis::Horizontal};
};

} // namespace tw
