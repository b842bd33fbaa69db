// Every scene and dialog framed on the screen shapes players have: 4:3, 16:9 and 21:9. What the
// scenes draw must lie inside the window, whatever its shape; only the pictures that cover the
// view on purpose (backdrops, the dark sheet behind dialogs, the transition cover and curtain,
// which wait off screen) may reach past it. Checked on the draw list of a headless engine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "game/core/GameController.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/ExitDialog.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/Settings.h"
#include "game/ui/TitleScreen.h"
#include "game/ui/ClearData.h"
#include "game/ui/UIController.h"
#include "scenes/Scenes.h"
#include "templates/ScreenTemplates.h"
#include "tests/game/ui/TitleScreenTestSupport.h"

namespace {

struct Shape {
    int width, height;
};

bool coversOnPurpose(const eng::DrawItem& it) {
    const std::string& n = it.sprite->name;
    for (const char* p : {"/backdrop", "ui/darken", "ui/transition_cover", "ui/curtain_", "ui/video_overlay"})
        if (n.find(p) != std::string::npos) return true;
    return it.layer == tw::screenLayer::BACKDROP;
}

class ScreenFraming : public twtest::ScreenTest, public testing::WithParamInterface<Shape> {
protected:
    eng::Engine& startScenes() {
        eng::EngineConfig cfg = config();
        cfg.width = GetParam().width;
        cfg.height = GetParam().height;
        engine_ = std::make_unique<eng::Engine>(cfg);
        tw::registerScenes(*engine_, {});
        return *engine_;
    }
    // What lies outside the window, by sprite name, in the current frame's draw list (the
    // scene's world pictures excepted when `overlayOnly`: the game's levels run past the view).
    std::vector<std::string> outside(bool overlayOnly = false) {
        engine_->buildDrawList();
        const eng::DrawList& dl = engine_->drawList();
        std::vector<std::string> out;
        for (const eng::DrawItem& it : dl.items) {
            if (!it.sprite || coversOnPurpose(it)) continue;
            if (overlayOnly && it.sprite->name.rfind("ui/", 0) != 0) continue;
            for (const eng::Vec2& c : it.corners)
                if (c.x < -0.5f || c.y < -0.5f || c.x > dl.width + 0.5f || c.y > dl.height + 0.5f) {
                    out.push_back(it.sprite->name);
                    break;
                }
        }
        return out;
    }
    // The picture is drawn this frame: the check above looked at something.
    bool drawn(const std::string& name) {
        engine_->buildDrawList();
        for (const eng::DrawItem& it : engine_->drawList().items)
            if (it.sprite && it.sprite->name == name) return true;
        return false;
    }
    static std::string join(const std::vector<std::string>& v) {
        std::string s;
        for (const std::string& n : v) s += n + " ";
        return s;
    }
};

TEST_P(ScreenFraming, IntroTitleAndItsDialogsAndTheEndingFitTheScreen) {
    eng::Engine& e = startScenes();
    e.loadSceneNow(tw::firstSceneName());
    frames(120);
    EXPECT_TRUE(drawn("vornale_intro/vornale_intro_59"));
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "intro: " << join(outside());

    e.loadSceneNow("TitleScreen");
    frames(200); // the title settles on its last picture
    tw::TitleScreen* t = find<tw::TitleScreen>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(drawn("title_screen_new/intro_frames_69"));
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "title: " << join(outside());
    t->settings->open();
    frames(10);
    EXPECT_TRUE(drawn("ui/settings_panel"));
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "settings: " << join(outside());
    t->clearData->open();
    frames(2);
    EXPECT_TRUE(drawn("ui/clear_data_panel"));
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "clear data: " << join(outside());
    t->clearData->close();
    t->settings->close();
    t->exitDialog->open();
    frames(2);
    EXPECT_TRUE(drawn("ui/quit_panel"));
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "exit: " << join(outside());

    e.loadSceneNow("Ending");
    frames(700); // both sequences and the percentage
    EXPECT_TRUE(drawn("ui/percentage_panel"));
    EXPECT_EQ(outside(), std::vector<std::string>{}) << "ending: " << join(outside());
}

TEST_P(ScreenFraming, TheGamesOverlayAndDialogsFitTheScreen) {
    eng::Engine& e = startScenes();
    e.loadSceneNow("Game");
    frames(90);
    tw::GameController* gc = tw::GameController::instance;
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(gc->ui, nullptr);
    EXPECT_TRUE(drawn("ui/gem_counter"));
    EXPECT_EQ(outside(true), std::vector<std::string>{}) << "overlay: " << join(outside(true));
    gc->ui->pauseMenu->open();
    frames(40);
    EXPECT_TRUE(drawn("ui/pause_panel"));
    EXPECT_EQ(outside(true), std::vector<std::string>{}) << "pause menu: " << join(outside(true));
    gc->ui->pauseMenu->open(); // closes it
    frames(40);
    gc->ui->levelSelect->activate();
    frames(10);
    EXPECT_TRUE(drawn("ui/level_select_panel"));
    EXPECT_EQ(outside(true), std::vector<std::string>{}) << "level select: " << join(outside(true));
    gc->ui->levelSelect->deactivate();
    gc->ui->checkpoint->open();
    frames(10);
    EXPECT_TRUE(drawn("ui/checkpoint_panel"));
    EXPECT_EQ(outside(true), std::vector<std::string>{}) << "checkpoint: " << join(outside(true));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFraming,
                         testing::Values(Shape{1024, 768}, Shape{1280, 720}, Shape{1920, 1080}, Shape{2520, 1080}),
                         [](const testing::TestParamInfo<Shape>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

} // namespace
