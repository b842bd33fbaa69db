#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/ServicesSetup.h"
#include "game/ui/TransitionController.h"
#include "scenes/IntroScene.h"
#include "scenes/Scenes.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> dataDirs() {
    std::vector<fs::path> dirs;
    if (const char* env = std::getenv("TUMBLEWAG_DATA")) {
        std::stringstream ss(env);
        for (std::string part; std::getline(ss, part, ':');)
            if (!part.empty()) dirs.emplace_back(part);
    }
    return dirs;
}

// The lines of the log that say a name the game asked for does not exist.
std::vector<std::string> missingNames(const std::string& log) {
    std::vector<std::string> out;
    std::stringstream ss(log);
    for (std::string line; std::getline(ss, line);)
        if (line.find("no sprite named") != std::string::npos || line.find("no sound clip named") != std::string::npos ||
            line.find("no object template") != std::string::npos || line.find("no scene named") != std::string::npos)
            out.push_back(line);
    return out;
}

} // namespace

// Every picture, sound, template and scene the game refers to, through every scene and every
// template, must exist in the generated data and the hand-made assets.
TEST(ContentNames, EverySceneAndTemplateFindsWhatItNames) {
    auto dirs = dataDirs();
    ASSERT_FALSE(dirs.empty()) << "TUMBLEWAG_DATA must name the data folders";
    std::string log;
    eng::Log::setCapture(&log);
    const tw::testsupport::ScratchDir prefs("content"); // removed after the engine has finished saving
    {
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.lockstep = true;
        cfg.quietLog = true;
        cfg.dataDirs = dirs;
        cfg.prefsDir = prefs.path();
        eng::Engine e(cfg);
        tw::ServicesSetup::install(e, {});
        tw::registerScenes(e, {});
        for (const char* scene :
             {tw::INTRO_SCENE, tw::TransitionController::TITLE, tw::TransitionController::GAME,
              tw::TransitionController::ENDING}) {
            ASSERT_TRUE(e.hasScene(scene)) << scene;
            e.loadSceneNow(scene);
            for (int i = 0; i < 150; ++i) e.runFrame();
        }
        // Then every template once, built inside a running game scene where they all belong.
        e.loadSceneNow(tw::TransitionController::GAME);
        for (int i = 0; i < 5; ++i) e.runFrame();
        eng::Object* holder = e.world().createObject("template check");
        holder->setLocalPosition({-100000, 100000, 0});
        std::vector<const eng::Template*> all = e.world().templates().all();
        for (const eng::Template* t : all) e.world().instantiate(*t, holder);
        for (int i = 0; i < 3; ++i) e.runFrame();
    }
    eng::Log::setCapture(nullptr);
    ASSERT_NE(log.find("TOTAL GEMS COLLECTED"), std::string::npos) << "the game scene never started:\n" << log;
    std::vector<std::string> missing = missingNames(log);
    std::string joined;
    for (auto& m : missing) joined += m + "\n";
    EXPECT_TRUE(missing.empty()) << joined;
}
