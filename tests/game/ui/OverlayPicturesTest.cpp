// The pause menu, the level select and the checkpoint dialog over a running game, as drawn: the
// draw list is checked headless; with TW_UI_SCREENSHOTS set to a folder and a display, the same
// scenes also run in a real window and are saved there as PNG files for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "game/core/Progress.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/PauseMenu.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using uitest::UiHarness;

// play() and check() both switch on this value, so a new scene needs a case in each of them.
enum class Scene { PauseMenu, LevelSelect, Checkpoint };

// The file text also names the harness, the prefs folder, the PNG and the test itself. It
// therefore has to be unique and made only of letters, digits and underscores, which is what
// GoogleTest accepts in a parameter name.
struct Shot {
    Scene scene;
    const char* file;
};

// Returns the first item in list order with that sprite name, or null. The pointer leads into
// dl.items, so it holds only as long as the list is not rebuilt. On a miss, index keeps the value
// it had.
const eng::DrawItem* find(const eng::DrawList& dl, const std::string& sprite, int* index = nullptr) {
    for (std::size_t i = 0; i < dl.items.size(); ++i)
        if (dl.items[i].sprite && dl.items[i].sprite->name == sprite) {
            if (index) *index = static_cast<int>(i);
            return &dl.items[i];
        }
    return nullptr;
}

// Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre even for a rotated
// picture.
eng::Vec2 centre(const eng::DrawItem& it) {
    return (it.corners[0] + it.corners[2]) * 0.5f;
}

class OverlayPictures : public testing::TestWithParam<Shot> {
protected:
    // The game with a dog on its floor, 37 gems, dog houses known at 0, 5 and 9 (0 and 9 open).
    void play(UiHarness& h) {
        // The prefs are written before h.start, so the game finds them already in place when it
        // comes up.
        h.prefs().setInt(progress::TOTAL_GEMS, 37);
        h.prefs().setInt(progress::HAS_SEEN_TUTORIAL, 1);
        h.prefs().setInt(progress::LAST_CP, 1);
        h.prefs().setInt(progress::gemsCollectedKey(0), 12);
        GameController& gc = h.start([&](GameController& g) { authorDogFields(g, h.engine()); }, "dog_level");
        h.frames(40);
        // The states are replaced only after the game has run its first frames, so nothing written
        // during the start can show in the picture.
        gc.checkpoints.assign(GameController::LEVEL_COUNT, 0);
        gc.checkpoints[0] = gc.checkpoints[9] = progress::CHECKPOINT_UNLOCKED;
        gc.checkpoints[1] = gc.checkpoints[5] = progress::CHECKPOINT_LOCKED;
        switch (GetParam().scene) {
        case Scene::PauseMenu: h.ui().pauseMenu->open(); break;
        case Scene::LevelSelect:
            // The way a player gets there: the pause menu's restart button.
            gc.lastCheckPointLevel = 0;
            h.ui().pauseMenu->open();
            // Longer than the menu needs to slide in, so the restart button stands still when it
            // is tapped.
            h.frames(60);
            h.tap(*h.ui().pauseMenu->restartButton);
            // The level select appears only some frames after the tap. The wait is capped at 40 so
            // that a dialog that fails to come ends in a failed check and not in an endless loop.
            for (int f = 0; f < 40 && !h.ui().levelSelect->object().activeSelf(); ++f) h.frames(1);
            h.frames(8);
            h.tap(*h.ui().levelSelect->rightButton); // to the locked one at 5
            break;
        case Scene::Checkpoint:
            // The dog swiped its way onto the dog house: the start logo has gone.
            gc.transition->remove();
            h.frames(30);
            h.ui().checkpoint->open();
            break;
        }
        h.frames(60);
        // Built after the last frame, so that check() reads the state in which everything has come
        // to rest.
        h.engine().buildDrawList();
    }

