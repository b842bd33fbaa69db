#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/dog/DogController.h"
#include "scenes/Scenes.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tw {
namespace {

// The real scene on the real level files, from a fresh install.
TEST(GameScene, StartsAtTheFirstDogHouseWithLevelsZeroToTwo) {
    test::GameHarness h("scene");
    registerScenes(*h.engine, {});
    ASSERT_STREQ(firstSceneName(), "Game");
    h.engine->loadSceneNow("Game");
    GameController* gc = GameController::instance;
    ASSERT_NE(gc, nullptr);

    EXPECT_EQ(GameController::currentLevelIndex, 0);
    const int widths[] = {40, 22, 48};
    int offset = 0;
    for (int i = 0; i < 3; ++i) {
        Level* l = GameController::getLevel(i);
        ASSERT_NE(l, nullptr) << i;
        EXPECT_EQ(l->levelSize, widths[i]) << i;
        EXPECT_EQ(l->offset, offset) << i;
        EXPECT_FALSE(l->building) << i;
        EXPECT_GT(GameController::levels[i]->children().size(), 200u) << i;
        offset += widths[i];
    }
    EXPECT_EQ(GameController::levels[3], nullptr);
    EXPECT_NE(GameController::getLevel(0)->dogBasket, nullptr);
    EXPECT_NE(GameController::getLevel(1)->dogHousePad, nullptr);
    EXPECT_EQ(GameController::getLevel(2)->dogHousePad, nullptr);
    EXPECT_EQ(GameController::getLevel(2)->mines.size(), 3u);
    EXPECT_EQ(gc->checkpoints[0], 2);
    EXPECT_EQ(gc->checkpoints[1], 1);
    EXPECT_EQ(h.prefs().getInt("cp1"), 1);

    // The dog wakes on the first pad: in the basket, so 16 above the pad's top.
    ASSERT_NE(gc->dog, nullptr);
    const eng::Vec3 pad = GameController::getLevel(0)->dogHousePad->worldPosition();
    h.frames(1);
    EXPECT_FALSE(gc->dog->bodyParts.empty());
    h.frames(299);
    EXPECT_EQ(gc->timer, 300);
    eng::Camera* cam = h.engine->mainCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->object().worldPosition().y, -170);
    // Pinned to the start: nothing left of level 0 is shown.
    EXPECT_GE(cam->object().worldPosition().x, 215 - 0.01f);
    EXPECT_NEAR(pad.x, 80, 0.01);
    EXPECT_EQ(GameController::currentLevelIndex, 0);
    EXPECT_EQ(h.log.find("levels/"), std::string::npos) << h.log; // the shipped files are sound
}

} // namespace
} // namespace tw
