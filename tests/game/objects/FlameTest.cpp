#include "game/objects/Flame.h"

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/FlameBox.h"
#include "tests/fixtures/objects4x/PlayGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using play4x::PlayGame;
using play4x::PlayOptions;

// Runs the step on which the shared clock reads `timer`.
void stepAt(PlayGame& g, int timer) {
    g.gc().timer = timer - 1;
    g.frame();
    ASSERT_EQ(g.gc().timer, timer);
}

// What a flame piece and its box show on a phase, each phase lasting two steps of the 280-step cycle.
TEST(Flame, EveryPieceFollowsTheSharedCycle) {
    PlayGame g("flames_safe");
    Flame& body = *g.all<Flame>().at(0);
    FlameBox& box = g.first<FlameBox>();
    auto* bodyPicture = body.object().getComponent<eng::SpriteRenderer>();
    auto* boxPicture = box.object().getComponent<eng::SpriteRenderer>();
    struct Case {
        int phase;
        bool shown, shape;
        int frame, boxFrame;
        bool ignition;
    };
    const Case cases[] = {
        {0, false, false, -1, 0, false}, {69, false, false, -1, 0, false}, {70, false, false, -1, 1, true},
        {71, true, true, 0, 2, false},   {72, true, true, 0, 3, false},    {73, true, true, 1, 4, false},
        {74, true, true, 2, 3, false},   {137, true, true, 1, 4, false},   {138, true, false, 3, 3, false},
        {139, true, false, 4, 4, false},
    };
    for (const Case& c : cases)
        for (int second : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "phase " << c.phase << " step " << second);
            // Two cycles on, to show the cycle repeats.
            stepAt(g, 2 * 280 + 2 * c.phase + second);
            EXPECT_EQ(bodyPicture->enabled, c.shown);
            EXPECT_EQ(body.shape->isEnabled(), c.shape);
            if (c.frame >= 0) {
                EXPECT_EQ(bodyPicture->sprite, body.sprites.at(static_cast<std::size_t>(c.frame)));
            }
            EXPECT_EQ(boxPicture->sprite, box.sprites.at(static_cast<std::size_t>(c.boxFrame)));
            EXPECT_EQ(box.ignition->activeSelf(), c.ignition);
        }
}

// The dog stands in the flame tip's cell, within 10 units of its middle: it lives through the
// flames' first two phases, visible as they are, and dies on the first step of phase 73; a dog
// there at phase 139 dies too, at phase 0 it does not.
TEST(Flame, KillsOnlyFromPhase73To139) {
    struct Case {
        int fromTimer, steps;
        int diesOnStep; // 0: lives
    };
    const Case cases[] = {
        {2 * 71, 6, 5}, // 71, 71, 72, 72, 73: dies
        {2 * 139 + 1, 1, 1},
        {280, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromTimer);
        PlayGame g("flames_kill");
        int died = 0;
        for (int i = 0; i < c.steps && !died; ++i) {
            stepAt(g, c.fromTimer + i);
            if (g.dead()) died = i + 1;
        }
        EXPECT_EQ(died, c.diesOnStep);
    }
}

// The box lights its flames with a hiss, but only in the level the dog is in.
TEST(Flame, TheIgnitionSoundsOnlyInTheCurrentLevel) {
    struct Case {
        const char* currentLevel;
        int sounds;
    };
    for (const Case& c : {Case{"flames_safe", 1}, Case{"plain", 0}}) {
        SCOPED_TRACE(c.currentLevel);
        PlayOptions o = PlayGame::options("flames_safe");
        o.levels[0] = c.currentLevel;
        PlayGame g(o);
        ASSERT_FALSE(g.all<FlameBox>(1).empty());
        stepAt(g, 140);
        stepAt(g, 141);
        EXPECT_EQ(g.sounds.count("sfx/flame"), c.sounds);
    }
}

} // namespace
} // namespace tw

namespace tw {
namespace {

TEST(Flame, BurningFlamesAreDrawnOverTheirBox) {
    play4x::showInPlay(
        "flames", PlayGame::options("flames_safe"),
        [](PlayGame& g) {
            g.frames(40); // the scene's cover has cleared
            stepAt(g, 2 * 100);
        },
        [](PlayGame&, const eng::DrawList& dl) {
            EXPECT_EQ(play4x::drawn(dl, "flame/body_02").size(), 1u);
            EXPECT_EQ(play4x::drawn(dl, "flame/tip_02").size(), 1u);
            EXPECT_EQ(play4x::drawn(dl, "flame/box_03").size(), 1u);
            EXPECT_TRUE(play4x::drawn(dl, "flame/ignition").empty());
        });
}

} // namespace
} // namespace tw
