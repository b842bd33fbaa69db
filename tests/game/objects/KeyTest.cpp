#include "game/objects/Key.h"

#include "engine/render/SpriteRenderer.h"
#include "game/objects/Door.h"
#include "tests/fixtures/objects4x/PlayGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using play4x::D;
using play4x::PlayGame;

const eng::Sprite* pictureOf(eng::Object* o) {
    return o->getComponent<eng::SpriteRenderer>()->sprite;
}

struct KeyScene {
    PlayGame game{"keys_lock"};
    std::vector<Key*> keys = game.all<Key>();
    Door& door = locked();
    eng::Object* strayLock = game.level().locks.at(1);

    Door& locked() {
        for (Door* d : game.all<Door>())
            if (d->lockObj) return *d;
        throw std::runtime_error("no locked door; log:\n" + game.log);
    }
    const eng::Sprite* lockShows() { return pictureOf(door.lockObj); }
};

TEST(Key, SitsInItsTilesMiddleAndGlintsEveryEightySteps) {
    KeyScene s;
    ASSERT_EQ(s.keys.size(), 2u);
    s.game.frame();
    Key& k = *s.keys[0];
    EXPECT_EQ(k.object().worldPosition().xy(), (eng::Vec2{70, -130}));
    for (int t : {80, 84, 88, 89, 159, 160}) {
        s.game.gc().timer = t - 1;
        s.game.frame();
        EXPECT_EQ(pictureOf(&k.object()), k.sprites.at(static_cast<std::size_t>(std::min(t % 80, 8)))) << t;
    }
}

// The dog reaches up through both keys. The lock starts at the level's key count, each key lowers
// it, and the last one opens the door: the lock breaks into its halves with a flash, the screen
// shakes, and both door sounds play.
TEST(Key, EachKeyCountsDownTheLockAndTheLastOpensTheDoor) {
    KeyScene s;
    ASSERT_NE(s.door.lockObj, nullptr);
    ASSERT_GE(s.door.lockSprites.size(), 3u);
    EXPECT_EQ(s.lockShows(), s.door.lockSprites[2]);
    const eng::Sprite* strayLooks = pictureOf(s.strayLock);

    s.game.key(D::UP);
    ASSERT_GT(s.game.until([&] { return s.keys[1]->collectTimer > 0; }), 0);
    EXPECT_EQ(s.lockShows(), s.door.lockSprites[1]);
    EXPECT_EQ(s.door.openTimer, 0);
    EXPECT_EQ(s.game.sounds.count("sfx/key"), 1);

    ASSERT_GT(s.game.until([&] { return s.keys[0]->collectTimer > 0; }), 0);
    EXPECT_EQ(s.lockShows(), s.door.lockSprites[0]);
    EXPECT_EQ(s.door.openTimer, 1); // the door ran its step before the key: it opens on the next
    EXPECT_EQ(s.game.sounds.count("sfx/key"), 2);
    EXPECT_EQ(s.game.sounds.count("sfx/door_open"), 1);
    EXPECT_EQ(s.game.sounds.count("sfx/door_lock_break"), 1);
    EXPECT_TRUE(s.door.lockObj->activeSelf());
    s.game.frame();
    EXPECT_NEAR(s.game.gc().screenShakeXValue, 2.8f - 0.15f, 1e-4f); // the frame has begun to ease it
    EXPECT_NEAR(s.game.gc().screenShakeYValue, 2.8f - 0.15f, 1e-4f);

    const eng::Vec3 lock = s.door.lockObj->worldPosition();
    EXPECT_FALSE(s.door.lockObj->activeSelf());
    eng::Object* left = s.door.lockParticles[0];
    eng::Object* right = s.door.lockParticles[1];
    ASSERT_TRUE(left->activeSelf());
    ASSERT_TRUE(right->activeSelf());
    EXPECT_TRUE(s.door.clang->activeSelf());
    const eng::Vec3 left0 = left->worldPosition(), right0 = right->worldPosition();
    EXPECT_NEAR(left0.x, lock.x, 2); // set at the lock, then moved once
    EXPECT_NEAR(right0.x, lock.x + 20, 2);
    EXPECT_NEAR(left0.y, lock.y - 30, 5);

    // The halves leap apart and up, then fall; the flash runs its 8 frames and goes out.
    auto* flash = s.door.clang->getComponentInChildren<eng::SpriteRenderer>();
    EXPECT_EQ(flash->sprite, s.door.clangSprites.at(0));
    s.game.frames(7);
    EXPECT_EQ(flash->sprite, s.door.clangSprites.at(7));
    EXPECT_LT(left->worldPosition().x, left0.x);
    EXPECT_GT(right->worldPosition().x, right0.x);
    EXPECT_GT(left->worldPosition().y, left0.y);
    s.game.frame();
    EXPECT_FALSE(flash->enabled);
    s.game.frames(40);
    EXPECT_LT(left->worldPosition().y, left0.y);
    EXPECT_LT(right->worldPosition().y, right0.y);

    // The door rises until its tip is at the top of its upper end; it never shuts again.
    s.game.frames(120);
    EXPECT_FLOAT_EQ(s.door.doorBodies.back()->worldPosition().y, -60);
    EXPECT_EQ(s.door.closeTimer, 0);
    EXPECT_EQ(pictureOf(&s.door.object()), s.door.sprites[1]);
    EXPECT_EQ(pictureOf(s.door.otherEnd), s.door.sprites[1]);
    Door::closeAllDoors();
    s.game.frames(5);
    EXPECT_FLOAT_EQ(s.door.doorBodies.back()->worldPosition().y, -60);

    // The lock on no door's body was never linked nor counted.
    EXPECT_EQ(pictureOf(s.strayLock), strayLooks);
    EXPECT_TRUE(s.strayLock->activeSelf());
}

