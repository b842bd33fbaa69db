/*
 * Pushes made-up SDL events into the queue and checks the eng::InputState that the platform's
 * poll() makes of them, one poll standing for one frame. The fixture opens a windowed engine, and
 * its helpers only queue events, so nothing shows in `in` before the next poll(). Since `in` is
 * carried from poll to poll, the tests also poll with no new events, to see a touch turn
 * stationary or vanish and a key press lapse.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "tests/support/ScratchDir.h"

namespace {

// The members are public because the key test's lambdas reach the helpers through an
// InputMapping&, which C++ would refuse for protected members even inside the class that TEST_F
// derives.
class InputMapping : public ::testing::Test {
public:
    void SetUp() override {
        eng::EngineConfig cfg;
        cfg.headless = false;
        cfg.mute = true;
        cfg.quietLog = true;
        cfg.width = 640;
        cfg.height = 480;
        cfg.prefsDir = prefs_.path();
        engine = std::make_unique<eng::Engine>(cfg);
        // A failed ASSERT in SetUp keeps gtest from running the test body.
        ASSERT_FALSE(engine->platform().isHeadless()) << "needs a display (run under xvfb-run)";
        engine->platform().poll(in); // drain the window's own start-up events
        in = {};
        // Polls once more from the blank state, so that a test starts without leftovers of the
        // start-up events in `in`.
        engine->platform().poll(in);
    }

    eng::Platform::Events poll() { return engine->platform().poll(in); }

    // SDL_Event is a union, so the type decides whether its motion or its button part is filled.
    // `which` tells an ordinary mouse (0) from the mouse events SDL derives from a touch
    // (SDL_TOUCH_MOUSEID).
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // One fixed id ties down, motion and up to the same finger. x and y are fractions of the
        // window from 0 to 1, not pixels.
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void key(SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    void pad(Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        SDL_PushEvent(&e);
    }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    tw::testsupport::ScratchDir prefs_{"input"}; // outlives the engine
    std::unique_ptr<eng::Engine> engine;
    eng::InputState in{};
};

} // namespace

TEST_F(InputMapping, AMouseDragIsATouchWithUpwardMovementPositive) {
    float h = engine->screenSize().y;
    mouse(SDL_MOUSEBUTTONDOWN, 100, 300);
    poll();
    ASSERT_EQ(in.touchCount, 1);
    EXPECT_EQ(in.touch.phase, eng::TouchPhase::Began);
    EXPECT_TRUE(in.pointerDown);
    // Window rows count down from the top, touch positions up from the bottom: row 300 of 480
    // leaves 180/480 of the screen height.
    EXPECT_FLOAT_EQ(in.touch.position.y, h - 300.0f * h / 480.0f);

    // Both motions fall into one poll and must add up: 300 to 280 to 260 is 40 rows, where the
    // last event alone would give 20.
    mouse(SDL_MOUSEMOTION, 100, 280);
    mouse(SDL_MOUSEMOTION, 100, 260);
    poll();
    EXPECT_EQ(in.touch.phase, eng::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.touch.deltaPosition.y, 40.0f * h / 480.0f) << "screen up is positive";
    EXPECT_FALSE(in.pointerDown);
    EXPECT_TRUE(in.pointerHeld);

    poll();
    EXPECT_EQ(in.touch.phase, eng::TouchPhase::Stationary);

    mouse(SDL_MOUSEBUTTONUP, 100, 260);
    poll();
    EXPECT_EQ(in.touchCount, 1);
    EXPECT_EQ(in.touch.phase, eng::TouchPhase::Ended);
    EXPECT_TRUE(in.pointerUp);
    poll();
    EXPECT_EQ(in.touchCount, 0);
    EXPECT_FALSE(in.touchScreenUsed) << "a mouse is not a touch screen";
}

TEST_F(InputMapping, DownAndUpInOneFrameEndNextFrame) {
    mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
    mouse(SDL_MOUSEMOTION, 50, 10);
    mouse(SDL_MOUSEBUTTONUP, 50, 10);
    // One poll takes all three events but reports only Began; the release is held back for the
    // next poll, so even a quick tap has a frame for its start and one for its end.
    poll();
    EXPECT_EQ(in.touch.phase, eng::TouchPhase::Began);
    poll();
    EXPECT_EQ(in.touchCount, 1);
    EXPECT_EQ(in.touch.phase, eng::TouchPhase::Ended);
    poll();
    EXPECT_EQ(in.touchCount, 0);
}

TEST_F(InputMapping, ARealTouchCountsOnceEvenWithItsMouseEcho) {
    // The echo arrives first on purpose: taking it would start the touch as a mouse drag.
    mouse(SDL_MOUSEBUTTONDOWN, 320, 240, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    poll();
    ASSERT_EQ(in.touchCount, 1);
    EXPECT_EQ(in.touch.phase, eng::TouchPhase::Began);
    EXPECT_TRUE(in.touchScreenUsed);
    mouse(SDL_MOUSEMOTION, 320, 100, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERMOTION, 0.5f, 0.4f);
    poll();
    EXPECT_EQ(in.touch.phase, eng::TouchPhase::Moved);
    // The finger rose by 0.5 - 0.4 = 0.1 of the height. The echo went from row 240 to 100, about
    // 0.29 of it, so a delta taken from the echo would fail here.
    EXPECT_NEAR(in.touch.deltaPosition.y, 0.1f * engine->screenSize().y, 1e-3) << "the echo must not move it";
    finger(SDL_FINGERUP, 0.5f, 0.4f);
    mouse(SDL_MOUSEBUTTONUP, 320, 100, SDL_TOUCH_MOUSEID);
    poll();
    EXPECT_EQ(in.touch.phase, eng::TouchPhase::Ended);
    poll();
    EXPECT_EQ(in.touchCount, 0);
}

TEST_F(InputMapping, KeysAndGamepadButtonsGoDownOnce) {
    struct Case {
        const char* what;
        std::function<void(InputMapping&)> send;
        eng::Key expected;
    };
    const Case cases[] = {
        {"up arrow", [](InputMapping& t) { t.key(SDLK_UP); }, eng::Key::Up},
        {"left arrow", [](InputMapping& t) { t.key(SDLK_LEFT); }, eng::Key::Left},
        {"escape", [](InputMapping& t) { t.key(SDLK_ESCAPE); }, eng::Key::Back},
        {"android back", [](InputMapping& t) { t.key(SDLK_AC_BACK); }, eng::Key::Back},
        {"enter", [](InputMapping& t) { t.key(SDLK_RETURN); }, eng::Key::Confirm},
        {"d-pad down", [](InputMapping& t) { t.pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }, eng::Key::Down},
        {"d-pad right", [](InputMapping& t) { t.pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); }, eng::Key::Right},
        {"pad B", [](InputMapping& t) { t.pad(SDL_CONTROLLER_BUTTON_B); }, eng::Key::Back},
        {"pad back", [](InputMapping& t) { t.pad(SDL_CONTROLLER_BUTTON_BACK); }, eng::Key::Back},
        {"pad A", [](InputMapping& t) { t.pad(SDL_CONTROLLER_BUTTON_A); }, eng::Key::Confirm},
    };
    for (const Case& c : cases) {
        c.send(*this);
        poll();
        EXPECT_EQ(in.keysDown, static_cast<std::uint32_t>(c.expected)) << c.what;
        // No key-up was sent in between, so this shows that keysDown holds new presses, not held
        // keys.
        poll();
        EXPECT_EQ(in.keysDown, 0u) << c.what << ": a key goes down in one frame only";
    }
    key(SDLK_UP, true);
    poll();
    EXPECT_EQ(in.keysDown, 0u) << "auto-repeat is not a new key press";
    EXPECT_TRUE(in.keyboardPresent);
}

TEST_F(InputMapping, FocusLossPausesOnceAndFocusBackResumes) {
    // pause is 1 to pause, -1 to resume and 0 for no change. Two reasons to pause in one poll
    // still give 1, not 2.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(poll().pause, 1);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(poll().pause, 0) << "already paused";
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(poll().pause, -1);
}
