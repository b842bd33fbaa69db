#include "game/objects/Knife.h"

#include "tests/fixtures/objects4x/PlayGame.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tw {
namespace {

using play4x::D;
using play4x::PlayGame;

Knife& knifeAt(PlayGame& g, int x, int y) {
    for (Knife* k : g.all<Knife>())
        if (k->xTile == x && k->yTile == y) return *k;
    throw std::runtime_error("no knife there; log:\n" + g.log);
}

void expectRect(const BodyPart::Rect& r, const BodyPart::Rect& want) {
    EXPECT_FLOAT_EQ(r.x, want.x);
    EXPECT_FLOAT_EQ(r.y, want.y);
    EXPECT_FLOAT_EQ(r.width, want.width);
    EXPECT_FLOAT_EQ(r.height, want.height);
}

// Each knife's strip is 4 tiles wide, centred on the knife, and runs the 3 tiles of its path out
// from its own tile; its blade comes out of the slot in that direction.
TEST(Knife, StripAndBladeFollowTheTilesTurn) {
    PlayGame g("knives");
    struct Case {
        int x, y;
        BodyPart::Rect strip;
        eng::Vec2 slot, out; // where the blade leaves the mount, and its direction
    };
    const Case cases[] = {
        {3, 5, {30, -120, 80, 60}, {70, -120}, {0, -1}},    // down
        {8, 11, {130, -160, 80, 60}, {170, -220}, {0, 1}},  // up
        {12, 6, {260, -90, 60, 80}, {260, -130}, {1, 0}},   // right
        {17, 9, {280, -150, 60, 80}, {340, -190}, {-1, 0}}, // left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "knife at " << c.x << ", " << c.y);
        Knife& k = knifeAt(g, c.x, c.y);
        expectRect(k.triggerRect, c.strip);
        k.length = 20;
    }
    g.frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "knife at " << c.x << ", " << c.y);
        const eng::Vec2 tip = knifeAt(g, c.x, c.y).collider->worldPosition().xy();
        EXPECT_NEAR(tip.x, c.slot.x + 20 * c.out.x, 1e-3f);
        EXPECT_NEAR(tip.y, c.slot.y + 20 * c.out.y, 1e-3f);
    }
}

// The dog reaches up through the strip's left edge, outside the blade's column. Its body is in the
// strip from early on, but the knife fires only once pauseTimer has passed 60. The blade then
// grows 7 a step until its tip touches the floor 160 units below the slot, holds until the
// retraction counter reaches 31 and comes back 2 units a step in bursts.
TEST(Knife, FiresAfterItsRestAndPullsBackInBursts) {
    PlayGame g("knife");
    Knife& k = knifeAt(g, 5, 4);
    g.key(D::UP);
    for (int step = 2; step <= 59; ++step) {
        g.frame();
        ASSERT_EQ(k.extendTimer, 0) << step;
    }
    EXPECT_EQ(k.pauseTimer, 60);
    EXPECT_GT(g.dog().bodyParts.back().getEndPosition(0).y, -160); // in the strip well before
    g.frame();
    EXPECT_EQ(k.pauseTimer, 0);
    EXPECT_EQ(k.extendTimer, 2);
    EXPECT_FLOAT_EQ(k.length, 7);
    EXPECT_EQ(g.sounds.count("sfx/knife_out"), 1);

    // 23 growths reach 161: the tip's probe touches the floor (y -260) at -261.
    EXPECT_EQ(g.until([&] { return k.retractTimer > 0; }), 22);
    EXPECT_FLOAT_EQ(k.length, 161);
    EXPECT_EQ(k.retractTimer, 2); // it starts pulling back in the step it hit
    EXPECT_EQ(g.sounds.count("sfx/knife_hit"), 1);
    EXPECT_NEAR(g.gc().screenShakeYValue, 4 - 0.15f, 1e-4f);

    // The length against the retraction counter after each step.
    std::vector<std::pair<int, float>> seen;
    while (k.retractTimer > 0) {
        g.frame();
        seen.emplace_back(k.retractTimer, k.length);
    }
    auto lengthAt = [&](int counter) {
        for (auto [c, l] : seen)
            if (c == counter) return l;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(lengthAt(30), 161);
    EXPECT_FLOAT_EQ(lengthAt(31), 159);
    EXPECT_FLOAT_EQ(lengthAt(39), 159);
    EXPECT_FLOAT_EQ(lengthAt(40), 157);
    EXPECT_FLOAT_EQ(lengthAt(47), 143);
    EXPECT_FLOAT_EQ(lengthAt(55), 143);
    EXPECT_FLOAT_EQ(lengthAt(56), 141);
    EXPECT_EQ(k.length, 0);
    EXPECT_EQ(k.pauseTimer, 1);
    EXPECT_EQ(g.dog().deadTimer, 0);
}

// The dog stands in the strip under the blade, its body 147 to 153 units below the level's top, 47
// to 53 below the slot. The kill test of each step uses the length from before that step's growth:
// 42 on the 7th step misses, 49 on the 8th kills.
TEST(Knife, TheBladeKillsWithTheLengthItHadBeforeGrowing) {
    PlayGame g("knife_kill");
    Knife& k = knifeAt(g, 5, 4);
    ASSERT_EQ(g.until([&] { return k.extendTimer > 0; }), 60);
    g.frames(6);
    EXPECT_EQ(g.dog().deadTimer, 0);
    EXPECT_FLOAT_EQ(k.length, 49);
    g.frame();
    EXPECT_NE(g.dog().deadTimer, 0);
    EXPECT_NEAR(g.gc().impact->worldPosition().x, 110, 1e-3f);
    // Frozen with the dog: the blade stands still.
    g.frames(5);
    EXPECT_FLOAT_EQ(k.length, 56);
}

TEST(Knife, WithoutATwoPointPathItNeverFires) {
    PlayGame g("knife_nopath");
    Knife& k = knifeAt(g, 5, 4);
    expectRect(k.triggerRect, {0, 0, 0, 0});
    EXPECT_NE(g.log.find("knife_nopath.xml: the knife at column 5, row 4 needs a path of exactly 2 points"),
              std::string::npos)
        << g.log;
    g.frames(150);
    EXPECT_EQ(k.extendTimer, 0);
    EXPECT_FLOAT_EQ(k.length, 0);
    EXPECT_EQ(g.dog().deadTimer, 0);
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// At full reach the blade runs from its slot to the floor, drawn behind its mount.
TEST(Knife, TheBladeIsDrawnFromItsSlotBehindTheMount) {
    play4x::showInPlay(
        "knife", PlayGame::options("knife"),
        [](PlayGame& g) {
            g.key(D::UP);
            Knife& k = knifeAt(g, 5, 4);
            ASSERT_GT(g.until([&] { return k.retractTimer == 3; }), 0);
        },
        [](PlayGame& g, const eng::DrawList& dl) {
            const auto shaft = play4x::drawn(dl, "knife/blade_shaft");
            const auto mount = play4x::drawn(dl, "knife/mount");
            ASSERT_EQ(shaft.size(), 1u);
            ASSERT_EQ(mount.size(), 1u);
            EXPECT_GT(shaft[0]->z, mount[0]->z);
            const float ppu = static_cast<float>(dl.height) / (2 * g.engine->mainCamera()->size);
            EXPECT_NEAR(shaft[0]->corners[3].y - shaft[0]->corners[0].y, 161 * ppu, 1.0f);
            EXPECT_NEAR(shaft[0]->corners[0].y, mount[0]->corners[3].y, 0.5f); // from the mount's slot
        });
}

} // namespace
} // namespace tw