    // Has to stay void, because a failed ASSERT returns from it. That return leaves only this
    // method: the test body goes on after the call.
    void check(const eng::DrawList& dl) {
        const eng::Vec2 mid{dl.width / 2.0f, dl.height / 2.0f};
        int torso = -1, panel = -1;
        ASSERT_NE(find(dl, "ui/gem_counter"), nullptr) << "the HUD is up";
        ASSERT_NE(find(dl, "ui/cog_up"), nullptr);
        switch (GetParam().scene) {
        case Scene::PauseMenu: {
            const eng::DrawItem* p = find(dl, "ui/pause_panel", &panel);
            ASSERT_NE(p, nullptr);
            EXPECT_NEAR(centre(*p).x, mid.x, 1);
            ASSERT_NE(find(dl, "ui/curtain_torso", &torso), nullptr) << "the curtain lies behind the menu";
            // List order is drawing order, so a smaller index means further back.
            EXPECT_LT(torso, panel);
            const eng::DrawItem& t = dl.items[static_cast<std::size_t>(torso)];
            // Corner 0 is the top left and corner 2 the bottom right. One at or before 0 and the
            // other at or past the width and height means the curtain leaves no strip of the game
            // uncovered.
            EXPECT_LE(t.corners[0].x, 0);
            EXPECT_GE(t.corners[2].x, dl.width);
            EXPECT_LE(t.corners[0].y, 0);
            EXPECT_GE(t.corners[2].y, dl.height);
            for (const char* b : {"ui/pause_continue_up", "ui/pause_restart_up", "ui/pause_exit_up"})
                EXPECT_NE(find(dl, b), nullptr) << b;
            break;
        }
        case Scene::LevelSelect: {
            const eng::DrawItem* p = find(dl, "ui/level_select_panel", &panel);
            ASSERT_NE(p, nullptr);
            EXPECT_NEAR(centre(*p).x, mid.x, 1);
            // Null is the wanted result here: a picture that is not drawn has no entry in the
            // list.
            EXPECT_EQ(find(dl, "ui/curtain_torso"), nullptr) << "the curtain has slid away";
            EXPECT_NE(find(dl, "ui/level_select_go_grey"), nullptr) << "dog house 5 is locked";
            EXPECT_NE(find(dl, "text/digit_2"), nullptr) << "the second dog house seen";
            break;
        }
        case Scene::Checkpoint: {
            const eng::DrawItem* p = find(dl, "ui/checkpoint_panel", &panel);
            ASSERT_NE(p, nullptr);
            EXPECT_NEAR(centre(*p).x, mid.x, 1);
            // y grows downwards in the draw list, so a smaller value is higher on the screen.
            EXPECT_LT(centre(*p).y, mid.y) << "a little above the middle";
            EXPECT_NE(find(dl, "ui/checkpoint_pay_up"), nullptr);
            EXPECT_NE(find(dl, "text/digit_5"), nullptr) << "the price of level 1";
            break;
        }
        }
        // Every overlay picture is drawn over the world.
        for (std::size_t i = 0; i < dl.items.size(); ++i)
            if (dl.items[i].sprite && dl.items[i].sprite->name.rfind("ui/", 0) == 0) {
                // rfind with position 0 can match only at the very start of the name, so ui/cog_up
                // is tested here and text/digit_5 is not.
                EXPECT_EQ(dl.items[i].layer, UI_SORTING_LAYER) << dl.items[i].sprite->name;
            }
    }
};

TEST_P(OverlayPictures, DrawnOverTheGame) {
    UiHarness h(GetParam().file);
    play(h);
    // The same counter is asserted again inside check(), which matters for the window run below,
    // where no skip comes first.
    if (!find(h.engine().drawList(), "ui/gem_counter")) GTEST_SKIP() << "no generated art in the data folders";
    check(h.engine().drawList());

    const char* dir = std::getenv("TW_UI_SCREENSHOTS");
    // Without both variables the test ends here, and its result rests on the headless checks
    // alone.
    if (!dir || !std::getenv("DISPLAY")) return;
    // The first harness lives until the end of the test, so this one gets a different name.
    UiHarness w(std::string(GetParam().file) + "-window");
    const fs::path prefs = fs::path(testing::TempDir()) / (std::string("tw-ui-shot-") + GetParam().file);
    // Prefs left by an earlier run would change how the game starts. remove_all does not fail when
    // the folder is absent, so a first run passes here too.
    fs::remove_all(prefs);
    w.useWindow(prefs);
    play(w);
    check(w.engine().drawList());
    fs::create_directories(dir);
    const fs::path png = fs::path(dir) / (std::string(GetParam().file) + ".png");
    ASSERT_TRUE(w.engine().screenshot(png));
    // Shows only that a file of some substance was written; what the picture looks like is left to
    // the person viewing it.
    EXPECT_GT(fs::file_size(png), 1000u);
}

INSTANTIATE_TEST_SUITE_P(UIOverlay, OverlayPictures,
                         testing::Values(Shot{Scene::PauseMenu, "pause_menu"}, Shot{Scene::LevelSelect, "level_select"},
                                         Shot{Scene::Checkpoint, "checkpoint"}),
                         [](const testing::TestParamInfo<Shot>& i) { return std::string(i.param.file); });

} // namespace
} // namespace tw
