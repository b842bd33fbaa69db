#pragma once
// What the game benchmarks share: a headless run of the real "Game" scene started at a chosen
// checkpoint, a clock on the fixed step that needs no engine hook, a scripted player that keeps
// the dog moving right, and the percentiles the figures are quoted as.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/DrawList.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "game/level/LevelList.h"
#include "game/services/ServicesSetup.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace twbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Sorted copy's value at fraction q (0.5 median, 0.99 the 99th percentile), nearest rank.
inline double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(q * static_cast<double>(v.size()));
    return v[std::min(i, v.size() - 1)];
}

inline double maxOf(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Data folders as the app finds them in a build tree, optionally with the stress fixtures first so
// their files stand in for the level list's names.
inline std::vector<fs::path> dataDirs(bool stressFixtures) {
    std::vector<fs::path> d;
    if (stressFixtures) d.emplace_back(TW_BENCH_FIXTURES_DIR);
    d.emplace_back(TW_BENCH_DATA_DIR);
    d.emplace_back(TW_BENCH_ASSETS_DIR);
    return d;
}

inline fs::path scratchDir(const std::string& what) {
    static int counter = 0;
    fs::path d = fs::temp_directory_path() /
                 ("tw-bench-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The checkpoint levels of the strip: level 0 and every entry with a price.
inline std::vector<int> checkpointLevels() {
    std::vector<int> out;
    for (int i = 0; i < tw::LEVEL_LIST_SIZE; ++i)
        if (i == 0 || tw::LEVEL_LIST[i].cost > 0) out.push_back(i);
    return out;
}

inline bool levelFileExists(const std::vector<fs::path>& dirs, const std::string& name) {
    for (const fs::path& d : dirs)
        if (fs::exists(d / "levels" / (name + ".xml"))) return true;
    return false;
}

// The window the game builds when it starts at `checkpoint`.
inline std::vector<int> windowOf(int checkpoint) {
    std::vector<int> w;
    for (int i = std::max(0, checkpoint - 2); i <= std::min(tw::LEVEL_LIST_SIZE - 1, checkpoint + 2); ++i)
        w.push_back(i);
    return w;
}

// The stress window: five wide levels of the fixtures folder, under the names of the window
// around this checkpoint.
inline constexpr int STRESS_CHECKPOINT = 35;

// Notes the time at the start of every fixed step and at the start of every frame's update pass.
// It sits on a kept object created before the scene, so it is first in both passes: the span
// between the two is the whole fixed step (every fixedUpdate, the physics step and its contacts).
class StepClock : public eng::Component {
public:
    void fixedUpdate() override {
        stepStart_ = Clock::now();
        ++steps_;
    }
    void update() override {
        if (steps_ == seenSteps_) {
            lastStepUs = -1;
            return;
        }
        seenSteps_ = steps_;
        lastStepUs = micros(Clock::now() - stepStart_);
    }
    // Length of this frame's fixed step, or -1 when the frame ran none.
    double lastStepUs = -1;

private:
    Clock::time_point stepStart_{};
    std::uint64_t steps_ = 0, seenSteps_ = 0;
};

struct SessionOptions {
    int checkpoint = 0;
    bool stress = false; // the fixtures' levels stand in for the list's names
    int width = 1280, height = 720;
    bool lockstep = true;
    bool freshSave = false;  // a first run: no progress at all, as a new player starts
    bool firstScene = false; // open the app's first scene instead of "Game"
    std::filesystem::path replayFile, recordFile;
};

// One engine running the real game scene, as the app starts it, from a fresh save at a checkpoint
// whose dog houses are all unlocked (no dialog stops the run) and whose tutorial is done.
class GameSession {
public:
    explicit GameSession(const SessionOptions& o)
        : options_(o)
        , prefsDir_(scratchDir("prefs")) {
        eng::PrefsStore::setLogger([](const std::string&) {});
        eng::EngineConfig c;
        c.headless = true;
        c.lockstep = o.lockstep;
        c.width = o.width;
        c.height = o.height;
        c.mute = true;
        c.quietLog = true;
        c.prefsDir = prefsDir_;
        c.dataDirs = dataDirs(o.stress);
        c.replayFile = o.replayFile;
        c.recordFile = o.recordFile;
        engine = std::make_unique<eng::Engine>(c);
        if (!o.freshSave) {
            eng::PrefsStore& p = engine->prefs();
            p.setInt(tw::progress::LAST_CP, o.checkpoint);
            p.setInt(tw::progress::HAS_SEEN_TUTORIAL, 1);
            for (int i = 0; i < tw::LEVEL_LIST_SIZE; ++i)
                p.setInt(tw::progress::checkpointKey(i), 2);
            p.save();
            p.flush();
        }
        tw::ServicesSetup::install(*engine, {});
        tw::registerScenes(*engine, {});
        eng::Object* clockObj = engine->world().createObject("bench clock");
        clockObj->keepAcrossLoads();
        clock = &clockObj->addComponent<StepClock>();
        engine->loadSceneNow(o.firstScene ? tw::firstSceneName() : "Game");
    }
    ~GameSession() {
        engine.reset();
        eng::PrefsStore::setLogger({});
        std::error_code ec;
        fs::remove_all(prefsDir_, ec);
    }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    tw::GameController* controller() const { return tw::GameController::instance; }
    tw::DogController* dog() const { return controller() ? controller()->dog : nullptr; }
    float dogX() const { return dog() ? dog()->object().worldPosition().x : 0; }
    int levelIndex() const { return tw::GameController::currentLevelIndex; }
    // Levels still building their tiles or links.
    int buildingLevels() const {
        int n = 0;
        for (eng::Object* o : tw::GameController::levels)
            if (o && o->activeInHierarchy())
                if (auto* l = o->getComponent<tw::Level>(); l && l->building) ++n;
        return n;
    }

    std::unique_ptr<eng::Engine> engine;
    StepClock* clock = nullptr;

private:
    SessionOptions options_;
    fs::path prefsDir_;
};

// A player that keeps heading right: a swipe right whenever the dog stands still or its head is
// blocked; when one gets it nowhere, the next of up, right, down, right, left, up. Outside the
// game (intro, title, ending) it taps the middle of the screen once a second. Deterministic, so a
// run repeats.
class RightwardPlayer {
public:
    // The input for the next frame.
    eng::InputState next(GameSession& s) {
        eng::InputState in{};
        in.keyboardPresent = true;
        tw::DogController* d = s.engine->currentScene() == "Game" ? s.dog() : nullptr;
        if (!d) return tap(s, in);
        const eng::Vec3 head = d->getHeadPosition();
        const bool headStill =
            std::abs(head.x - lastHead_.x) < 0.01f && std::abs(head.y - lastHead_.y) < 0.01f;
        lastHead_ = head;
        const bool idle = tw::DogController::state == tw::DogController::STATE::IDLE;
        const bool blocked = tw::DogController::state == tw::DogController::STATE::EXTENDING && headStill;
        if (!idle && !blocked) {
            wait_ = 0;
            return in;
        }
        if (++wait_ < (idle ? 3 : 10)) return in;
        wait_ = 0;
        const float x = s.dogX();
        if (x > bestX_ + 5) {
            tries_ = 0;
            bestX_ = x;
        } else {
            ++tries_;
        }
        static constexpr eng::Key order[] = {eng::Key::Right, eng::Key::Up,   eng::Key::Right, eng::Key::Down,
                                             eng::Key::Right, eng::Key::Left, eng::Key::Up};
        in.keysDown = static_cast<std::uint32_t>(order[tries_ % (sizeof order / sizeof order[0])]);
        return in;
    }

private:
    eng::InputState tap(GameSession& s, eng::InputState in) {
        const int phase = tapClock_++ % 60;
        if (phase > 1) return in;
        const eng::Vec2 centre = s.engine->screenSize() * 0.5f;
        in.pointerPosition = centre;
        in.touchCount = 1;
        in.touch.position = centre;
        in.touch.phase = phase == 0 ? eng::TouchPhase::Began : eng::TouchPhase::Ended;
        in.pointerDown = phase == 0;
        in.pointerHeld = phase == 0;
        in.pointerUp = phase == 1;
        return in;
    }

    int tapClock_ = 0;
    int wait_ = 0, tries_ = 0;
    float bestX_ = -1e9f;
    eng::Vec3 lastHead_{};
};

// One frame of a window run: the fixed step inside it, the whole frame's work without the GPU
// (input, the step, every update, destroys, scene changes, then sorting and building the draw
// list), and the draw-list part alone.
struct FrameSample {
    double stepUs = -1; // -1: the frame ran no fixed step
    double frameUs = 0;
    double drawUs = 0;
    bool streaming = false; // a level was read this frame, or one was building its tiles
    bool reloaded = false;  // the scene started again this frame (the dog died): not streaming
};

// Plays a session frame by frame with the rightward player.
class WindowDriver {
public:
    explicit WindowDriver(GameSession& s)
        : s_(s)
        , controller_(s.controller()) {}

    FrameSample frame() {
        FrameSample f;
        const int levelBefore = s_.levelIndex();
        const bool buildingBefore = s_.buildingLevels() > 0;
        s_.engine->injectInput(player_.next(s_));
        const Clock::time_point t0 = Clock::now();
        s_.engine->runFrame();
        const Clock::time_point t1 = Clock::now();
        s_.engine->buildDrawList();
        const Clock::time_point t2 = Clock::now();
        f.stepUs = s_.clock->lastStepUs;
        f.frameUs = micros(t2 - t0);
        f.drawUs = micros(t2 - t1);
        // The dog died and the scene started again at the checkpoint; the frame after it runs the
        // new scene's first step.
        f.reloaded = s_.controller() != controller_ || reloadedLastFrame_;
        reloadedLastFrame_ = s_.controller() != controller_;
        if (reloadedLastFrame_) {
            controller_ = s_.controller();
            ++reloads;
        }
        f.streaming =
            !f.reloaded && (buildingBefore || s_.levelIndex() != levelBefore || s_.buildingLevels() > 0);
        furthestLevel = std::max(furthestLevel, s_.levelIndex());
        return f;
    }

    int reloads = 0;
    int furthestLevel = 0;

private:
    GameSession& s_;
    tw::GameController* controller_;
    bool reloadedLastFrame_ = false;
    RightwardPlayer player_;
};

// Records a play session from the app's first scene with a new player's save: the scripted
// player for `frames` frames, one fixed step each. The app replays it with --replay FILE.
inline void recordSession(const fs::path& file, int frames) {
    SessionOptions o;
    o.freshSave = true;
    o.firstScene = true;
    o.recordFile = file;
    GameSession s(o);
    RightwardPlayer player;
    for (int i = 0; i < frames; ++i) {
        s.engine->injectInput(player.next(s));
        s.engine->runFrame();
    }
}

// Frames in a replay file, or 0 when it is not one; `steps` gets the fixed steps they hold.
inline long replayFrames(const fs::path& file, long* steps = nullptr) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line.rfind("tumblewag-replay ", 0) != 0) return 0;
    long n = 0, s = 0;
    while (std::getline(in, line)) {
        if (line.size() < 3 || line[0] != 'f') continue;
        ++n;
        s += std::atol(line.c_str() + 2);
    }
    if (steps) *steps = s;
    return n;
}

// Every replay kept in the source tree (tests, assets, benchmarks), longest first.
inline std::vector<std::pair<fs::path, long>> replaysInTree() {
    std::vector<std::pair<fs::path, long>> out;
    const fs::path root = fs::path(TW_BENCH_ASSETS_DIR).parent_path();
    for (const char* dir : {"tests", "assets", "bench"}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root / dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->file_size(ec) < 20) continue;
            const std::string ext = it->path().extension().string();
            if (ext == ".cpp" || ext == ".h" || ext == ".xml" || ext == ".png" || ext == ".wav") continue;
            if (long n = replayFrames(it->path()); n > 0) out.emplace_back(it->path(), n);
        }
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

} // namespace twbench