TEST(Key, ACollectedKeyCountsOnce) {
    KeyScene s;
    s.keys[0]->collect();
    s.keys[0]->collect();
    EXPECT_EQ(s.lockShows(), s.door.lockSprites[1]);
    EXPECT_EQ(s.door.openTimer, 0);
    EXPECT_EQ(s.game.sounds.count("sfx/key"), 1);
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// The broken lock's halves fly apart around a flash, all over the dog; the stray lock stays.
TEST(Key, TheLockBurstIsDrawnOverTheDog) {
    play4x::showInPlay(
        "keys_lock", PlayGame::options("keys_lock"),
        [](PlayGame& g) {
            g.key(D::UP);
            Door* door = nullptr;
            for (Door* d : g.all<Door>())
                if (d->lockObj) door = d;
            ASSERT_GT(g.until([&] { return door->openTimer == 5; }), 0);
        },
        [](PlayGame&, const eng::DrawList& dl) {
            const auto left = play4x::drawn(dl, "door/lock_half_0");
            const auto right = play4x::drawn(dl, "door/lock_half_1");
            ASSERT_EQ(left.size(), 1u);
            ASSERT_EQ(right.size(), 1u);
            EXPECT_LT(left[0]->corners[0].x, right[0]->corners[0].x);
            EXPECT_EQ(play4x::drawn(dl, "door/clang_").size(), 1u);
            int dogOrder = 0;
            for (const eng::DrawItem* i : play4x::drawn(dl, "dog/"))
                dogOrder = std::max(dogOrder, i->order);
            EXPECT_GT(left[0]->order, dogOrder);
            // Of the locks only the stray one is left; the door's ends show open.
            std::size_t locks = 0;
            for (const eng::DrawItem* i : play4x::drawn(dl, "door/lock_"))
                locks += i->sprite->name.rfind("door/lock_half", 0) != 0;
            EXPECT_EQ(locks, 1u);
            EXPECT_EQ(play4x::drawn(dl, "door/end_01").size(), 2u);
        });
}

} // namespace
} // namespace tw
