#include "game/objects/Gem.h"

#include "engine/render/SpriteRenderer.h"
#include "game/ui/TextComponent.h"
#include "game/ui/UIController.h"
#include "tests/fixtures/objects4x/PlayGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using play4x::D;
using play4x::PlayGame;

// The three gems of the fixture, by their tiles.
struct GemScene {
    PlayGame game{"gems"};
    Gem& onTheWay = find(5, 8);
    Gem& big = find(6, 9);
    Gem& offTheLine = find(6, 6);

    Gem& find(int x, int y) {
        for (Gem* g : game.all<Gem>())
            if (g->posX == x && g->posY == y) return *g;
        throw std::runtime_error("no gem at that tile");
    }
    // The dog reaches up to the ceiling and lands there.
    void reachUp() {
        game.key(D::UP);
        ASSERT_GT(game.until([] { return DogController::state == play4x::S::IDLE; }), 0);
    }
};

TEST(Gem, SitsWhereItsSizeSaysWithItsReach) {
    GemScene s;
    EXPECT_EQ(s.onTheWay.object().worldPosition(), (eng::Vec3{110, -170, 15})); // the tile's centre
    EXPECT_FLOAT_EQ(s.onTheWay.radius, 17);
    EXPECT_EQ(s.big.object().worldPosition(), (eng::Vec3{140, -200, 15})); // its tile's bottom-right corner
    EXPECT_FLOAT_EQ(s.big.radius, 34);
    EXPECT_TRUE(s.big.isBig);
    EXPECT_FALSE(s.onTheWay.keyCollect->activeSelf());
}

// The head passes 30 units from the big gem's centre (inside its 34) and 20 from the small gem
// off its line (outside its 17). Each gem it passes counts once, however many steps it stays in reach.
TEST(Gem, TheReachingHeadCollectsWhatComesWithinReachOnce) {
    GemScene s;
    s.reachUp();
    EXPECT_EQ(s.onTheWay.collectTimer, 13);
    EXPECT_EQ(s.big.collectTimer, 13);
    EXPECT_EQ(s.offTheLine.collectTimer, 0);

    EXPECT_EQ(s.game.gc().totalGems, 6);
    EXPECT_EQ(GameController::totalGemsCollected, 6);
    eng::PrefsStore& prefs = s.game.prefs();
    EXPECT_EQ(prefs.getInt("total gems"), 6);
    EXPECT_EQ(prefs.getInt("total gems collected"), 6);
    EXPECT_EQ(prefs.getInt("gems collected0"), 6);
    EXPECT_EQ(prefs.getInt("L0X5Y8"), 1);
    EXPECT_EQ(prefs.getInt("L0X6Y9"), 1);
    EXPECT_FALSE(prefs.hasKey("L0X6Y6"));
    EXPECT_EQ(s.game.gc().ui->gemCount->getValue(), 6);
    EXPECT_EQ(s.game.sounds.count("sfx/gem"), 1);
    EXPECT_EQ(s.game.sounds.count("sfx/gem_big"), 1);

    // Standing beside the gem it did not take changes nothing.
    s.game.frames(60);
    EXPECT_EQ(s.offTheLine.collectTimer, 0);
    EXPECT_EQ(s.game.gc().totalGems, 6);
}

TEST(Gem, CollectedOnceEvenWhenAskedAgain) {
    GemScene s;
    s.big.collect();
    s.big.collect();
    s.game.frame();
    s.big.collect();
    EXPECT_EQ(s.game.gc().totalGems, 5);
    EXPECT_EQ(s.game.prefs().getInt("gems collected0"), 5);
    EXPECT_EQ(s.game.sounds.count("sfx/gem_big"), 1);
}

// The burst: the gem's own picture goes on the first step, the burst shows its 11 frames and is
// hidden on the 12th; the idle frame keeps following the shared clock all the while.
TEST(Gem, CollectBurstPlaysElevenFramesThenHides) {
    GemScene s;
    Gem& g = s.onTheWay;
    auto* own = g.object().getComponent<eng::SpriteRenderer>();
    auto* burst = g.keyCollect->getComponent<eng::SpriteRenderer>();
    ASSERT_GE(g.collectSprites.size(), 11u);
    g.collect();
    for (int step = 1; step <= 11; ++step) {
        s.game.frame();
        EXPECT_FALSE(own->enabled) << step;
        EXPECT_TRUE(g.keyCollect->activeSelf()) << step;
        EXPECT_EQ(burst->sprite, g.collectSprites[static_cast<std::size_t>(step - 1)]) << step;
        EXPECT_EQ(own->sprite, g.gemSprites[static_cast<std::size_t>((s.game.gc().timer / 2) % 12)]) << step;
    }
    s.game.frame();
    EXPECT_FALSE(g.keyCollect->activeSelf());
    s.game.frames(30);
    EXPECT_FALSE(g.keyCollect->activeSelf());
    EXPECT_FALSE(own->enabled);
}

// Reports after each gem, in this order: all gems, more than 292, more than 468.
TEST(Gem, AchievementsFollowTheLifetimeTotal) {
    using A = Achievements;
    struct Case {
        int before;
        bool big;
        std::vector<A::ACHIEVEMENTS> reported;
    };
    const Case cases[] = {
        {291, false, {}},
        {292, false, {A::COLLECT_50_PERCENT_GEMS}},
        {300, false, {A::COLLECT_50_PERCENT_GEMS}}, // repeats are harmless
        {468, false, {A::COLLECT_50_PERCENT_GEMS, A::COLLECT_80_PERCENT_GEMS}},
        {464, true, {A::COLLECT_50_PERCENT_GEMS, A::COLLECT_80_PERCENT_GEMS}},
        {585, false, {A::COLLECT_ALL_GEMS, A::COLLECT_50_PERCENT_GEMS, A::COLLECT_80_PERCENT_GEMS}},
        {581, true, {A::COLLECT_ALL_GEMS, A::COLLECT_50_PERCENT_GEMS, A::COLLECT_80_PERCENT_GEMS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        GemScene s;
        GameController::totalGemsCollected = c.before;
        (c.big ? s.big : s.onTheWay).collect();
        EXPECT_EQ(s.game.services.achievements(), c.reported);
        EXPECT_EQ(s.game.log.find("REPORT ACHIEVEMENT: ALL GEMS COLLECTED") != std::string::npos,
                  c.before + (c.big ? 5 : 1) == 586);
    }
}

} // namespace
} // namespace tw

namespace tw {
namespace {

int highestOrder(const std::vector<const eng::DrawItem*>& items) {
    int o = -1000;
    for (const eng::DrawItem* i : items)
        o = std::max(o, i->order);
    return o;
}

// The big gem bursts over the reaching dog; the gem it left stays lit.
TEST(Gem, TheBurstIsDrawnOverTheDog) {
    play4x::showInPlay(
        "gems", PlayGame::options("gems"),
        [](PlayGame& g) {
            g.key(D::UP);
            Gem* big = nullptr;
            for (Gem* gem : g.all<Gem>())
                if (gem->isBig) big = gem;
            ASSERT_GT(g.until([&] { return big->collectTimer == 4; }), 0);
        },
        [](PlayGame&, const eng::DrawList& dl) {
            const auto burst = play4x::drawn(dl, "gem/big_collect_");
            ASSERT_EQ(burst.size(), 1u);
            EXPECT_GT(burst[0]->order, highestOrder(play4x::drawn(dl, "dog/")));
            EXPECT_TRUE(play4x::drawn(dl, "gem/big_0").empty());
            EXPECT_FALSE(play4x::drawn(dl, "gem/small_0").empty());
        });
}

} // namespace
} // namespace tw
