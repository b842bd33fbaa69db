#include "game/objects/Crusher.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "tests/fixtures/objects4x/PlayGame.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tw {
namespace {

using play4x::PlayGame;

Crusher& partAt(PlayGame& g, int x, int y) {
    for (Crusher* c : g.all<Crusher>())
        if (c->xTile == x && c->yTile == y) return *c;
    throw std::runtime_error("no crusher part there; log:\n" + g.log);
}

float y(const Crusher& c) {
    return c.object().worldPosition().y;
}

// Top part at row 2 (y -40), bottom part at row 8: 4 free rows between.
TEST(Crusher, HangsFallsShakesAndRisesOnItsOwnClock) {
    PlayGame g("crusher_far");
    Crusher& top = partAt(g, 5, 2);
    Crusher& bottom = partAt(g, 5, 8);
    ASSERT_EQ(top.otherPart, &bottom);
    EXPECT_EQ(bottom.otherPart, &top);
    EXPECT_EQ(top.gap, 4);
    for (eng::Object* p : bottom.puffs)
        EXPECT_FALSE(p->activeSelf());

    // 79 steps hanging; the fall starts on the 79th.
    g.frames(78);
    EXPECT_EQ(top.hangingTimer, 79);
    EXPECT_FLOAT_EQ(y(top), -40);
    g.frame();
    EXPECT_EQ(top.hangingTimer, 0);
    EXPECT_GT(top.fallTimer, 0);
    EXPECT_NEAR(y(top), -40.2f, 1e-4f);

    // Speeding up by 0.2 a step to 4 a step, it covers the 80 units in 30 steps and lands with its top
    // at row 6, two tiles above the bottom part.
    const int fall = g.until([&] { return top.shakeTimer > 0; });
    EXPECT_EQ(fall, 29);
    EXPECT_FLOAT_EQ(y(top), -120);
    EXPECT_FLOAT_EQ(top.fallSpeed, 0);
    for (eng::Object* p : bottom.puffs)
        EXPECT_TRUE(p->activeSelf());
    // The dog's probes find the block where it now is, not where it hung.
    eng::Physics& physics = g.engine->physics();
    const std::uint32_t ground = physics.mask({GROUND_LAYER});
    eng::Collider* found = physics.overlapCircle({130, -150}, 2, ground);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(&found->object(), &top.object());
    EXPECT_EQ(physics.overlapCircle({130, -60}, 2, ground), nullptr);
    EXPECT_EQ(g.sounds.count("sfx/crusher"), 1);
    EXPECT_NEAR(g.gc().screenShakeYValue, 3.2f - 0.15f, 1e-4f);

    // It shakes sideways, less and less, while shakeTimer is below 20, then stands still; the dust
    // drifts out for 14 steps, then vanishes and goes back to where it started.
    const eng::Vec3 left0 = bottom.puffStartPos[0];
    float widest = 0;
    for (int i = 0; i < 17; ++i) {
        widest = std::max(widest, std::fabs(top.object().localPosition().x - 100));
        if (i == 5) {
            EXPECT_LT(bottom.puffs[0]->worldPosition().x, left0.x - 5);
        }
        g.frame();
    }
    EXPECT_GT(widest, 1.5f);
    g.frame();
    EXPECT_EQ(top.shakeTimer, 20);
    EXPECT_NEAR(std::fabs(top.object().localPosition().x - 100), 2 - 19.0f / 12, 1e-4f);
    g.frame();
    EXPECT_FLOAT_EQ(top.object().localPosition().x, 100);
    EXPECT_FALSE(bottom.puffs[0]->activeSelf());
    EXPECT_EQ(bottom.puffs[0]->worldPosition(), left0);

    // 79 shaking steps in all, counting the landing step; then 81 steps up at 1 a step, the last
    // one past its resting height, before it snaps back and hangs again.
    EXPECT_EQ(g.until([&] { return top.goingUpTimer > 0; }), 78 - 19);
    EXPECT_FLOAT_EQ(y(top), -120);
    g.frames(80);
    EXPECT_FLOAT_EQ(y(top), -40);
    EXPECT_GT(top.goingUpTimer, 0);
    g.frame();
    EXPECT_FLOAT_EQ(y(top), -40);
    EXPECT_EQ(top.goingUpTimer, 0);
    EXPECT_EQ(top.hangingTimer, 1);
    EXPECT_EQ(g.dog().deadTimer, 0);
    EXPECT_FLOAT_EQ(y(bottom), -160); // the bottom part never moves
}

// Where the dog stands decides when the crusher kills it: inside the hanging top part's rectangle at
// once, on the bottom part when the falling top reaches it.
TEST(Crusher, KillsTheBodyInItsRectangleInEveryPhase) {
    struct Case {
        const char* file;
        int diesOnStep;
    };
    // On the anvil the body is 7 to 13 units above row 8's top: the top part's lower edge reaches it
    // on the 27th step of the fall (y -110), the 105th step in all.
    for (const Case& c : {Case{"crusher_hang", 1}, Case{"crusher_anvil", 79 + 26}}) {
        SCOPED_TRACE(c.file);
        PlayGame g(c.file);
        Crusher& top = partAt(g, 5, 2);
        EXPECT_EQ(g.until([&] { return g.dead(); }, 300), c.diesOnStep);
        EXPECT_EQ(g.gc().impact->worldPosition().x, 130);
        // Frozen with the dog: the crusher stops where it was.
        const float at = y(top);
        g.frames(10);
        EXPECT_FLOAT_EQ(y(top), at);
    }
}

// On the step the shaking ends the crusher tests nobody; on the next it does again.
TEST(Crusher, TheStepThatEndsTheShakingHasNoKillTest) {
    PlayGame g("crusher_far");
    Crusher& top = partAt(g, 5, 2);
    ASSERT_GT(g.until([&] { return top.shakeTimer == 79; }), 0);
    // Put the standing dog where the landed crusher is: on the bottom part under it.
    BodyPart& body = g.dog().bodyParts.front();
    body.position = {130, -153, body.position.z};
    g.frame();
    EXPECT_EQ(top.goingUpTimer, 1);
    EXPECT_EQ(g.dog().deadTimer, 0);
    g.frame();
    EXPECT_NE(g.dog().deadTimer, 0);
}

// A top part needs a bottom part further down its column: one alone, or one whose only bottom part
// lies above it, hangs for ever and kills nobody, and the level file is named.
TEST(Crusher, ATopWithoutABottomBelowItNeverMoves) {
    PlayGame g("crusher_lonely");
    Crusher& alone = partAt(g, 5, 2);
    Crusher& above = partAt(g, 12, 6);
    EXPECT_EQ(alone.otherPart, nullptr);
    EXPECT_EQ(above.otherPart, nullptr);
    EXPECT_NE(
        g.log.find("crusher_lonely.xml: the crusher top at column 12, row 6 has no crusher_bottom below it"),
        std::string::npos)
        << g.log;
    g.frames(200);
    EXPECT_FLOAT_EQ(y(alone), -40);
    EXPECT_FLOAT_EQ(y(above), -120);
    EXPECT_EQ(g.dog().deadTimer, 0); // though it stands in the lone top part's rectangle
}

} // namespace
} // namespace tw

namespace tw {
namespace {

TEST(Crusher, TheLandingRaisesFourPuffsOfDust) {
    play4x::showInPlay(
        "crusher", PlayGame::options("crusher_far"),
        [](PlayGame& g) {
            Crusher& top = partAt(g, 5, 2);
            ASSERT_GT(g.until([&] { return top.shakeTimer == 6; }), 0);
        },
        [](PlayGame&, const eng::DrawList& dl) {
            EXPECT_EQ(play4x::drawn(dl, "crusher/puff_05").size(), 4u);
            const auto top = play4x::drawn(dl, "crusher/top");
            const auto bottom = play4x::drawn(dl, "crusher/bottom");
            ASSERT_EQ(top.size(), 1u);
            ASSERT_EQ(bottom.size(), 1u);
            EXPECT_NEAR(top[0]->corners[3].y, bottom[0]->corners[0].y, 0.5f); // jaw on the anvil
        });
}

} // namespace
} // namespace tw
