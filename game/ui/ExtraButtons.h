#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tw {

class SimpleButton;

// A row of buttons on the game overlay shown when a replay of the game scene starts: achievements,
// share, and the studio's other games. They fade out when the start logo leaves.
class ExtraButtons : public eng::Component {
public:
    // How far a held button sinks.
    static constexpr float PRESS_DEPTH = 4;
    // The deployment's web link for this game, put into the share texts; empty leaves it out.
    static inline std::string gameWebLink;

    SimpleButton* achievementsButton = nullptr;
    SimpleButton* shareButton = nullptr;
    SimpleButton* vornaleButton = nullptr;
    float yPos = 0; // the buttons' resting local height

    // Tints the three buttons white at this alpha, while the row is shown.
    void setOpacity(float opacity);

    // The text the share button sends: the reached dog house when the current level has one.
    static std::string shareMessage();

    void awake() override;
    void update() override;
};

} // namespace tw
