/*
 * Hands the engine to the browser, which calls frame() until the engine stops or the frame limit
 * runs out; the page is then told.
 */
#include "engine/platform/WebMainLoop.h"

#include <emscripten.h>

#include "engine/core/Engine.h"

extern "C" void tw_web_stopped();

namespace eng {
namespace {

struct Loop {
    Engine* engine = nullptr;
    long framesLeft = -1;
};

void frame(void* arg) {
    auto& loop = *static_cast<Loop*>(arg);
    const bool more = loop.engine->runFrame();
    if (loop.framesLeft > 0) --loop.framesLeft;
    if (!more || loop.framesLeft == 0) {
        emscripten_cancel_main_loop();
        tw_web_stopped();
    }
}

} // namespace

int runOnBrowserFrames(Engine& engine, long maxFrames) {
    // Static because emscripten's simulated endless loop abandons this function's stack, while
    // frame() goes on using the object through its pointer.
    static Loop loop;
    loop = {&engine, maxFrames};
    if (maxFrames == 0) {
        tw_web_stopped();
        return 0;
    }
    // 0 frames per second: the browser's own frame callback (requestAnimationFrame) sets the pace.
    emscripten_set_main_loop_arg(frame, &loop, 0, 1);
    return 0;
}

} // namespace eng
