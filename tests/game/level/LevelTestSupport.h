#pragma once
// A headless engine with its own progress folder and the fixture levels, and a game controller
// built the way the game scene builds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "game/level/Level.h"
#include "templates/LevelTemplates.h"
#include "tests/support/ControllerTemplates.h"
#include "tests/support/ScratchDir.h"

namespace tw::test {

namespace fs = std::filesystem;

// The source tree, found from this file when the test environment does not say.
inline fs::path sourceRoot() { return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path(); }

// Fixtures first, then the build's generated data and assets/.
inline std::vector<fs::path> dataDirs() {
    std::vector<fs::path> dirs;
    const char* f = std::getenv("TUMBLEWAG_TEST_FIXTURES");
    dirs.emplace_back(f && *f ? fs::path(f) : sourceRoot() / "tests" / "fixtures");
    const char* d = std::getenv("TUMBLEWAG_DATA");
    if (!d || !*d) dirs.push_back(sourceRoot() / "assets");
    if (d && *d) {
        std::string s = d;
        std::size_t pos = 0;
        while (pos <= s.size()) {
            std::size_t colon = s.find(':', pos);
            std::string part = s.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
            if (!part.empty()) dirs.emplace_back(part);
            if (colon == std::string::npos) break;
            pos = colon + 1;
        }
    }
    return dirs;
}

class GameHarness {
public:
    // `withTemplates` false leaves every registration to the caller (registerScenes, say):
    // registering a template twice is not a no-op.
    explicit GameHarness(const std::string& name, int width = 1280, int height = 720, bool withTemplates = true)
        : prefsDir_(testing::TempDir(), "spine-" + name) {
        eng::Log::setCapture(&log);
        engine = std::make_unique<eng::Engine>(makeConfig(width, height));
        if (withTemplates) registerLevelTemplates(*engine);
    }
    ~GameHarness() {
        engine.reset();
        eng::Log::setCapture(nullptr);
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    eng::PrefsStore& prefs() { return engine->prefs(); }
    eng::World& world() { return engine->world(); }

    // Builds camera, settings and controller in one batch, as a scene load does; `configure`
    // runs before the controller's start-up (to point levels at fixture files, say).
    GameController& start(const std::function<void(GameController&)>& configure = {}) {
        eng::World::Batch batch(world());
        world().createObject("GlobalSettings")->addComponent<GlobalSettings>();
        eng::Object* cam = world().createObject("Main Camera");
        cam->setLocalPosition({0, -170, -100});
        camera = &cam->addComponent<eng::Camera>();
        eng::Object* o = world().createObject("GameController");
        GameController& gc = o->addComponent<GameController>();
        fillFromTemplates(gc);
        if (configure) configure(gc);
        controller = &gc;
        return gc;
    }

    void fillFromTemplates(GameController& gc) { testsupport::fillControllerTemplates(gc, world().templates()); }

    // Every index of the list reads the same fixture file.
    static void allLevels(GameController& gc, const std::string& file) {
        for (auto& p : gc.levelParameters) p.name = file;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame();
    }

    std::string log;
    std::unique_ptr<eng::Engine> engine;
    GameController* controller = nullptr;
    eng::Camera* camera = nullptr;

private:
    eng::EngineConfig makeConfig(int width, int height) {
        eng::EngineConfig c;
        c.headless = true;
        c.lockstep = true;
        c.width = width;
        c.height = height;
        c.prefsDir = prefsDir_.path();
        c.dataDirs = dataDirs();
        c.quietLog = true;
        return c;
    }
    testsupport::ScratchDir prefsDir_; // removed after the engine (reset in the destructor's body)
};

} // namespace tw::test
