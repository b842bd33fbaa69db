#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/dog/DogController.h"
#include "scenes/Scenes.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tw {
namespace {

// The real scene on the real level files, from a fresh install.
TEST(GameScene, StartsAtTheFirstDogHouseWithLevelsZeroToTwo) {
    test::GameHarness h("scene", 1280, 720, false);
    registerScenes(*h.engine, {});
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
    // The first cell of level 0 is ground the dog can grab.
    eng::Object* ground = GameController::levels[0]->children().front();
    ASSERT_NE(ground->getComponent<eng::Collider>(), nullptr);
    EXPECT_EQ(ground->tag, "ground");
    // The low block in front of the start is solid to the dog's probes.
    h.engine->physics().syncTransforms();
    eng::Collider* block = h.engine->physics().overlapCircle({290, -250}, 2, h.engine->physics().mask({GROUND_LAYER}));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->tag(), "ground");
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

namespace tw {
namespace {

// The first level played with the arrow keys: along the floor to the low block, up to the
// ceiling, along it to the hanging block, down, along the floor as far as the view reaches, up to
// the low ceiling's far end, along it into cp_1 and down to its floor.
TEST(GameScene, TheFirstLevelIsCrossedWithEightSwipes) {
    test::GameHarness h("play", 1280, 720, false);
    registerScenes(*h.engine, {});
    h.engine->loadSceneNow("Game");
    GameController* gc = GameController::instance;
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(gc->dog, nullptr);
    // The dog wakes up in its basket first; swipes count once it may start.
    for (int i = 0; i < 300 && (h.frames(1), gc->dog->autoStartTimer != 0); ++i) {
    }
    ASSERT_EQ(gc->dog->autoStartTimer, 0);
    struct Move {
        eng::Key key;
        float legsX, legsY; // where the dog stands afterwards (legs), within a few units
    };
    const Move moves[] = {
        {eng::Key::Right, 273, -247}, // against the low block's left face
        {eng::Key::Up, 271.5f, -87},  // hanging from the ceiling
        {eng::Key::Right, 393, -88.5f}, // against the hanging block
        {eng::Key::Down, 391.5f, -253}, // back on the floor past both blocks
    };
    for (const Move& m : moves) {
        eng::InputState in{};
        in.keysDown = static_cast<std::uint32_t>(m.key);
        h.engine->injectInput(in);
        h.engine->runFrame();
        for (int i = 0; i < 200 && !(i > 10 && DogController::state == dog::STATE::IDLE); ++i) h.engine->runFrame();
        ASSERT_EQ(DogController::state, dog::STATE::IDLE);
        ASSERT_EQ(gc->dog->deadTimer, 0);
        const eng::Vec3 legs = gc->dog->legs->worldPosition();
        EXPECT_NEAR(legs.x, m.legsX, 4);
        EXPECT_NEAR(legs.y, m.legsY, 4);
    }
    // On along the floor to the view's edge, up, and along the ceiling into the next level.
    for (eng::Key k : {eng::Key::Right, eng::Key::Up, eng::Key::Right, eng::Key::Down}) {
        eng::InputState in{};
        in.keysDown = static_cast<std::uint32_t>(k);
        h.engine->injectInput(in);
        h.engine->runFrame();
        for (int i = 0; i < 200 && !(i > 10 && DogController::state == dog::STATE::IDLE); ++i) h.engine->runFrame();
        ASSERT_EQ(gc->dog->deadTimer, 0);
    }
    EXPECT_EQ(GameController::currentLevelIndex, 1);
    EXPECT_EQ(DogController::state, dog::STATE::IDLE);
    EXPECT_NEAR(gc->dog->legs->worldPosition().y, -253, 4); // on cp_1's floor
    EXPECT_NE(GameController::levels[3], nullptr);           // streamed in ahead
}

} // namespace
} // namespace tw
