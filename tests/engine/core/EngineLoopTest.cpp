/*
 * Drives headless engines frame by frame and checks the results: fixed-step counts, scene
 * switches, draw order, camera mapping, and input recording and replay. The engines are configured
 * by headless(), and components added to their worlds count or hash the calls they receive. In the
 * replay test one engine records injected input to a file and another plays it back; equal hashes
 * mean both runs observed the same things. The file is then edited to show that the replay obeys
 * it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputRecorder.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Under one folder of this test process, removed when the process ends.
fs::path tempDir(const std::string& name) {
    // Static, so the first call makes the root and later calls share it. A plain local would be
    // destroyed on return, taking the new folder with it.
    static const tw::testsupport::ScratchDir root("engine");
    fs::path d = root / name;
    // Asking for a name again empties its folder, so whatever an earlier caller stored there is
    // lost. A folder that does not exist yet is no error.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Callers adjust the returned config before building the engine from it. Engines that are alive
// together need different names, because tempDir() wipes a folder on reuse.
eng::EngineConfig headless(const std::string& name) {
    eng::EngineConfig c;
    c.headless = true;
    c.mute = true;
    c.quietLog = true;
    c.prefsDir = tempDir(name);
    return c;
}

struct Counter : eng::Component {
    int frames = 0, steps = 0;
    void update() override { ++frames; }
    void fixedUpdate() override { ++steps; }
};

} // namespace

// Without lockstep, expectedSteps is frames / fps * timeScale * fixedRate: 60 frames at 60 fps and
// 120 steps a second give 120. With lockstep each frame runs one step whatever the rates, or none
// at time scale 0.
struct StepCase {
    int fixedRate;
    int fps;
    float timeScale;
    bool lockstep;
    int frames;
    int expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

// The counts are compared exactly, so a frame has to advance game time by 1/fps and not by the
// time the loop really took.
TEST_P(FixedSteps, RunAsManyStepsAsScaledTimeAllows) {
    const StepCase& c = GetParam();
    auto cfg = headless("steps");
    cfg.fixedRate = c.fixedRate;
    cfg.lockstep = c.lockstep;
    eng::Engine e(cfg);
    e.setTargetFrameRate(c.fps);
    e.setTimeScale(c.timeScale);
    auto& counter = e.world().createObject("counter")->addComponent<Counter>();
    for (int i = 0; i < c.frames; ++i) e.runFrame();
    EXPECT_EQ(counter.frames, c.frames) << "frames go on whatever the time scale";
    EXPECT_EQ(counter.steps, c.expectedSteps);
    EXPECT_EQ(e.fixedStepCount(), static_cast<std::uint64_t>(c.expectedSteps));
}

// The 144 fps case tells lockstep apart: by rate alone, 50 frames would allow 50 / 144 * 60, or 20
// whole steps, but lockstep gives 50.
INSTANTIATE_TEST_SUITE_P(Rates, FixedSteps,
                         ::testing::Values(StepCase{60, 60, 1, false, 120, 120}, StepCase{120, 60, 1, false, 60, 120},
                                           StepCase{50, 60, 1, false, 60, 50}, StepCase{60, 30, 1, false, 30, 60},
                                           StepCase{60, 60, 0.5f, false, 120, 60},
                                           StepCase{60, 60, 0, false, 100, 0}, StepCase{60, 60, 2, false, 30, 60},
                                           StepCase{60, 144, 1, true, 50, 50}, StepCase{60, 60, 0, true, 10, 0}));

// With the default rates each frame yields one step, so the total is 10 + 0 + 10. If the paused
// frames had gone on saving up time, the last ten would run more than ten steps.
TEST(EngineLoop, TimeScaleZeroFreezesStepsUntilItReturns) {
    eng::Engine e(headless("pause"));
    auto& counter = e.world().createObject("c")->addComponent<Counter>();
    for (int i = 0; i < 10; ++i) e.runFrame();
    e.setTimeScale(0);
    for (int i = 0; i < 10; ++i) e.runFrame();
    EXPECT_EQ(counter.steps, 10);
    e.setTimeScale(1);
    for (int i = 0; i < 10; ++i) e.runFrame();
    EXPECT_EQ(counter.steps, 20) << "no burst of saved-up steps after a pause";
    EXPECT_EQ(counter.frames, 30);
}

TEST(EngineScenes, LoadReplacesObjectsButKeepsSingletonsAndAsyncCompletesLater) {
    eng::Engine e(headless("scenes"));
    int builtA = 0, builtB = 0;
    e.registerScene("A", [&](eng::Engine& en) {
        ++builtA;
        en.world().createObject("a-thing");
    });
    e.registerScene("B", [&](eng::Engine& en) {
        ++builtB;
        en.world().createObject("b-thing");
    });
    // Unlike loadScene(), this takes effect inside the call: "a-thing" exists before any frame has
    // run.
    e.loadSceneNow("A");
    e.world().createObject("keeper")->keepAcrossLoads();
    e.loadScene("B");
    EXPECT_NE(e.world().findRoot("a-thing"), nullptr) << "a load waits for the end of the frame";
    e.runFrame();
    EXPECT_EQ(e.currentScene(), "B");
    EXPECT_EQ(e.world().findRoot("a-thing"), nullptr);
    EXPECT_NE(e.world().findRoot("keeper"), nullptr);

    auto op = e.loadSceneAsync("A");
    EXPECT_FALSE(op->isDone());
    // The load runs on another thread: give it real time, frame by frame.
    for (int i = 0; i < 5000 && !op->isDone(); ++i) {
        e.runFrame();
        // With 5000 passes of at least 1 ms each, the load gets five seconds or more before the
        // check below fails.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(e.currentScene(), "A");
    // "A" was built once by loadSceneNow() and once by the async load, "B" once by loadScene().
    EXPECT_EQ(builtA, 2);
    EXPECT_EQ(builtB, 1);
    EXPECT_NE(e.world().findRoot("keeper"), nullptr);
}

TEST(EngineDraw, OrderIsLayerThenOrderThenFarthestZFirst) {
    fs::path dir = tempDir("draw");
    {
        // The inner block closes the stream, so the text is on disk before the index is loaded. No
        // t.png is written, so loading has to succeed from the index alone.
        std::ofstream a(dir / "t.atlas");
        a << "# tumblewag atlas 1\nimage t.png 64 64\nsprite sq 0 0 16 16 0.5 0.5 10 10\n";
    }
    // The engine needs a folder other than "draw": headless("draw") would delete the atlas just
    // written.
    eng::Engine e(headless("draw2"));
    ASSERT_TRUE(e.resources().loadAtlasIndex(dir / "t.atlas"));
    const eng::Sprite* sq = e.resources().sprite("sq");
    ASSERT_NE(sq, nullptr);
    eng::Object* cam = e.world().createObject("cam");
    // The size is half the visible height in world units: 720 px / (2 * 100) gives 3.6 px per
    // unit. Half the width is then about 178 units, which puts x = 5000 far outside the view.
    cam->addComponent<eng::Camera>().size = 100;
    struct Spec {
        const char* name;
        int layer, order;
        float z;
    };
    // Created in a scrambled order on purpose.
    for (Spec s : {Spec{"ui", 2, 0, 0}, Spec{"near", 0, 0, 5}, Spec{"far", 0, 0, 40}, Spec{"front-order", 0, 3, 90},
                   Spec{"mid", 0, 0, 10}, Spec{"tie-first", 1, 0, 0}, Spec{"tie-second", 1, 0, 0}}) {
        eng::Object* o = e.world().createObject(s.name);
        o->setLocalPosition({0, 0, s.z});
        auto& r = o->addComponent<eng::SpriteRenderer>(sq, s.layer, s.order);
        (void)r;
    }
    // The next three sprites must not reach the draw list, each for its own reason: inactive
    // object, position out of view, component switched off.
    eng::Object* hidden = e.world().createObject("hidden");
    hidden->addComponent<eng::SpriteRenderer>(sq);
    hidden->setActive(false);
    eng::Object* off = e.world().createObject("offscreen");
    off->setLocalPosition({5000, 0, 0});
    off->addComponent<eng::SpriteRenderer>(sq);
    eng::Object* disabled = e.world().createObject("disabled");
    disabled->addComponent<eng::SpriteRenderer>(sq).enabled = false;

    e.buildDrawList();
    std::vector<std::string> names;
    // Each item is traced back to its object by matching its seq with a renderer's
    // creationOrder().
    for (auto& it : e.drawList().items) {
        for (auto* r : e.renderers())
            if (r->creationOrder() == it.seq) names.push_back(r->object().name);
    }
    // "front-order" has the farthest z, 90, yet follows "near" because order is compared before z.
    // The two ties agree in all three keys and stay in creation order.
    EXPECT_EQ(names, (std::vector<std::string>{"far", "mid", "near", "front-order", "tie-first", "tie-second", "ui"}));
    // The centred 10x10 sprite at the origin covers 50 px around the middle of a 1280x720 screen (3.6 px/unit).
    const eng::DrawItem& first = e.drawList().items.front();
    // The first item is "far", and its z of 40 does not change its size: the corners lie 18 px
    // from the centre, at x 622 and 658 and y 342.
    EXPECT_NEAR(first.corners[0].x, 640 - 5 * 3.6f, 1e-3);
    EXPECT_NEAR(first.corners[0].y, 360 - 5 * 3.6f, 1e-3);
    EXPECT_NEAR(first.corners[2].x, 640 + 5 * 3.6f, 1e-3);
}

TEST(EngineCamera, ScreenToWorldRoundTripsAndUsesABottomLeftOrigin) {
    eng::Engine e(headless("cam"));
    eng::Object* cam = e.world().createObject("cam");
    cam->setLocalPosition({200, -170, 0});
    auto& c = cam->addComponent<eng::Camera>();
    c.size = 106;
    eng::Vec2 centre = c.screenToWorld({640, 360});
    EXPECT_NEAR(centre.x, 200, 1e-3);
    EXPECT_NEAR(centre.y, -170, 1e-3);
    eng::Vec2 topRight = c.screenToWorld({1280, 720});
    EXPECT_NEAR(topRight.y, -170 + 106, 1e-3);
    // Half the width is the size times the aspect ratio, 106 * 16 / 9 = 188.4, so the right edge
    // is near x = 388.4.
    EXPECT_NEAR(topRight.x, 200 + 106 * 1280.0f / 720.0f, 1e-2);
    eng::Vec2 back = c.worldToScreen(topRight);
    EXPECT_NEAR(back.x, 1280, 1e-2);
    EXPECT_NEAR(back.y, 720, 1e-2);
}

namespace {
// Folds everything the game could observe into one number.
struct Hasher : eng::Component {
    std::uint64_t h = 1469598103934665603ull;
    // Multiplying after the xor makes the result depend on the order of the values as well as on
    // the values. Unsigned overflow simply wraps.
    void mix(std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void fixedUpdate() override {
        // One draw per step ties the hash to the seed and to the number of steps run so far.
        mix(static_cast<std::uint64_t>(engine().random().range(0, 1000)));
        mix(engine().fixedStepCount());
    }
    void update() override {
        const eng::InputState& in = engine().input();
        mix(static_cast<std::uint64_t>(in.touchCount));
        mix(static_cast<std::uint64_t>(in.touch.phase));
        // The cast keeps three decimals, so smaller differences go unseen. The value must not be
        // negative, as that conversion to an unsigned type is undefined.
        mix(static_cast<std::uint64_t>(in.touch.position.x * 1000));
        mix(static_cast<std::uint64_t>(in.touch.deltaPosition.y * 1000));
        mix(in.keysDown);
        mix(engine().stepsThisFrame());
        // Time scale changes driven by input make the step count depend on the input history.
        if (in.keyDown(eng::Key::Back)) engine().setTimeScale(engine().timeScale() > 0 ? 0.0f : 1.0f);
        // A background scene load: the frame it takes over on must repeat too.
        if (in.keyDown(eng::Key::Up)) engine().loadSceneAsync("Other");
        mix(engine().world().objectCount());
    }
};
} // namespace

TEST(EngineReplay, ARecordedRunReplaysBitForBit) {
    fs::path dir = tempDir("replay");
    fs::path file = dir / "run.txt";
    // These outlive the block below, where the recording engine and its Hasher are destroyed
    // before the file is replayed.
    std::uint64_t recorded;
    long recordedSteps;
    {
        auto cfg = headless("rec");
        cfg.recordFile = file;
        cfg.fixedRate = 50; // steps and frames out of phase on purpose
        cfg.seed = 99;
        eng::Engine e(cfg);
        e.registerScene("Other", [](eng::Engine& en) { en.world().createObject("other"); });
        eng::Object* ho = e.world().createObject("h");
        // Without this the load of "Other" would remove the object, and the reference h would
        // dangle.
        ho->keepAcrossLoads();
        auto& h = ho->addComponent<Hasher>();
        for (int i = 0; i < 200; ++i) {
            eng::InputState in;
            in.keyboardPresent = true;
            // A touch lasts for the first six of every 40 frames: Began, then five times Moved. At
            // i = 41 its position is (141.25, 207.125).
            if (i % 40 < 6) {
                in.touchCount = 1;
                in.touch.phase = i % 40 == 0 ? eng::TouchPhase::Began : eng::TouchPhase::Moved;
                in.touch.position = {100.25f + i, 200.125f + 7.0f * (i % 40)};
                in.touch.deltaPosition = {0.1f * i, 7.0f};
            }
            // Frame 50 sets the time scale to 0 and frame 80 sets it back to 1, so the recording
            // includes a stretch without steps.
            if (i == 50 || i == 80) in.keysDown = static_cast<std::uint32_t>(eng::Key::Back);
            // The load has the 79 frames after this one to take over; its mark in the file is
            // needed further down.
            if (i == 120) in.keysDown = static_cast<std::uint32_t>(eng::Key::Up);
            e.injectInput(in);
            e.runFrame();
        }
        recorded = h.h;
        recordedSteps = static_cast<long>(e.fixedStepCount());
    }
    auto cfg = headless("play");
    cfg.replayFile = file;
    cfg.seed = 12345; // the replay's own seed wins
    eng::Engine e(cfg);
    e.registerScene("Other", [](eng::Engine& en) { en.world().createObject("other"); });
    eng::Object* ho = e.world().createObject("h");
    ho->keepAcrossLoads();
    auto& h = ho->addComponent<Hasher>();
    // No frame limit is given: the end of the recording ends run(), after 200 frames.
    e.run();
    EXPECT_EQ(e.currentScene(), "Other");
    EXPECT_EQ(e.frameCount(), 200u);
    EXPECT_EQ(static_cast<long>(e.fixedStepCount()), recordedSteps);
    EXPECT_EQ(h.h, recorded);

    // The frame a background load takes over on comes from the recording: move it one frame later
    // and the replay follows the file.
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    int marked = 0;
    // The first line is left alone, and stopping before the last one guarantees that lines[i + 1]
    // exists.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        if (lines[i].size() > 2 && lines[i].compare(lines[i].size() - 2, 2, " a") == 0) {
            lines[i].resize(lines[i].size() - 2);
            lines[i + 1] += " a";
            ++marked;
            // Without the break the next pass would find the mark just moved and push it on again.
            break;
        }
    ASSERT_EQ(marked, 1);
    {
        std::ofstream out(file, std::ios::trunc);
        for (auto& l : lines) out << l << '\n';
    }
    // The first playback engine is still alive and owns "play", so this one gets its own folder.
    auto cfg2 = headless("play2");
    cfg2.replayFile = file;
    eng::Engine e2(cfg2);
    e2.registerScene("Other", [](eng::Engine& en) { en.world().createObject("other"); });
    eng::Object* ho2 = e2.world().createObject("h");
    ho2->keepAcrossLoads();
    auto& h2 = ho2->addComponent<Hasher>();
    e2.run();
    EXPECT_EQ(e2.currentScene(), "Other");
    // The Hasher mixes in the object count each frame: 1 with "h" alone, 2 once "other" exists. A
    // takeover one frame later changes that sequence.
    EXPECT_NE(h2.h, recorded);
}

TEST(EngineReplay, MalformedFramesAreRejected) {
    using R = eng::InputRecorder;
    EXPECT_TRUE(R::parseFrame("f 1 0 3 0 0 0 0 0 0 16 0"));
    // Each entry spoils the good line above in one way, such as a wrong tag, a number out of
    // range, missing fields, trailing text or an incomplete "r" part.
    for (const char* bad : {"", "g 1 0 3 0 0 0 0 0 0 16 0", "f -1 0 3 0 0 0 0 0 0 16 0", "f 1 0 9 0 0 0 0 0 0 16 0",
                            "f 1 0 3 0 0", "f 1 0 3 0 0 0 0 0 0 16 0 zz", "f 1 0 3 0 0 0 0 0 0 16 0 r 5",
                            "f 1 0 3 0 0 0 0 0 0 16 0 r 0 0", "f 1 0 3 0 0 0 0 0 0 16 0 r 99999 600",
                            "f 1 0 3 0 0 0 0 0 0 16 0 p 2", "f 1001 0 3 0 0 0 0 0 0 16 0"}) {
        EXPECT_FALSE(R::parseFrame(bad)) << bad;
    }
    eng::InputRecorder::Frame f;
    f.steps = 2;
    f.input.touchCount = 1;
    // These values need a format that keeps every float digit: six fixed decimals would turn 1e-7
    // into 0, and six significant digits would turn 123456.789 into 123457. The checks below
    // therefore compare exactly.
    f.input.touch.position = {0.1f, 1e-7f};
    f.input.touch.deltaPosition = {123456.789f, -3.3f};
    f.pause = 1;
    f.width = 800;
    f.height = 600;
    auto back = R::parseFrame(R::formatFrame(f));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->input.touch.position.y, f.input.touch.position.y);
    EXPECT_EQ(back->input.touch.deltaPosition.x, f.input.touch.deltaPosition.x);
    EXPECT_EQ(back->pause, 1);
    EXPECT_EQ(back->width, 800);
}
