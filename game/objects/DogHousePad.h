#pragma once
#include "engine/core/Math.h"
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
struct Sprite;
}

namespace tw {

class DogController;
class Level;
class TextComponent;

// The checkpoint on a level's dog house. A locked checkpoint (state 1) is unlocked by paying gems in
// the checkpoint dialog or by watching a rewarded video; from then on it can be the active one, where
// play restarts after a death. The level's dog house and dog basket are plain pictures the pad
// animates: the house lights up when the pad becomes active, and where play starts the dog wakes
// up in its basket.
class DogHousePad : public LevelObject {
public:
    // Frames of the level's dog house: 0 is the dark look, the last the lit look; the activation
    // animation runs frames 0 to 37.
    std::vector<const eng::Sprite*> doghouseSrites;
    // Frames of the dog basket: 0 to 31 the wake-up, the last one the empty basket.
    std::vector<const eng::Sprite*> dogBasketSprites;
    int activateTimer = 0; // 0, or the step of the activation animation (1 to 75)
    bool activated = false;
    TextComponent* number = nullptr; // the checkpoint's number on the pad
    Level* level = nullptr;
    int dogBasketTimer = 0; // 0, or the step of the wake-up (1 to 62)
    DogController* dog = nullptr;
    // The way in, shown over a locked house while the player is in its level and has not yet
    // unlocked any dog house: an arrow bouncing down onto the roof and WAY_IN_TEXT. It goes while
    // the dog stands on the house (the dialog has the word then).
    eng::Object* wayIn = nullptr;
    TextComponent* wayInText = nullptr;
    static constexpr const char* WAY_IN_TEXT = "LAND ON THE ROOF";
    static constexpr float WAY_IN_Y = 54; // above the pad: the house's ridge (40) and a gap

    static constexpr int ACTIVATE_STEPS = 75;
    static constexpr int CHECKPOINTS_FOR_ALL = 50;
    static constexpr int WAKE_UP_STEPS = 62;
    // Where the basket stands relative to the cell it was built in.
    static constexpr eng::Vec3 BASKET_SHIFT{34, -30, 0};

    // The checkpoint dialog's unlock after gems were paid or a video was watched; always called on
    // the current level's pad. An unlocked checkpoint stays as it is and nothing is saved again.
    void unlock();
    // Makes this the active checkpoint, with its animation and sound; no-op while active or animating.
    void activate();
    // The dog landed on (or came back to standing at) the dog house: a locked checkpoint opens the
    // checkpoint dialog, an unlocked one becomes the active checkpoint.
    void dogLanded();
    // The flag and the dog-house look, without animation.
    void setActivated(bool a) override;
    // Shows the checkpoint's number among the dog houses seen so far.
    void setDisplayNumber(int levelNumber) override;

    // Set-up: the level, the dog, and the basket (with the wake-up where play starts).
    void start() override;
    void fixedUpdate() override;
    void update() override;
    // Whether the way in shows this frame.
    bool showsWayIn() const;

private:
    Level* ownLevel();
    void showDogHouseFrame(int frame);
    void showBasketFrame(int frame);
    void placeBasket(bool wakeUp);
    bool basketPlaced_ = false;
};

} // namespace tw
