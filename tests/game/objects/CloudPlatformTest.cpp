#include "game/objects/CloudPlatform.h"

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/fixtures/objects/ObjectsGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using test::ObjectsGame;

eng::Collider* shapeOf(eng::Object* o) {
    return o ? o->getComponent<eng::Collider>() : nullptr;
}

// The mine built in the same cell as the cloud, and the one in the next cell.
struct CloudScene {
    ObjectsGame game{testing::UnitTest::GetInstance()->current_test_info()->name(), "cloud"};
    CloudPlatform& cloud = game.first<CloudPlatform>();
    eng::Object* sameCellMine = game.level().mines.at(0);
    eng::Object* nextCellMine = game.level().mines.at(1);
};

TEST(CloudPlatform, LinkingDisarmsOnlyTheMineInItsOwnCell) {
    CloudScene s;
    EXPECT_EQ(s.cloud.spike, s.sameCellMine);
    EXPECT_FALSE(shapeOf(s.sameCellMine)->isEnabled());
    EXPECT_TRUE(shapeOf(s.nextCellMine)->isEnabled());
}

// The dog reaches up, latches under the cloud (the disarmed mine in that cell does not kill it) and
// lands; the cloud shrinks and puffs. Reaching down to the floor then makes it vanish: its shape goes
// on the 7th step, the cloud on the 22nd, and the mine in its cell is armed: the next reach up kills.
TEST(CloudPlatform, ShrinksAtTheLandingVanishesAfterTheNextGrabAndArmsItsMine) {
    CloudScene s;
    ObjectsGame& g = s.game;
    auto* picture = s.cloud.object().getComponent<eng::SpriteRenderer>();

    g.key(test::D::UP);
    ASSERT_GT(g.until([&] { return s.cloud.hasShrunk; }), 0);
    EXPECT_EQ(g.dog().deadTimer, 0);
    EXPECT_FALSE(g.gc().frozen);
    EXPECT_EQ(picture->sprite, s.cloud.sprites.at(1));

    // The puff: every particle flies its own way, slowing down, for 15 steps; then it is hidden.
    const eng::Vec2 outward[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    eng::Vec3 start[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(s.cloud.particles[i]->activeSelf());
        start[i] = s.cloud.particles[i]->localPosition();
    }
    float lastStep[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    for (int step = 1; step <= 15; ++step) {
        eng::Vec3 before[4];
        for (int i = 0; i < 4; ++i)
            before[i] = s.cloud.particles[i]->localPosition();
        g.frame();
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(s.cloud.particles[i]->activeSelf()) << "particle " << i << " step " << step;
            const eng::Vec3 d = s.cloud.particles[i]->localPosition() - before[i];
            const float along = d.x * outward[i].x + d.y * outward[i].y;
            EXPECT_GE(along, 0.3f * std::pow(0.95f, step - 1) - 1e-4f)
                << "particle " << i << " step " << step;
            EXPECT_LT(along, lastStep[i] + 1e-5f);
            lastStep[i] = along;
        }
    }
    g.frame();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(s.cloud.particles[i]->activeSelf()) << "particle " << i;
        const eng::Vec3 d = s.cloud.particles[i]->localPosition() - start[i];
        EXPECT_GT(d.x * outward[i].x + d.y * outward[i].y, 3.0f) << "particle " << i;
    }

    ASSERT_GT(g.untilIdle(), 0);
    g.key(test::D::DOWN);
    ASSERT_GT(g.until([&] { return s.cloud.disappearTimer != 0; }), 0);
    EXPECT_EQ(DogController::state,
              test::S::LEGS_RETRACTING); // it vanishes once the head has grabbed the floor
    g.frames(6);
    EXPECT_TRUE(s.cloud.collider->isEnabled());
    g.frame();
    EXPECT_FALSE(s.cloud.collider->isEnabled());
    EXPECT_FALSE(shapeOf(s.sameCellMine)->isEnabled());
    g.frames(14);
    EXPECT_TRUE(s.cloud.object().activeInHierarchy());
    EXPECT_EQ(picture->sprite, s.cloud.sprites.at(11));
    g.frame();
    EXPECT_FALSE(s.cloud.object().activeInHierarchy());
    EXPECT_TRUE(shapeOf(s.sameCellMine)->isEnabled());

    ASSERT_GT(g.untilIdle(), 0);
    EXPECT_EQ(g.dog().deadTimer, 0);
    g.key(test::D::UP);
    EXPECT_GT(g.until([&] { return g.gc().frozen; }, 200), 0)
        << "the armed mine should kill the reaching dog";
}

TEST(CloudPlatform, ShrinksOnlyOnceAndVanishesOnlyOnce) {
    CloudScene s;
    s.cloud.shrink();
    const auto speeds = s.cloud.particleSpeeds;
    s.game.frames(3);
    s.cloud.shrink(); // a second probe on the same cloud lists it twice at one landing
    EXPECT_EQ(s.cloud.shrunkTimer, 4);
    EXPECT_FLOAT_EQ(s.cloud.particleSpeeds[0].x, speeds[0].x * 0.95f * 0.95f * 0.95f);

    s.cloud.disappear();
    s.game.frames(5);
    s.cloud.disappear();
    EXPECT_EQ(s.cloud.disappearTimer, 6);
    EXPECT_EQ(s.cloud.shrunkTimer, 0); // the puff stops where it is
}

// A level built to the left of the strip's origin (streaming back from a later checkpoint) has
// negative world x; the cell match must still pair a cloud with the mine in its own cell.
TEST(CloudPlatform, FindsItsMineInALevelLeftOfTheOrigin) {
    CloudScene s;
    eng::World& w = s.game.engine->world();
    eng::Object* levelObject = w.createObject("left level");
    Level& left = levelObject->addComponent<Level>();
    left.index = 7;
    left.offset = -10;
    levelObject->setLocalPosition({-200, 0, 0});
    GameController::levels[7] = levelObject;
    eng::Object* cloud = w.instantiate("cloud", levelObject);
    cloud->setLocalPosition({20, -60, 10}); // cell (1, 3)
    eng::Object* mine = w.instantiate("mine_pref", levelObject);
    mine->setLocalPosition({30, -70, 10}); // the middle of the same cell
    left.clouds.push_back(cloud);
    left.mines.push_back(mine);

    CloudPlatform::findSpikes(7);
    EXPECT_EQ(cloud->getComponent<CloudPlatform>()->spike, mine);
    EXPECT_FALSE(shapeOf(mine)->isEnabled());
    GameController::levels[7] = nullptr;
}

} // namespace
} // namespace tw
