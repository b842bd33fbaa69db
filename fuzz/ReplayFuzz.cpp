// libFuzzer target: replay and recording files. A replay that parses keeps its header in range,
// and every frame it plays (repeats unrolled) comes back the same from its own text form.
#include "engine/input/InputRecorder.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using eng::InputRecorder;
using fuzzcheck::check;

namespace {

// Compares every field that a frame's text must preserve. `repeat` is left out here; the caller
// checks separately that it is 1.
bool same(const InputRecorder::Frame& a, const InputRecorder::Frame& b) {
    const eng::InputState &x = a.input, &y = b.input;
    // Floats are compared by their bits: a NaN equals itself this way, and 0 differs from -0,
    // which == would get wrong for an exact round trip.
    auto bits = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    return a.steps == b.steps && a.pause == b.pause && a.width == b.width && a.height == b.height &&
           a.asyncDone == b.asyncDone && x.touchCount == y.touchCount && x.touch.phase == y.touch.phase &&
           bits(x.touch.position.x) == bits(y.touch.position.x) &&
           bits(x.touch.position.y) == bits(y.touch.position.y) &&
           bits(x.touch.deltaPosition.x) == bits(y.touch.deltaPosition.x) &&
           bits(x.touch.deltaPosition.y) == bits(y.touch.deltaPosition.y) &&
           bits(x.pointerPosition.x) == bits(y.pointerPosition.x) &&
           bits(x.pointerPosition.y) == bits(y.pointerPosition.y) && x.pointerDown == y.pointerDown &&
           x.pointerHeld == y.pointerHeld && x.pointerUp == y.pointerUp && x.keysDown == y.keysDown &&
           x.touchScreenUsed == y.touchScreenUsed && x.keyboardPresent == y.keyboardPresent;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto replay = InputRecorder::parseReplay(text, "fuzz", why);
    if (!replay) {
        // A refusal must come with a reason.
        check(!why.empty());
        return 0;
    }
    const InputRecorder::Header& h = replay->header();
    check(h.fixedRate >= 1 && h.fixedRate <= InputRecorder::MAX_FIXED_RATE);
    check(h.width >= 1 && h.width <= InputRecorder::MAX_SIDE && h.height >= 1 &&
          h.height <= InputRecorder::MAX_SIDE);
    for (const auto& [key, value] : h.tags) {
        check(!key.empty() && key.find_first_of(" \t\n=") == std::string::npos);
        // Each listed tag must also be reachable through the lookup by key.
        check(h.tag(key) != nullptr);
    }
    // Repeats are unrolled by next(); a long run is cut short, its count is still checked.
    std::size_t played = 0;
    while (auto f = replay->next()) {
        // A frame may hold zero fixed steps, but a played frame stands for itself alone, so its
        // repeat is 1.
        check(f->repeat == 1 && f->steps >= 0 && f->steps <= InputRecorder::MAX_STEPS_PER_FRAME);
        check(f->pause >= -1 && f->pause <= 1);
        // The size limits apply only when the width is not zero.
        check(f->width == 0 || (f->width <= InputRecorder::MAX_SIDE && f->height >= 1));
        const auto back = InputRecorder::parseFrame(InputRecorder::formatFrame(*f));
        // `back` is tested first because a failed parse leaves nothing to dereference.
        check(back && same(*back, *f));
        // Keeps one input from taking too long: a short text with a large repeat count can unroll
        // into a great many frames.
        if (++played == 20000) break;
    }
    // A replay of 5 frames must yield exactly 5; one of a million stops at 20000 and passes by the
    // first condition.
    check(played == 20000 || played == replay->frameCount());
    return 0;
}
