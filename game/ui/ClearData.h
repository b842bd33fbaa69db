#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include <vector>

#include "game/ui/DialogKeys.h"

namespace tw {

class Settings;
class SimpleButton;

// The confirmation before all saved progress is erased. It stands in for the settings dialog,
// which stays open behind it (game time stays stopped, the title's buttons stay off).
// From the keyboard the focus starts on "no", so Confirm alone never erases anything.
class ClearData : public eng::Component {
public:
    SimpleButton* yesButton = nullptr;
    SimpleButton* noButton = nullptr;
    Settings* settings = nullptr;

    void open();
    void close();
    // True while the confirmation is visible.
    bool isOpen() const;
    // Erases every key of the preferences store: progress, gems, dog houses, the tutorial flag, both
    // sound switches and the cross-promotion counters.
    void clearSaveData();

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    // "No" first: the focus starts there.
    std::vector<SimpleButton*> buttons() const { return {noButton, yesButton}; }

    DialogKeys keys_{DialogKeys::Axis::Horizontal};
    std::uint64_t shownFrame_ = 0;
};

} // namespace tw
