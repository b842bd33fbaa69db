/*
 * Shows the quit question over the title and turns the answer into a quit or a return. open()
 * darkens the title and switches off its play button and cog, and close() undoes exactly that, so
 * the two must stay matched. update() reads buttons and keys from the frame after opening.
 */
#include "game/ui/ExitDialog.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TitleInput.h"
#include "game/ui/TitleScreen.h"

namespace tw {

void ExitDialog::awake() { keys_.reset(buttons()); }

bool ExitDialog::isOpen() const { return object().activeSelf(); }

void ExitDialog::open() {
    // Asking again while it shows changes nothing, so the focus and the noted frame are kept.
    if (isOpen()) return;
    object().setActive(true);
    shownFrame_ = engine().frameCount();
    // Clears states left from an earlier showing, which update() could otherwise take for an
    // answer.
    for (SimpleButton* b : buttons())
        if (b) {
            b->pressed = false;
            b->down = false;
        }
    keys_.reset(buttons());
    if (titleScreen) {
        if (titleScreen->darkenBackground) titleScreen->darkenBackground->setActive(true);
        if (titleScreen->playButton) titleScreen->playButton->setClickable(false);
        if (titleScreen->cog) titleScreen->cog->setClickable(false);
    }
}

void ExitDialog::close() {
    keys_.reset(buttons());
    object().setActive(false);
    if (titleScreen) {
        if (titleScreen->darkenBackground) titleScreen->darkenBackground->setActive(false);
        if (titleScreen->playButton) titleScreen->playButton->setClickable(true);
        if (titleScreen->cog) titleScreen->cog->setClickable(true);
    }
}

void ExitDialog::update() {
    // The frame it opened in: the key or release that asked is not also an answer.
    if (engine().frameCount() == shownFrame_) return;
    const SimpleButton* keyed = TitleInput::dialogKeys(keys_, buttons());
    auto took = [keyed](SimpleButton* b) { return b && (b->isPressed() || b == keyed); };
    // Tested before "yes", so if both are pressed in one frame the game goes on.
    if (took(noButton)) {
        close();
        return;
    }
    if (took(yesButton)) {
        // Closed first, so the title has its buttons and brightness back before Quit() runs.
        // Without a title screen the engine is told to quit directly.
        close();
        if (titleScreen)
            titleScreen->Quit("");
        else
            engine().quit();
        return;
    }
    if (TitleInput::keyDown(eng::Key::Back)) {
        TitleInput::consume();
        close();
    }
}

} // namespace tw
