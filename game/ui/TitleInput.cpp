/*
 * Marks a frame's input as used by storing the current engine and its frame count, so the mark
 * lapses by itself once the count moves on; without a current engine nothing counts as used and no
 * key is reported.
 */
#include "game/ui/TitleInput.h"

#include "engine/core/Engine.h"
#include "game/ui/DialogKeys.h"

namespace tw {

const void* TitleInput::consumedBy_ = nullptr;
std::uint64_t TitleInput::consumedFrame_ = 0;

void TitleInput::consume() {
    eng::Engine* e = eng::Engine::current();
    if (!e) return;
    consumedBy_ = e;
    consumedFrame_ = e->frameCount();
}

void TitleInput::reset() {
    consumedBy_ = nullptr;
    consumedFrame_ = 0;
}

bool TitleInput::consumed() {
    eng::Engine* e = eng::Engine::current();
    return e && consumedBy_ == e && consumedFrame_ == e->frameCount();
}

bool TitleInput::keyDown(eng::Key key) {
    eng::Engine* e = eng::Engine::current();
    return e && !consumed() && e->input().keyDown(key);
}

SimpleButton* TitleInput::dialogKeys(DialogKeys& keys, const std::vector<SimpleButton*>& buttons) {
    eng::Engine* e = eng::Engine::current();
    if (!e || consumed()) return nullptr;
    const eng::InputState& in = e->input();
    SimpleButton* pressed = keys.update(in, buttons);
    // Marked only after the focus has read the input, and even when no button was pressed, so a
    // bare arrow also silences later callers.
    for (eng::Key k : {eng::Key::Up, eng::Key::Down, eng::Key::Left, eng::Key::Right, eng::Key::Confirm})
        if (in.keyDown(k)) {
            consume();
            break;
        }
    return pressed;
}

} // namespace tw
