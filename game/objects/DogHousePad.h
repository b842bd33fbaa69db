#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
struct Sprite;
}

namespace tw {

class Level;

// The checkpoint on a level's dog house. A locked checkpoint (state 1) is unlocked by paying gems in
// the checkpoint dialog or by watching a rewarded video; from then on it can be the active one, where
// play restarts after a death.
class DogHousePad : public LevelObject {
public:
    // Frames of the level's dog house: 0 is the dark look, the last the lit look; the activation
    // animation runs frames 0 to 37.
    std::vector<const eng::Sprite*> doghouseSrites;
    int activateTimer = 0; // 0, or the step of the activation animation (1 to 75)
    bool activated = false;
    Level* level = nullptr;

    static constexpr int ACTIVATE_STEPS = 75;
    static constexpr int CHECKPOINTS_FOR_ALL = 50;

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

    void fixedUpdate() override;

private:
    Level* ownLevel();
    void showDogHouseFrame(int frame);
};

} // namespace tw
