#include "game/objects/Door.h"

#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/fixtures/objects4x/PlayGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using play4x::PlayGame;

const eng::Sprite* pictureOf(eng::Object* o) {
    return o->getComponent<eng::SpriteRenderer>()->sprite;
}

// The active (upper) end of the door in `column` of level 0.
Door& doorIn(PlayGame& g, int column) {
    for (Door* d : g.all<Door>())
        if (d->rotation == 180 && d->xTile == column) return *d;
    throw std::runtime_error("no door in that column; log:\n" + g.log);
}

float tipY(const Door& d) {
    return d.doorBodies.back()->worldPosition().y;
}

// Column 9, upper end in row 9 (its tile's top at y -180), three body pieces, the tip resting in the
// lower end's tile (top at y -260).
TEST(Door, ThreePiecesOpenInFortyStepsAndCloseInForty) {
    PlayGame g("door_open");
    Door& d = doorIn(g, 9);
    ASSERT_EQ(d.bodyHeight, 3);
    ASSERT_EQ(d.doorBodies.size(), 4u); // the pieces and the tip
    ASSERT_NE(d.otherEnd, nullptr);
    EXPECT_EQ(d.lockObj, nullptr);
    EXPECT_FLOAT_EQ(tipY(d), -260);

    d.open();
    EXPECT_EQ(pictureOf(&d.object()), d.sprites[1]);
    EXPECT_EQ(pictureOf(d.otherEnd), d.sprites[1]);
    EXPECT_EQ(g.sounds.count("sfx/door_open"), 1);
    EXPECT_EQ(g.sounds.count("sfx/door_lock_break"), 0);
    EXPECT_EQ(g.until([&] { return tipY(d) >= -180; }), 40);
    g.frames(10);
    EXPECT_FLOAT_EQ(tipY(d), -180);
    EXPECT_FLOAT_EQ(d.doorBodies.front()->worldPosition().y, -120);
    // The dog's probes find the way through the open door free at once.
    eng::Physics& physics = g.engine->physics();
    const std::uint32_t ground = physics.mask({GROUND_LAYER});
    for (float y : {-210.0f, -230.0f, -250.0f})
        EXPECT_EQ(physics.overlapCircle({190, y}, 2, ground), nullptr) << y;

    d.close();
    EXPECT_EQ(pictureOf(&d.object()), d.sprites[0]);
    EXPECT_EQ(pictureOf(d.otherEnd), d.sprites[0]);
    EXPECT_EQ(g.until([&] { return tipY(d) <= -260; }), 40);
    g.frame();
    EXPECT_EQ(d.closeTimer, 0);
    EXPECT_FLOAT_EQ(tipY(d), -260);
    for (float y : {-210.0f, -230.0f, -250.0f})
        EXPECT_NE(physics.overlapCircle({190, y}, 2, ground), nullptr) << y;

    // Either way round, the other call turns the door at once.
    d.open();
    g.frames(10);
    d.close();
    g.frame();
    EXPECT_FLOAT_EQ(tipY(d), -242);
    d.open();
    g.frame();
    EXPECT_FLOAT_EQ(tipY(d), -240);
    EXPECT_EQ(g.dog().deadTimer, 0);
}

// The dog stands in the door's lowest cell, its body 7 to 13 units above the floor. The shutting
// door's rectangle reaches 6 units below its last body piece: the 30th step down leaves the tip 14
// units above the floor and misses; the 31st kills.
TEST(Door, TheShuttingDoorKillsTheBodyInItsWay) {
    PlayGame g("door_crush");
    Door& d = doorIn(g, 9);
    d.open();
    g.frames(40);
    ASSERT_FLOAT_EQ(tipY(d), -180);
    d.close();
    g.frames(30);
    EXPECT_EQ(g.dog().deadTimer, 0);
    g.frame();
    EXPECT_NE(g.dog().deadTimer, 0);
    EXPECT_TRUE(g.gc().frozen);
    EXPECT_EQ(g.gc().impact->worldPosition().x, 190);
    // Frozen with the dog: the door stops where it was.
    const float stopped = tipY(d);
    g.frames(5);
    EXPECT_FLOAT_EQ(tipY(d), stopped);
}

// A shut door tests nothing, although the idle button asks it to close on every step.
TEST(Door, AShutDoorKillsNobody) {
    PlayGame g("door_shut");
    Door& d = doorIn(g, 9);
    for (int i = 0; i < 100; ++i) {
        g.frame();
        ASSERT_EQ(g.dog().deadTimer, 0) << i;
    }
    EXPECT_FLOAT_EQ(tipY(d), -260);
}

// Ends are matched by their tiles: a lower end whose mirror mark leaves its origin a tile away from
// the upper end's still closes the door; a door with no lower end never opens, and says so.
TEST(Door, EndsPairByTheirTilesAndADoorWithoutALowerEndStaysShut) {
    PlayGame g("door_ends");
    Door& unmirrored = doorIn(g, 9);
    Door& endless = doorIn(g, 15);
    ASSERT_NE(unmirrored.otherEnd, nullptr);
    EXPECT_NE(unmirrored.otherEnd->worldPosition().x, unmirrored.object().worldPosition().x);
    EXPECT_EQ(endless.otherEnd, nullptr);
    EXPECT_NE(g.log.find("door_ends.xml: the door at column 15, row 9 has no door_end in row 13"),
              std::string::npos)
        << g.log;

    Door::openAllDoors(false);
    g.frames(40);
    EXPECT_FLOAT_EQ(tipY(unmirrored), -180);
    EXPECT_EQ(endless.openTimer, 0);
    EXPECT_FLOAT_EQ(tipY(endless), -260);
}

} // namespace
} // namespace tw
