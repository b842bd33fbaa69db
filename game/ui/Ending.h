#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Object;
class SpriteRenderer;
struct Sprite;
} // namespace eng

namespace tw {

class SimpleButton;
class TextComponent;
class TransitionController;

// The ending after the big dog house: two picture sequences with their sounds, then the share of
// all the game's gems collected, as a whole percentage. A tap (or Confirm) then goes back to the
// title. Also where a single-life run and the game's completion are reported.
class Ending : public eng::Component {
public:
    static constexpr int nImages1 = 94;
    static constexpr int nImages2 = 59;
    static constexpr const char* FIRST_PREFIX = "ending/ending";
    static constexpr const char* SECOND_PREFIX = "ending2/ending2";
    // The second sequence's counter from which a tap leaves, and at which the figure shows.
    static constexpr int TAP_FROM = 119;
    static constexpr int PERCENTAGE_AT = 120;

    std::vector<const eng::Sprite*> firstPartSprites;  // nImages1 entries; a missing picture is null
    std::vector<const eng::Sprite*> secondPartSprites; // nImages2 entries
    bool firstPart = true;
    std::int32_t startTimer = 1;
    std::int32_t runningTimer = 0;
    std::int32_t pauseTimer = 0;
    float fadingOpacity = 0;
    SimpleButton* tap = nullptr; // covers the screen; its `down` is read
    eng::Object* percentageContainer = nullptr;
    TextComponent* percent = nullptr;
    float percentGems = 0;
    TransitionController* transition = nullptr;
    eng::SpriteRenderer* picture = nullptr; // where the pictures are drawn

    // min(collected / all gems x 100, 100).
    static float percentOf(int gemsCollected);
    // The name of picture i (from 1) of a sequence: the prefix and i in four digits.
    static std::string pictureName(const char* prefix, int i);

    bool isLeaving() const { return leaving_; }

    void awake() override;
    void fixedUpdate() override;
    void update() override;

private:
    void show(const std::vector<const eng::Sprite*>& seq, std::size_t i);
    bool leaving_ = false;
};

} // namespace tw
