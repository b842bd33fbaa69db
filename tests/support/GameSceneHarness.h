#pragma once
// What the headless game-scene harnesses share: the real game controller building fixture levels
// with the real level, object and dog templates, a fresh preferences folder, every clip of the
// sound table as a small WAV of the harness's own, the engine's log captured, and frame-by-frame
// input in lockstep (one fixed step per frame, the step running before the frame's input is read).
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "game/core/Progress.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "templates/DogTemplates.h"
#include "templates/LevelTemplates.h"
#include "templates/PathHazardTemplates.h"
#include "templates/PickupTrapTemplates.h"
#include "templates/PlatformTemplates.h"
#include "tests/support/ControllerTemplates.h"
#include "tests/support/DataDirs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SoundClips.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace tw::testsupport {

struct GameSceneSetup {
    std::string scratch;               // names the folders: tw-<scratch>-prefs-..., tw-<scratch>-clips-...
    std::string fixtures;              // the folder of TUMBLEWAG_TEST_FIXTURES searched first
    std::string wav;                   // every clip of the sound table
    std::string file;                  // level file of every index ...
    std::map<int, std::string> levels; // ... unless named here
    int fixedRate = 60;
    int width = 1280, height = 720;
    bool window = false; // a real window (under a virtual X server), to look at the scene
};

class GameSceneHarness {
public:
    GameSceneHarness(const GameSceneHarness&) = delete;
    GameSceneHarness& operator=(const GameSceneHarness&) = delete;

    GameController& gc() { return *GameController::instance; }
    DogController& dog() { return *GameController::instance->dog; }
    Level& level(int index = 0) {
        Level* l = GameController::getLevel(index);
        if (!l) throw std::runtime_error("no level " + std::to_string(index) + "; log:\n" + log);
        return *l;
    }

    // The components of one kind in a level, in creation order.
    template <class T> std::vector<T*> all(int index = 0) {
        std::vector<T*> out;
        level(index).object().getComponentsInChildren(out);
        return out;
    }
    template <class T> T& first(int index = 0) {
        auto v = all<T>(index);
        if (v.empty()) throw std::runtime_error("no such object in the fixture level; log:\n" + log);
        return *v.front();
    }

    // One frame (one step) with the given input.
    void frame(const eng::InputState& in = {}) {
        engine->injectInput(in);
        engine->runFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // An arrow key pressed this frame: the swipe is handled after this frame's step.
    void key(DogController::DIRECTION d) {
        eng::InputState in;
        in.keysDown = static_cast<std::uint32_t>(keyOf(d));
        frame(in);
    }
    static eng::Key keyOf(DogController::DIRECTION d) {
        using D = DogController::DIRECTION;
        switch (d) {
        case D::UP:
            return eng::Key::Up;
        case D::DOWN:
            return eng::Key::Down;
        case D::LEFT:
            return eng::Key::Left;
        default:
            return eng::Key::Right;
        }
    }
    // Frames until `done` holds after a frame: how many ran, or -1 after `limit`.
    int until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (done()) return i;
        }
        return -1;
    }

    std::string log;
    std::unique_ptr<eng::Engine> engine;

protected:
    // Makes the folders and the clips and captures the log; `start` makes the engine.
    explicit GameSceneHarness(GameSceneSetup setup)
        : setup_(std::move(setup))
        , prefsDir_(setup_.scratch + "-prefs")
        , clipsDir_(setup_.scratch + "-clips") {
        writeSoundClips(clipsDir_.path(), setup_.wav);
        eng::Log::setCapture(&log);
    }
    ~GameSceneHarness() {
        engine.reset();
        eng::Log::setCapture(nullptr);
    }

    // Makes the engine with every level, object and dog template and a "Game" scene that `build`
    // fills, stores the progress, lets `beforeLoad` add what else it needs and loads the scene.
    void start(std::function<void(eng::Engine&)> build, int lastCheckpoint = 0, bool tutorialSeen = true,
               const std::function<void()>& beforeLoad = {}) {
        engine = std::make_unique<eng::Engine>(config());
        registerLevelTemplates(*engine);
        addPlatformComponents(engine->world().templates());
        addPathHazardComponents(engine->world().templates());
        addPickupAndTrapComponents(engine->world().templates());
        registerDogTemplates(*engine);
        engine->registerScene("Game", std::move(build));
        engine->prefs().setInt(progress::LAST_CP, lastCheckpoint);
        engine->prefs().setInt(progress::HAS_SEEN_TUTORIAL, tutorialSeen ? 1 : 0);
        if (beforeLoad) beforeLoad();
        engine->loadSceneNow("Game");
    }

    struct GameScene {
        GameController& gc;
        eng::Object& camera;
    };
    // What every harness's scene holds: settings, a sound manager of kind `Sounds` (none when
    // `withSounds` is false), the camera and the game controller with its templates and the level
    // files of the setup.
    template <class Sounds> GameScene buildGameScene(eng::Engine& e, bool withSounds = true) {
        eng::World& w = e.world();
        w.createObject("GlobalSettings")->addComponent<GlobalSettings>();
        if (withSounds) w.createObject("SoundManager")->addComponent<Sounds>();
        eng::Object* cam = w.createObject("Main Camera");
        cam->setLocalPosition({215, -170, -100});
        cam->addComponent<eng::Camera>().size = 106;

        GameController& gc = w.createObject("GameController")->addComponent<GameController>();
        fillControllerTemplates(gc, w.templates());
        authorDogFields(gc, e);
        for (int i = 0; i < GameController::LEVEL_COUNT; ++i) {
            auto it = setup_.levels.find(i);
            gc.levelParameters[i].name = it != setup_.levels.end() ? it->second : setup_.file;
        }
        return {gc, *cam};
    }

private:
    eng::EngineConfig config() const {
        eng::EngineConfig c;
        c.headless = !setup_.window;
        c.lockstep = true;
        c.fixedRate = setup_.fixedRate;
        c.width = setup_.width;
        c.height = setup_.height;
        c.mute = true;
        c.quietLog = true;
        c.prefsDir = prefsDir_.path();
        if (auto f = fixturesDir(setup_.fixtures)) c.dataDirs.push_back(*f);
        c.dataDirs.push_back(clipsDir_.path());
        for (const std::filesystem::path& d : envDataDirs())
            c.dataDirs.push_back(d);
        return c;
    }

    GameSceneSetup setup_;
    ScratchDir prefsDir_;
    ScratchDir clipsDir_;
};

} // namespace tw::testsupport
