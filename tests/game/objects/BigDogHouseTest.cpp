#include "game/objects/BigDogHouse.h"

#include "engine/render/SpriteRenderer.h"
#include "game/ui/TransitionController.h"
#include "tests/fixtures/objects4x/PlayGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using play4x::D;
using play4x::PlayGame;
using play4x::S;

TEST(BigDogHouse, TheRainbowRunsOnTheSharedClock) {
    PlayGame g("big_house");
    BigDogHouse& house = g.first<BigDogHouse>();
    ASSERT_EQ(house.rainbowSprites.size(), 165u);
    auto* rainbow = house.rainbow->getComponent<eng::SpriteRenderer>();
    for (int t : {1, 164, 165, 166, 330 + 17}) {
        g.gc().timer = t - 1;
        g.frame();
        EXPECT_EQ(rainbow->sprite, house.rainbowSprites[static_cast<std::size_t>(t % 165)]) << t;
    }
}

// The house stands at x 400; the dog starts 270 units left of it. Standing, or reaching up, it is
// left alone; heading right it walks in by itself, deaf to swipes, and once its head is 120 past the
// house the screen covers and the ending follows.
TEST(BigDogHouse, ADogHeadingRightWalksInAndTheEndingFollows) {
    PlayGame g("big_house");
    BigDogHouse& house = g.first<BigDogHouse>();
    ASSERT_FLOAT_EQ(house.object().worldPosition().x, 400);
    DogController& dog = g.dog();
    g.frames(20);
    EXPECT_FALSE(dog.autoEnding);
    g.key(D::UP);
    ASSERT_GT(g.until([] { return DogController::state == S::IDLE; }), 0);
    EXPECT_FALSE(dog.autoEnding);
    g.key(D::DOWN);
    ASSERT_GT(g.until([] { return DogController::state == S::IDLE; }), 0);
    EXPECT_FALSE(dog.autoEnding);

    g.key(D::RIGHT);
    ASSERT_GT(g.until([&] { return dog.autoEnding; }, 20), 0);
    g.frames(10);
    // The house sets the pace before the dog's step, which eases it towards cruising afterwards.
    const float x0 = dog.object().worldPosition().x;
    g.key(D::UP); // ignored
    EXPECT_NEAR(dog.object().worldPosition().x - x0, 1.6f, 1e-4f);
    g.frame();
    EXPECT_EQ(dog.bodyParts.back().direction, D::RIGHT);
    EXPECT_EQ(DogController::state, S::EXTENDING);

    TransitionController& t = *g.gc().transition;
    ASSERT_GT(g.until([&] { return t.isCovering(); }, 400), 0);
    EXPECT_GT(dog.object().worldPosition().x, 520);
    EXPECT_LT(dog.object().worldPosition().x, 520 + 2 * 1.6f + 0.01f); // read before the dog's step
    EXPECT_EQ(t.nextScene, "Ending");
    EXPECT_FALSE(TransitionController::useDog);
    EXPECT_FLOAT_EQ(t.transitionSpeed, 0.08f);
    EXPECT_EQ(dog.deadTimer, 0);
    ASSERT_GT(g.until([&] { return g.engine->currentScene() == "Ending"; }, 300), 0);
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// Walking in, the dog disappears behind the house's front; the rainbow arcs behind the roof.
TEST(BigDogHouse, TheDogWalksInBehindTheHousesFront) {
    play4x::showInPlay(
        "big_house", PlayGame::options("big_house"),
        [](PlayGame& g) {
            g.key(D::RIGHT);
            ASSERT_GT(g.until([&] { return g.dog().object().worldPosition().x > 420; }, 400), 0);
        },
        [](PlayGame&, const eng::DrawList& dl) {
            const auto house = play4x::drawn(dl, "big_dog_house/house");
            const auto rainbow = play4x::drawn(dl, "big_dog_house/rainbow_");
            ASSERT_EQ(house.size(), 1u);
            ASSERT_EQ(rainbow.size(), 1u);
            EXPECT_EQ(rainbow[0]->order, house[0]->order);
            EXPECT_GT(rainbow[0]->z, house[0]->z);
            for (const eng::DrawItem* d : play4x::drawn(dl, "dog/"))
                EXPECT_LT(d->order, house[0]->order);
        });
}

} // namespace
} // namespace tw
