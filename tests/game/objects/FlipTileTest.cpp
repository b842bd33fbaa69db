#include "game/objects/FlipTile.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/fixtures/objects/ObjectsGame.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tw {
namespace {

using test::D;
using test::S;

// The flip tiles of the fixture, in creation order.
struct FlipScene {
    explicit FlipScene(const std::string& name)
        : game(name, "flip") {
        auto tiles = game.all<FlipTile>();
        EXPECT_EQ(tiles.size(), 4u);
        upperPlain = tiles.at(0);
        upperArrowLeft = tiles.at(1);
        plain = tiles.at(2);
        arrowRight = tiles.at(3);
    }
    test::ObjectsGame game;
    FlipTile* upperPlain;     // (4, 8)
    FlipTile* upperArrowLeft; // (7, 8), mirrored
    FlipTile* plain;          // (11, 12), on the dog's way right
    FlipTile* arrowRight;     // (14, 12)
};

int frameOf(FlipTile& t) {
    const auto& s = t.arrow == FlipTile::ARROW::NONE ? t.sprites : t.arrowSprites;
    const eng::Sprite* now = t.object().getComponent<eng::SpriteRenderer>()->sprite;
    return static_cast<int>(std::find(s.begin(), s.end(), now) - s.begin());
}

// The frames a tile shows from the frame its flip starts until it rests again.
std::vector<int> flipFrames(test::ObjectsGame& g, FlipTile& t) {
    EXPECT_GT(g.until([&] { return t.flipTimer != 0; }, 300), 0);
    std::vector<int> seen{frameOf(t)};
    while (t.flipTimer != 0 && seen.size() < 40) {
        g.frame();
        seen.push_back(frameOf(t));
    }
    return seen;
}

TEST(FlipTile, ArrowTilesPointAsBuilt) {
    FlipScene s("flip-build");
    EXPECT_EQ(s.plain->arrow, FlipTile::ARROW::NONE);
    EXPECT_EQ(s.arrowRight->arrow, FlipTile::ARROW::RIGHT);
    EXPECT_EQ(s.upperArrowLeft->arrow, FlipTile::ARROW::LEFT);
    // Its corner is kept from before the mirror and the shift that puts the mirrored picture back.
    EXPECT_EQ(s.upperArrowLeft->xPos, 140);
    EXPECT_EQ(s.upperArrowLeft->yPos, -160);
    EXPECT_EQ(s.upperArrowLeft->object().localScale().x, -1);
    EXPECT_EQ(s.upperArrowLeft->object().localPosition().x, 160);
    EXPECT_EQ(frameOf(*s.arrowRight), 0);
}

// Passing right, the head flips the tile right (frames 0 to 8 over 16 frames); pulled back through
// it, the head flips it left (frames 7 down to 0).
TEST(FlipTile, FlipsTowardsTheWayTheHeadTravels) {
    FlipScene s("flip-plain");
    test::ObjectsGame& g = s.game;
    g.key(D::RIGHT);
    EXPECT_EQ(flipFrames(g, *s.plain), (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8}));
    EXPECT_TRUE(s.plain->flipRight);
    EXPECT_EQ(g.sounds.count("sfx/flip_tile"), 1);
    ASSERT_EQ(DogController::state, S::EXTENDING);
    // Pull back before the head nears the arrow tile.
    ASSERT_LT(g.dog().object().worldPosition().x, 255.0f);
    g.key(D::LEFT);
    ASSERT_EQ(DogController::state, S::HEAD_RETRACTING);
    EXPECT_EQ(flipFrames(g, *s.plain), (std::vector<int>{7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0}));
    EXPECT_FALSE(s.plain->flipRight);
    EXPECT_EQ(s.arrowRight->flipTimer, 0);
    EXPECT_GT(g.untilIdle(), 0);
}

std::vector<eng::Collider*> flipShapesFound(test::ObjectsGame& g, const std::vector<FlipTile*>& tiles,
                                            std::uint32_t mask) {
    std::vector<eng::Collider*> found;
    for (FlipTile* t : tiles)
        if (eng::Collider* c =
                g.engine->physics().overlapCircle(t->object().transformPoint({10, -10}), 2, mask))
            found.push_back(c);
    return found;
}

// Heading right the head passes the right-pointing arrow; heading left it runs into it, and from
// then on every flip tile is ground to this dog's probes.
TEST(FlipTile, AnArrowCrossedTheWrongWayMakesEveryFlipTileSolid) {
    FlipScene s("flip-arrow");
    test::ObjectsGame& g = s.game;
    const std::vector<FlipTile*> tiles{s.upperPlain, s.upperArrowLeft, s.plain, s.arrowRight};
    const std::uint32_t before = g.dog().groundCollisionMask;
    EXPECT_TRUE(flipShapesFound(g, tiles, before).empty());

    g.key(D::RIGHT);
    ASSERT_GT(g.untilIdle(), 0);
    EXPECT_EQ(g.dog().groundCollisionMask, before);
    EXPECT_GT(g.dog().bodyParts.front().getStartPosition(0).x, 340.0f) << "it reached the far wall";
    EXPECT_EQ(s.arrowRight->flipTimer, 0);
    EXPECT_TRUE(s.arrowRight->flipRight);

    g.key(D::LEFT);
    ASSERT_GT(g.until([] { return DogController::state == S::LEGS_RETRACTING; }), 0);
    EXPECT_NE(g.dog().groundCollisionMask, before);
    const float headEnd = g.dog().bodyParts.back().getEndPosition(0).x;
    EXPECT_GE(headEnd, 298.0f) << "latched on the arrow tile's right face";
    EXPECT_LE(headEnd, 306.0f);
    EXPECT_EQ(flipShapesFound(g, tiles, g.dog().groundCollisionMask).size(), tiles.size());
}

} // namespace
} // namespace tw
